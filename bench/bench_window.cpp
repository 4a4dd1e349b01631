// SPDX-License-Identifier: MIT
// The main window's hot paths on Qt's offscreen platform: the update a pick makes, the repaint
// that follows, and whole picking moves; plus resident memory over a long drag.
// Usage: bench_window [benchmark flags]    or    bench_window --memory MOVES
// At a device pixel ratio: QT_SCALE_FACTOR=2 bench_window
#include "Accessibility.h"
#include "StandardClasses.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

TForm1* form = nullptr;

// Pointer positions that sweep over the picture, so that the picked colour keeps changing.
QPoint SweepPoint(long i) { return QPoint(20 + static_cast<int>(i * 7 % 480), 20 + static_cast<int>(i * 3 % 200)); }

void Move(long i) {
    QWidget* w = form->ClientWidget();
    const QPoint p = SweepPoint(i);
    seams::CursorPos = [g = w->mapToGlobal(p)]() -> std::optional<TPoint> { return TPoint{g.x(), g.y()}; };
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void StartDrag() {
    QWidget* w = form->ClientWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(w->mapToGlobal(QPoint(100, 100))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void BM_PickUpdateHandlers(benchmark::State& state) {
    const char* values[2][3] = {{"12", "200", "7"}, {"250", "3", "99"}};
    long i = 0;
    for (auto _ : state) {
        const auto& v = values[i++ & 1];
        form->Edit1->SetText(v[0]);
        form->Edit2->SetText(v[1]);
        form->Edit3->SetText(v[2]);
        form->ShowColorCode();
    }
}

void BM_RepaintAfterUpdate(benchmark::State& state) {
    long i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form->Edit1->SetText((i++ & 1) != 0 ? "12" : "250");
        state.ResumeTiming();
        form->ClientWidget()->repaint();
    }
}

// A move with the button held, as the program meets it: the handler, then the message loop
// paints what the move changed.
void BM_PickMoveWithRepaint(benchmark::State& state) {
    StartDrag();
    long i = 0;
    for (auto _ : state) {
        Move(i++);
        QApplication::processEvents();
    }
    Mouse->ReleaseCapture();
    state.counters["ratio"] = form->ClientWidget()->devicePixelRatioF();
}

BENCHMARK(BM_PickUpdateHandlers)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RepaintAfterUpdate)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PickMoveWithRepaint)->Iterations(10000)->Repetitions(5)->ReportAggregatesOnly(true);

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    seams::MessageBox = [](const AnsiString& text, const AnsiString&, int) {
        std::fprintf(stderr, "error box: %s\n", text.c_str());
        return 1;
    };
    TApplication application;
    RegisterStandardClasses();
    accessibility::Install();
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    form = Form1;
    form->Show();
    QApplication::processEvents();

    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) {
        const long moves = std::stol(argv[2]);
        StartDrag();
        for (long i = 0; i <= moves; ++i) {
            if (i % (moves / 10) == 0) std::printf("after %8ld moves: resident %ld KiB\n", i, ResidentKiB());
            Move(i);
            if (i % 16 == 0) {
                form->ClientWidget()->repaint();
                QApplication::processEvents();  // the message loop runs between moves in the program
            }
        }
        return 0;
    }
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
