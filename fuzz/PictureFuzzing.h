// SPDX-License-Identifier: MIT
#pragma once
// What every picture target does with its input: load it, draw it twice as the picture area
// shows it, once at its own size (as pigmento-render --full and the preview window do) and once
// as the dialog's preview pane does, under a small memory budget. Any bytes give a picture or one
// of the framework's exceptions. The budget is small so that the fuzzer's own limits catch what
// escapes it: run with -malloc_limit_mb a little above it, and -timeout for slow inputs. The
// live heap is watched too: an input whose allocations together, large or small, ever hold more
// than the budget and a fixed slack (fonts, a band, the toolkit's own) is a finding.
#include "Rect.h"
#include "BitmapGraphic.h"
#include "PictureMemory.h"
#include "WorkMeter.h"
#include "codes/Exception.h"

#include "support/HeapPeak.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

inline constexpr std::size_t kFuzzBudget = std::size_t{64} << 20;
// A meter as many times smaller as the sanitizers make work slower, so that the four drawings
// of an input with a whole meter each fit the time it gets: an input that times out ran a loop
// the meter did not pay for.
inline constexpr double kFuzzWork = kPictureWork / 32;
inline constexpr std::size_t kFuzzHeapSlack = std::size_t{64} << 20;

inline void StartPictureFuzzing(int* argc, char*** argv) {
    picture_memory::SetLimit(kFuzzBudget);
    picture_work::SetBudget(kFuzzWork);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Metafile text needs fonts. The application is never destroyed: as a static object it would
    // go after the toolkit's own statics, and its end (which removes the application fonts a
    // metafile's faces added) would find them gone.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
}

inline void Attempt(const auto& f) {
    try {
        f();
    } catch (const Exception&) {
    }
}

inline int FuzzPicture(TGraphic& graphic, const std::uint8_t* data, std::size_t size) {
    picture_memory::ResetPeak();
    const auto heapPeak = HeapPeakDuring([&] {
        try {
            graphic.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
        } catch (const Exception&) {
            return;
        }
        QImage area(80, 40, QImage::Format_RGB32);
        area.fill(0);
        for (int i = 0; i < 2; ++i) Attempt([&] { graphic.Draw(area, TRect{0, 0, 80, 40}, true); });
        Attempt([&] { DrawAtOwnSize(graphic, 0, [](const QImage&, int) {}); });
        QImage preview(150, 100, QImage::Format_RGB32);
        Attempt([&] { graphic.DrawPreview(preview, TRect{0, 0, 150, 100}); });
    });
    if (picture_memory::Peak() > kFuzzBudget) std::abort();  // a lease got past the budget
    if (heapPeak && *heapPeak > kFuzzBudget + kFuzzHeapSlack) std::abort();  // memory taken without a lease
    return 0;
}
