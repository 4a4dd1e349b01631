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

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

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

// Requests our connection sends to the X server while `work` runs, counted by the server's own
// request numbers (a no-request marker on each side), not by the cache's bookkeeping.
template <class Work>
unsigned RequestsDuring(Work&& work) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_get_input_focus_cookie_t first = xcb_get_input_focus(c);
    work();
    const xcb_get_input_focus_cookie_t last = xcb_get_input_focus(c);
    std::free(xcb_get_input_focus_reply(c, first, nullptr));
    std::free(xcb_get_input_focus_reply(c, last, nullptr));
    return last.sequence - first.sequence - 1;
}

// A read with the order known sends nothing to the server; one after a change goes there again.
// The cost of each is printed for the record, never asserted.
TEST_F(Stacking, ACachedReadCostsNoRoundTrip) {
    const auto shown = ShownWindow();
    QWidget& window = *shown;
    const QPoint point = window.mapToGlobal(QPoint(200, 150));
    desktop_windows::CoveredByOtherWindow(&window, point);  // the order, read once
    constexpr int kReads = 2000;
    QElapsedTimer timer;
    qint64 cached = 0;
    EXPECT_EQ(RequestsDuring([&] {
                  timer.start();
                  for (int i = 0; i < kReads; ++i) desktop_windows::CoveredByOtherWindow(&window, point);
                  cached = timer.nsecsElapsed();
              }),
              0u);

    constexpr int kChanges = kReads / 10;
    qint64 changing = 0;
    unsigned changedRequests = 0;
    timer.restart();
    for (int i = 0; i < kChanges; ++i) {
        window.move(100 + i % 2, 100);  // each move changes the order's geometry
        QApplication::processEvents();
        changedRequests += RequestsDuring([&] { desktop_windows::CoveredByOtherWindow(&window, point); });
    }
    changing = timer.nsecsElapsed();
    EXPECT_GT(changedRequests, 0u);
    std::printf("cached read: %.2f us, 0 requests; read after a change (with the move): %.2f us, %.1f requests\n",
                static_cast<double>(cached) / 1000.0 / kReads, static_cast<double>(changing) / 1000.0 / kChanges,
                static_cast<double>(changedRequests) / kChanges);
}

}  // namespace
