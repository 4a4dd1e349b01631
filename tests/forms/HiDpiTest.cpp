// SPDX-License-Identifier: MIT
// The main window at the screen's device pixel ratio (run at 1, 1.5 and 2 through QT_SCALE_FACTOR):
// every pixel read, and every pick, gives the colour the screen shows at the point, and text is
// drawn at the screen's resolution rather than enlarged.
#include "MainWindow.h"

#include <QMouseEvent>
#include <QPixmap>

#include <cmath>

namespace {

class HiDpi : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        ActivateForm(Form1);
        QApplication::processEvents();
        ratio = Form1->ClientWidget()->devicePixelRatioF();
    }
    // What the screen shows: the window drawn as the platform draws it, at its device pixel ratio.
    QImage Screen() const { return Form1->ClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    TColor ScreenAt(const QImage& screen, int x, int y) const {
        const QRgb p = screen.pixel(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)));
        return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
    }
    qreal ratio = 1.0;
};

TEST_F(HiDpi, EveryReadGivesTheScreensPixelAtThePoint) {
    RecordProperty("ratio", std::to_string(ratio));
    const QImage screen = Screen();
    ASSERT_EQ(screen.width(), static_cast<int>(std::lround(540 * ratio)));
    int compared = 0;
    for (int y = 0; y < Form1->ClientHeight(); y += 3)
        for (int x = 0; x < Form1->ClientWidth(); x += 5) {
            const TColor read = Form1->Canvas.Pixels[x][y];
            if (read == static_cast<TColor>(0xFFFFFFFF)) continue;  // under a field, list or button
            ASSERT_EQ(read, ScreenAt(screen, x, y)) << x << "," << y << " at " << ratio;
            ++compared;
        }
    EXPECT_GT(compared, 10000);
}

TEST_F(HiDpi, APickGivesTheColourShownWhereItReads) {
    QWidget* w = Form1->ClientWidget();
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint global = w->mapToGlobal(p);
        TestSeams::cursor = TPoint{global.x(), global.y()};
        QMouseEvent e(type, QPointF(p), QPointF(global), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    const int dw = Form1->Width() - Form1->ClientWidth(), dh = Form1->Height() - Form1->ClientHeight();
    for (const QPoint p : {QPoint(37, 41), QPoint(260, 120), QPoint(411, 200), QPoint(500, 33)}) {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        const QPoint global = w->mapToGlobal(p);
        const QImage screen = Screen();
        const TColor shown = ScreenAt(screen, global.x() - Form1->Left() - dw + 3, global.y() - Form1->Top() - dh + 3);
        EXPECT_EQ(Form1->Shape1->BrushColor() & 0xFFFFFF, shown) << p.x() << "," << p.y() << " at " << ratio;
    }
    send(QEvent::MouseButtonRelease, {500, 33}, Qt::LeftButton, Qt::NoButton);
}

// The window paints again only what changed; each part drawn alone gives what a whole painting
// gives there, at every ratio (a part's edges need not fall on whole screen pixels).
TEST_F(HiDpi, APartPaintedAloneIsWhatAWholePaintingShowsThere) {
    QWidget* w = Form1->ClientWidget();
    const QImage whole = Screen();
    QImage part(whole.size(), QImage::Format_RGB32);
    part.setDevicePixelRatio(ratio);
    part.fill(Qt::magenta);
    const QRegion region = QRegion(8, 280, 97, 76) + QRect(37, 41, 13, 7) + QRect(300, 101, 51, 33);
    w->render(&part, region.boundingRect().topLeft(), region, {});  // the region lands where it lies
    int compared = 0, differ = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            // Screen pixels wholly inside the region's client pixels.
            const QRectF covers(x / ratio, y / ratio, 1 / ratio, 1 / ratio);
            if (!region.contains(QPoint(static_cast<int>(std::floor(covers.left())), static_cast<int>(std::floor(covers.top())))) ||
                !region.contains(QPoint(static_cast<int>(std::ceil(covers.right()) - 1), static_cast<int>(std::ceil(covers.bottom()) - 1))))
                continue;
            ++compared;
            differ += (part.pixel(x, y) & 0xFFFFFF) != (whole.pixel(x, y) & 0xFFFFFF);
        }
    EXPECT_GT(compared, 8000);
    EXPECT_EQ(differ, 0) << "at " << ratio;
}

// Above 1, a label's letters have edges finer than a client pixel: some client pixel's block on
// the screen is not of one colour.
TEST_F(HiDpi, TextIsDrawnAtTheScreensResolution) {
    if (ratio == 1.0) GTEST_SKIP() << "one screen pixel per client pixel";
    const QImage screen = Screen();
    const TRect r = Form1->Label4->BoundsRect();
    int mixed = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const int x0 = static_cast<int>(std::floor(x * ratio)), x1 = static_cast<int>(std::floor((x + 1) * ratio));
            const int y0 = static_cast<int>(std::floor(y * ratio)), y1 = static_cast<int>(std::floor((y + 1) * ratio));
            bool uniform = true;
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i) uniform = uniform && screen.pixel(i, j) == screen.pixel(x0, y0);
            mixed += uniform ? 0 : 1;
        }
    EXPECT_GT(mixed, 20);
}

}  // namespace
