# SPDX-License-Identifier: MIT
# The program: generators run at build time, then the program file Pigmento with Spectren beside it.
find_package(JPEG REQUIRED)

add_executable(make-spectra tools/make-spectra.cpp)
target_link_libraries(make-spectra PRIVATE JPEG::JPEG)
find_package(PNG REQUIRED)
add_executable(make-icon tools/make-icon.cpp)
target_link_libraries(make-icon PRIVATE PNG::PNG)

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
set(ICON_SIZES 16 24 32 48 64 128 256)
set(THEME_ICONS ${GEN}/hicolor/scalable/apps/pigmento.svg)
foreach(size ${ICON_SIZES})
  list(APPEND THEME_ICONS ${GEN}/hicolor/${size}x${size}/apps/pigmento.png)
endforeach()
add_custom_command(
  OUTPUT ${GEN}/MAINICON.xpm ${THEME_ICONS}
  COMMAND make-icon ${GEN}/MAINICON.xpm ${GEN}/hicolor
  DEPENDS make-icon
  COMMENT "Generating the main icon")
add_custom_target(theme_icons ALL DEPENDS ${THEME_ICONS})

# The program's windows and handlers, without the framework's start, so that form tests link them.
add_library(pigmento_program STATIC
  program/Unit1.cpp
  program/Unit1Description.cpp
  program/Unit2.cpp
  program/Unit2Description.cpp)
target_include_directories(pigmento_program PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/program)
target_link_libraries(pigmento_program PUBLIC vcl)

# Resources are linked as objects so that their registrations are never dropped: the built-in
# spectrum (a picture; the picture tests link it too) and the main icon.
add_library(pigmento_spectrum OBJECT program/SpectrumResource.cpp ${GEN}/Spectrum.cpp)
target_link_libraries(pigmento_spectrum PUBLIC pictures)
add_library(pigmento_resources OBJECT program/Resources.cpp ${GEN}/MAINICON.xpm)
target_include_directories(pigmento_resources PRIVATE ${GEN})
target_link_libraries(pigmento_resources PUBLIC vcl)

add_executable(Pigmento program/Pigmento.cpp $<TARGET_OBJECTS:pigmento_resources> $<TARGET_OBJECTS:pigmento_spectrum>)
target_link_libraries(Pigmento PRIVATE pigmento_program vcl_main)
set_target_properties(Pigmento PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PIGMENTO_OUT})
add_custom_target(spectren ALL DEPENDS ${SPECTREN_FILES})

# The program file lives in lib/pigmento with Spectren beside it (a link to the pictures, which
# are architecture-independent data under share/pigmento); bin/pigmento is a link to it.
include(GNUInstallDirs)
set(PIGMENTO_LIBDIR lib/pigmento)
set(PIGMENTO_DATADIR ${CMAKE_INSTALL_DATADIR}/pigmento)
install(TARGETS Pigmento RUNTIME DESTINATION ${PIGMENTO_LIBDIR})
install(FILES ${SPECTREN_FILES} DESTINATION ${PIGMENTO_DATADIR}/Spectren)
install(TARGETS pigmento-code RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Links are made at install time under the prefix given then (cmake --install --prefix) and DESTDIR.
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/${CMAKE_INSTALL_BINDIR}\" \"\${root}/${PIGMENTO_LIBDIR}\")
  file(CREATE_LINK ../${PIGMENTO_LIBDIR}/Pigmento \"\${root}/${CMAKE_INSTALL_BINDIR}/pigmento\" SYMBOLIC)
  file(CREATE_LINK ../../${PIGMENTO_DATADIR}/Spectren \"\${root}/${PIGMENTO_LIBDIR}/Spectren\" SYMBOLIC)
  message(STATUS \"Installing: \${root}/${CMAKE_INSTALL_BINDIR}/pigmento and \${root}/${PIGMENTO_LIBDIR}/Spectren (links)\")")
install(FILES ${GEN}/MAINICON.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps RENAME pigmento.xpm)
install(DIRECTORY ${GEN}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES program/pigmento.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES program/example.velmora.pigmento.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES man/pigmento.1 man/pigmento-code.1 man/pigmento-render.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/pigmento-code completion/pigmento-render DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

add_executable(pigmento-render tools/pigmento-render.cpp)
target_link_libraries(pigmento-render PRIVATE pictures PNG::PNG)
install(TARGETS pigmento-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
