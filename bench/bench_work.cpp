// SPDX-License-Identifier: MIT
// What the work meter's units cost in time: every crafted file drives one metered primitive (or
// a few) as far as the meter lets it, drawn as the picture area shows it and at its own size.
// For each: the time, the units charged, nanoseconds a unit and the time a whole meter of that
// work would take. The unit costs in pictures/WorkMeter.h are set from this table so that no
// primitive takes much more than a second for a whole meter (release build).
// Usage: bench_work [NAME_FILTER]
#include "Rect.h"
#include "Graphic.h"
#include "ReaderTable.h"
#include "codes/Exception.h"
#include "WorkMeter.h"

#include "support/HostileFiles.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Run {
    double seconds = 0, work = 0;
    bool metered = false;
    std::string outcome = "ok";
};

Run Time(const std::string& path, bool full) {
    Run run;
    const auto start = std::chrono::steady_clock::now();
    try {
        std::unique_ptr<TGraphic> picture = ReadPictureFile(path);
        if (full) {
            DrawAtOwnSize(*picture, 0, [](const QImage&, int) {});
        } else {
            QImage area(521, 249, QImage::Format_RGB32);
            picture->Draw(area, TRect{0, 0, 521, 249}, true);
        }
        run.work = picture->WorkDone();
        run.metered = picture->StoppedByMeter();
    } catch (const Exception& e) {
        run.outcome = e.Message();
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

void Print(const char* how, const Run& run) {
    // Below a hundredth of a meter the time is mostly reading the file: no figure a unit.
    if (run.work < kPictureWork / 100) {
        std::printf("  %-5s %8.3f s %12.0f %8s %10s  %-7s %s\n", how, run.seconds, run.work, "-", "-", run.metered ? "meter" : "", run.outcome.c_str());
        return;
    }
    const double perUnit = run.seconds * 1e9 / run.work;
    std::printf("  %-5s %8.3f s %12.0f %8.3f %8.2f s  %-7s %s\n", how, run.seconds, run.work, perUnit, perUnit * kPictureWork / 1e9,
                run.metered ? "meter" : "", run.outcome.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // metafile text needs fonts
    const std::string filter = argc > 1 ? argv[1] : "";
    const std::string path = "/tmp/bench_work_file";
    std::printf("%-30s  %-5s %10s %12s %8s %10s  %s\n", "file", "", "time", "units", "ns/unit", "a meter", "stopped by, outcome");
    for (const HostileFile& file : HostileFiles()) {
        if (file.name.find(filter) == std::string::npos) continue;
        const std::string name = path + file.name.substr(file.name.rfind('.'));
        std::ofstream(name, std::ios::binary) << file.make(file.n);
        std::printf("%s at %zu\n", file.name.c_str(), file.n);
        Print("area", Time(name, false));
        Print("full", Time(name, true));
        std::remove(name.c_str());
    }
    return 0;
}
