# The program: generators run at build time, then the program file Pigmento with Spectren beside it.
find_package(JPEG REQUIRED)

add_executable(make-spectra tools/make-spectra.cpp)
target_link_libraries(make-spectra PRIVATE JPEG::JPEG)
add_executable(make-icon tools/make-icon.cpp)

set(PIGMENTO_OUT ${CMAKE_BINARY_DIR}/pigmento)
set(GEN ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${PIGMENTO_OUT}/Spectren ${GEN})
set(SPECTREN allefarben graustufen rotweiss rotschwarz gruenweiss gruenschwarz blauweiss blauschwarz rgb)
set(SPECTREN_FILES)
foreach(s ${SPECTREN})
  list(APPEND SPECTREN_FILES ${PIGMENTO_OUT}/Spectren/${s}.jpg)
endforeach()
add_custom_command(
  OUTPUT ${GEN}/Spectrum.cpp ${SPECTREN_FILES}
  COMMAND make-spectra ${PIGMENTO_OUT}/Spectren ${GEN}/Spectrum.cpp
  DEPENDS make-spectra
  COMMENT "Generating the spectrum pictures")
add_custom_command(
  OUTPUT ${GEN}/MAINICON.xpm
  COMMAND make-icon ${GEN}/MAINICON.xpm
  DEPENDS make-icon
  COMMENT "Generating the main icon")

# The program's windows and handlers, without the framework's start, so that form tests link them.
add_library(pigmento_program STATIC
  program/Unit1.cpp
  program/Unit1Description.cpp
  program/Unit2.cpp
  program/Unit2Description.cpp)
target_include_directories(pigmento_program PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/program)
target_link_libraries(pigmento_program PUBLIC vcl)

# Resources are linked as objects so that their registrations are never dropped.
add_library(pigmento_resources OBJECT program/Resources.cpp ${GEN}/Spectrum.cpp ${GEN}/MAINICON.xpm)
target_include_directories(pigmento_resources PRIVATE ${GEN})
target_link_libraries(pigmento_resources PUBLIC vcl)

add_executable(Pigmento program/Pigmento.cpp $<TARGET_OBJECTS:pigmento_resources>)
target_link_libraries(Pigmento PRIVATE pigmento_program vcl_main)
set_target_properties(Pigmento PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PIGMENTO_OUT})
add_custom_target(spectren ALL DEPENDS ${SPECTREN_FILES})

include(GNUInstallDirs)
install(TARGETS Pigmento RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/pigmento)
install(FILES ${SPECTREN_FILES} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pigmento/Spectren)
install(TARGETS pigmento-code RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "file(MAKE_DIRECTORY \$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR})
  file(CREATE_LINK ../${CMAKE_INSTALL_LIBDIR}/pigmento/Pigmento \$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}/pigmento SYMBOLIC)")
install(FILES ${GEN}/MAINICON.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps RENAME pigmento.xpm)
install(FILES program/pigmento.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

add_executable(pigmento-render tools/pigmento-render.cpp)
target_link_libraries(pigmento-render PRIVATE vcl)
install(TARGETS pigmento-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
