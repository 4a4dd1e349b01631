// SPDX-License-Identifier: MIT
// Pixel reads under other programs' windows, on a real X server: the stacking order comes from
// the server once and is read again only after an event says it changed.
#include "Desktop.h"
#include "DesktopWindows.h"
#include "SessionBus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

class Stacking : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop = std::make_unique<VirtualDesktop>();
        setenv("DISPLAY", desktop->Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "test_stacking";
        static char* argv[] = {name, nullptr};
        session_bus::NoneWhereNoneIsSet();  // as the program does: no bus is autolaunched for it
        app = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() {
        app.reset();
        desktop.reset();
    }
    // Runs the event loop until `done` holds or a few seconds pass.
    template <class F>
    static bool Within(F done) {
        for (int i = 0; i < 100; ++i) {
            QApplication::processEvents();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // A plain top-level window at (100, 100), shown and drawn.
    static std::unique_ptr<QWidget> ShownWindow() {
        auto window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 400, 300);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static std::unique_ptr<VirtualDesktop> desktop;
    static std::unique_ptr<QApplication> app;
};

std::unique_ptr<VirtualDesktop> Stacking::desktop;
std::unique_ptr<QApplication> Stacking::app;

TEST_F(Stacking, ReadsTheOrderOnceAndAgainOnlyWhenItChanges) {
    const auto shown = ShownWindow();
    QWidget& window = *shown;
    const QPoint point = window.mapToGlobal(QPoint(200, 150));
    ASSERT_TRUE(Within([&] { return !desktop_windows::CoveredByOtherWindow(&window, point); }));

    // Many reads with nothing changed: no further trip to the server.
    const long before = desktop_windows::StackingReads();
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(desktop_windows::CoveredByOtherWindow(&window, point));
    EXPECT_EQ(desktop_windows::StackingReads(), before);

    // Another program's window maps over the point: the map is heard, the order read again.
    const pid_t other = desktop->Start({"xmessage", "-geometry", "100x60+" + std::to_string(point.x() - 50) + "+" +
                                                        std::to_string(point.y() - 30), "über"});
    EXPECT_TRUE(Within([&] { return desktop_windows::CoveredByOtherWindow(&window, point); }));
    EXPECT_FALSE(desktop_windows::CoveredByOtherWindow(&window, window.mapToGlobal(QPoint(5, 5))));
    const long afterMap = desktop_windows::StackingReads();
    EXPECT_GT(afterMap, before);
    for (int i = 0; i < 1000; ++i) desktop_windows::CoveredByOtherWindow(&window, point);
    EXPECT_EQ(desktop_windows::StackingReads(), afterMap);

    // Once the other window is gone the point shows our window again.
    desktop->Stop(other);
    EXPECT_TRUE(Within([&] { return !desktop_windows::CoveredByOtherWindow(&window, point); }));
}

// What the cache saves, measured side by side: reads with the order known against reads that
// each find it changed. Printed for the record, never asserted.
TEST_F(Stacking, ACachedReadCostsNoRoundTrip) {
    const auto shown = ShownWindow();
    QWidget& window = *shown;
    const QPoint point = window.mapToGlobal(QPoint(200, 150));
    constexpr int kReads = 2000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kReads; ++i) desktop_windows::CoveredByOtherWindow(&window, point);
    const qint64 cached = timer.nsecsElapsed();
    const long before = desktop_windows::StackingReads();
    timer.restart();
    for (int i = 0; i < kReads / 10; ++i) {
        window.move(100 + i % 2, 100);  // each move changes the order's geometry
        QApplication::processEvents();
        desktop_windows::CoveredByOtherWindow(&window, point);
    }
    const qint64 changing = timer.nsecsElapsed();
    EXPECT_GT(desktop_windows::StackingReads(), before);
    std::printf("cached read: %.2f us; read after a change (with the move): %.2f us\n", static_cast<double>(cached) / 1000.0 / kReads,
                static_cast<double>(changing) / 1000.0 / (kReads / 10));
}

}  // namespace
