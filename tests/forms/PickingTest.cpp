// SPDX-License-Identifier: MIT
// Picking from the spectrum: mouse moves over the picture with the pointer position from the seam.
#include "MainWindow.h"

#include "codes/ColorCodes.h"
#include "codes/ColorText.h"
#include "codes/IntegerText.h"
#include "codes/Notation.h"
#include "codes/SysColors.h"

#include "support/MetafileBuilders.h"

#include <QMouseEvent>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {

class Picking : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        ActivateForm(Form1);
        Form1->MoveTo(100, 200);
        QApplication::processEvents();
        w = Form1->ClientWidget();
    }
    // The pointer at client point (cx, cy), reported on screen where the client area puts it.
    void Send(QEvent::Type type, int cx, int cy, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint global = w->mapToGlobal(QPoint(cx, cy));
        TestSeams::cursor = TPoint{global.x(), global.y()};
        QMouseEvent e(type, QPointF(cx, cy), w->mapToGlobal(QPointF(cx, cy)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void Press(int cx, int cy) { Send(QEvent::MouseButtonPress, cx, cy, Qt::LeftButton, Qt::LeftButton); }
    void Drag(int cx, int cy) { Send(QEvent::MouseMove, cx, cy, Qt::NoButton, Qt::LeftButton); }
    void Hover(int cx, int cy) { Send(QEvent::MouseMove, cx, cy, Qt::NoButton, Qt::NoButton); }
    void Release(int cx, int cy) { Send(QEvent::MouseButtonRelease, cx, cy, Qt::LeftButton, Qt::NoButton); }

    // Where a pointer at client point (cx, cy) picks: from the screen position, less the window's
    // outer corner and its frame sizes, plus 3; the offscreen platform draws a frame of its own.
    TColor ShownAtPickPoint(int cx, int cy) {
        const QPoint p = w->mapToGlobal(QPoint(cx, cy));
        const int dw = Form1->Width() - Form1->ClientWidth(), dh = Form1->Height() - Form1->ClientHeight();
        return Form1->Canvas.Pixels[p.x() - Form1->Left() - dw + 3][p.y() - Form1->Top() - dh + 3];
    }
    std::vector<AnsiString> Fields() const { return {Form1->Edit1->Text(), Form1->Edit2->Text(), Form1->Edit3->Text()}; }
    static std::vector<AnsiString> Channels(TColor c) { return {IntToStr(GetRValue(c)), IntToStr(GetGValue(c)), IntToStr(GetBValue(c))}; }

    QWidget* w = nullptr;
};

TEST_F(Picking, AMoveWithoutTheButtonOnlySetsTheCursorAndTheFocus) {
    Form1->Edit1->SetFocus();
    Hover(200, 100);
    EXPECT_EQ(Form1->Image1->Cursor(), crCross);
    EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(Form1->Edit4->Focused());
    EXPECT_EQ(Form1->Shape1->BrushColor(), clWhite);
    EXPECT_EQ(Fields(), (std::vector<AnsiString>{"255", "255", "255"}));
    EXPECT_EQ(Form1->StatusBar1->PanelText(0), "");
}

// The cross belongs to the picture: a pointer that flicks from it straight onto a control, with
// no move over bare background between, shows that control's own pointer there.
TEST_F(Picking, TheCrossStaysOverThePicture) {
    Hover(200, 100);
    ASSERT_EQ(w->cursor().shape(), Qt::CrossCursor);
    const std::pair<TWinControl*, Qt::CursorShape> controls[] = {
        {Form1->Button1, Qt::ArrowCursor}, {Form1->Button2, Qt::ArrowCursor}, {Form1->ComboBox1, Qt::ArrowCursor},
        {Form1->UpDown1, Qt::ArrowCursor}, {Form1->StatusBar1, Qt::ArrowCursor}, {Form1->Edit4, Qt::IBeamCursor},
        {Form1->Edit1, Qt::IBeamCursor}};
    for (const auto& [control, shape] : controls) EXPECT_EQ(control->Widget()->cursor().shape(), shape) << control->Name();
}

TEST_F(Picking, ADragPicksTheColourShownThreePixelsOnFromThePointer) {
    const TColor shown = ShownAtPickPoint(200, 100);
    ASSERT_NE(shown, clWhite);
    Press(200, 100);
    Drag(200, 100);
    EXPECT_EQ(Form1->Shape1->BrushColor(), shown);
    EXPECT_EQ(Fields(), Channels(shown));
    EXPECT_EQ(Form1->Edit4->Text(), ColorToHTML(shown));
    EXPECT_EQ(Form1->Edit4->SelText(), Form1->Edit4->Text());
    const QPoint p = w->mapToGlobal(QPoint(200, 100));
    EXPECT_EQ(Form1->StatusBar1->PanelText(0), "X: " + IntToStr(p.x() - 100 - 27) + " || Y: " + IntToStr(p.y() - 200 - 47));
    EXPECT_TRUE(TestSeams::boxes.empty());
}

// A pick from the edge of a metafile's letters (red on black, in a font of the default quality):
// on a desktop that smooths text the edge is a red between the two, and the swatch, the fields
// and the code show just that; on one that turned smoothing off, every pixel of the text is the
// text's red or the black. The test runs once on each desktop (PIGMENTO_DESKTOP_SMOOTHS).
TEST_F(Picking, AGlyphsEdgeGivesTheColourShownThere) {
    const char* setting = std::getenv("PIGMENTO_DESKTOP_SMOOTHS");
    if (setting == nullptr) GTEST_SKIP() << "run by ctest, with the desktop's setting";
    const bool smooths = std::string(setting) == "1";
    Emf e;
    e.Record(EMR_SELECTOBJECT, {NULL_PEN}).Record(EMR_SELECTOBJECT, {BLACK_BRUSH}).Record(EMR_RECTANGLE, {0, 0, 101, 51});
    e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
    e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -8, 0)).Record(EMR_SELECTOBJECT, {1});  // 39 pixels on the area
    e.RecordList(EMR_EXTTEXTOUTW, TextRecord(10, 10, u"Sage"));
    const std::string path = ::testing::TempDir() + "glyph-edges.emf";
    std::ofstream(path, std::ios::binary) << e.Bytes();
    Form1->Image1->Picture.LoadFromFile(path);
    QApplication::processEvents();
    int mixed = 0, red = 0;
    QPoint edge;
    for (int cy = 40; cy < 140; ++cy)
        for (int cx = 40; cx < 300; ++cx) {
            const TColor shown = ShownAtPickPoint(cx, cy);
            if (GetGValue(shown) != 0 || GetBValue(shown) != 0) continue;
            if (GetRValue(shown) == 255) ++red;
            if (GetRValue(shown) > 0 && GetRValue(shown) < 255 && mixed++ == 0) edge = QPoint(cx, cy);
        }
    EXPECT_GT(red, 50);
    if (!smooths) {
        EXPECT_EQ(mixed, 0);
        return;
    }
    ASSERT_GT(mixed, 0);
    const TColor shown = ShownAtPickPoint(edge.x(), edge.y());
    Press(edge.x(), edge.y());
    Drag(edge.x(), edge.y());
    Release(edge.x(), edge.y());
    std::cout << "a glyph's edge on the smoothing desktop: " << Form1->Edit4->Text().c_str() << " (" << mixed << " such pixels)\n";
    EXPECT_EQ(Form1->Shape1->BrushColor(), shown);
    EXPECT_EQ(Fields(), Channels(shown));
    EXPECT_EQ(Form1->Edit4->Text(), ColorToHTML(shown));
}

TEST_F(Picking, TheDragFollowsThePointerOntoTheWindowsOwnSurfaces) {
    Press(200, 100);
    Drag(200, 100);
    const TColor fromPicture = Form1->Shape1->BrushColor();
    Drag(50, 320);  // over the swatch
    EXPECT_EQ(Form1->Shape1->BrushColor(), fromPicture);
    Drag(440, 300);  // over the bare background
    EXPECT_EQ(Form1->Shape1->BrushColor(), 5650439);
    EXPECT_EQ(Form1->Edit4->Text(), "#073856");
}

TEST_F(Picking, TheStatusPanelCountsFromTheWindowsCornerLessTheOffsets) {
    ASSERT_EQ(Form1->Left(), 100);
    ASSERT_EQ(Form1->Top(), 200);
    const std::tuple<int, int, const char*> table[] = {{300, 300, "X: 173 || Y: 53"}, {107, 240, "X: -20 || Y: -7"}};
    Press(200, 100);
    for (const auto& [x, y, text] : table) {
        Drag(200, 100);
        TestSeams::cursor = TPoint{x, y};
        QMouseEvent e(QEvent::MouseMove, QPointF(200, 100), QPointF(x, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        EXPECT_EQ(Form1->StatusBar1->PanelText(0), text);
    }
}

TEST_F(Picking, APickEqualInAllChannelsKeepsTheValueUnreduced) {
    Form1->ComboBox1->SetItemIndex(nCpp);  // identifiers show the value as it is
    std::vector<AnsiString> runs;
    for (TEdit* e : {Form1->Edit1, Form1->Edit2, Form1->Edit3}) {
        auto original = e->OnChange;
        e->OnChange = [&runs, e, original](TObject* s) { runs.push_back(e->Name()); original(s); };
    }
    Press(200, 100);
    Drag(-50, 100);  // outside the window, white shown: the invalid value stays
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(Form1->Shape1->BrushColor(), -1);
    EXPECT_EQ(Form1->Edit4->Text(), "0xFFFFFFFF");

    Drag(200, 100);
    const TColor picked = Form1->Shape1->BrushColor();
    runs.clear();
    Drag(200, 100);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(Form1->Shape1->BrushColor(), picked);

    Drag(900, 500);  // out again from a colour: white first, then the invalid value
    EXPECT_EQ(runs, (std::vector<AnsiString>{"Edit1", "Edit2", "Edit3"}));
    EXPECT_EQ(Form1->Shape1->BrushColor(), clWhite);
    EXPECT_EQ(Form1->Edit4->Text(), "clWhite");
    Drag(900, 510);
    EXPECT_EQ(Form1->Shape1->BrushColor(), -1);
    EXPECT_EQ(Form1->Edit4->Text(), "0xFFFFFFFF");
}

TEST_F(Picking, ReleasingTheButtonEndsThePicking) {
    Press(200, 100);
    Drag(200, 100);
    const TColor picked = Form1->Shape1->BrushColor();
    Release(200, 100);
    Form1->Edit1->SetFocus();
    Hover(400, 50);
    Drag(-30, -30);  // no capture any more: nothing receives this
    EXPECT_EQ(Form1->Shape1->BrushColor(), picked);
    EXPECT_TRUE(Form1->Edit4->Focused());
}

TEST_F(Picking, AnUnknownPointerPositionIsAnOSError) {
    Press(200, 100);
    TestSeams::cursor.reset();
    QMouseEvent e(QEvent::MouseMove, QPointF(200, 100), w->mapToGlobal(QPointF(200, 100)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"A call to an OS function failed."}));
    EXPECT_EQ(Mouse->Capture(), nullptr);
    EXPECT_EQ(Form1->Shape1->BrushColor(), clWhite);
    EXPECT_EQ(Form1->StatusBar1->PanelText(0), "");
}

TEST_F(Picking, AnErrorBoxDuringADragReleasesTheCapture) {
    Form1->Edit2->SetText("abc");
    TestSeams::Reset();
    Press(200, 100);
    Drag(200, 100);  // Edit1's handler fails on Edit2; the pick goes on and overwrites Edit2
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"'abc' is not a valid integer value."}));
    EXPECT_EQ(Mouse->Capture(), nullptr);
    const TColor picked = ShownAtPickPoint(200, 100);
    EXPECT_EQ(Fields(), Channels(picked));
    EXPECT_EQ(Form1->Shape1->BrushColor(), picked);
    Drag(-40, 100);  // outside the picture: no longer received
    EXPECT_EQ(Form1->Shape1->BrushColor(), picked);
}

TEST_F(Picking, FormMoveWithTheButtonKeepsTheDefaultCursor) {
    Send(QEvent::MouseMove, 440, 300, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Form1->Cursor(), crDefault);
    EXPECT_EQ(Form1->Shape1->BrushColor(), clWhite);
}

TEST(DesktopPalette, SystemColoursFollowTheDesktop) {
    const QPalette p = QGuiApplication::palette();
    EXPECT_EQ(ColorToRGB(clBtnFace), FromQRgb(p.color(QPalette::Button).rgb()));
    EXPECT_EQ(ColorToRGB(clWindow), FromQRgb(p.color(QPalette::Base).rgb()));
    EXPECT_EQ(ColorToRGB(SysColorValue(SysColor::Highlight)), FromQRgb(p.color(QPalette::Highlight).rgb()));
    EXPECT_EQ(ColorToRGB(SysColorValue(SysColor::ActiveCaption)), DefaultSysColor(static_cast<int>(SysColor::ActiveCaption)));  // no counterpart
    EXPECT_EQ(ColorToRGB(-1), DefaultSysColor(255));
}

}  // namespace

namespace {

class PickingCapture : public Picking {
protected:
    // The menu runs its own loop while open: a timer notes it and closes it.
    void RightPress(int cx, int cy) { Right(QEvent::MouseButtonPress, cx, cy, Qt::RightButton); }
    void RightRelease(int cx, int cy) { Right(QEvent::MouseButtonRelease, cx, cy, Qt::NoButton); }
    void Right(QEvent::Type type, int cx, int cy, Qt::MouseButtons held) {
        opened_ = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened_ = true;
                popup->close();
            }
        });
        closer.start(20);
        Send(type, cx, cy, Qt::RightButton, held);
    }
    bool PopupOpen() const { return opened_; }
    bool opened_ = false;
};

// A left press on the window's own background holds the mouse for the window: a drag that
// starts beside the picture picks nothing, also once it reaches the picture.
TEST_F(PickingCapture, ADragFromTheBackgroundPicksNothing) {
    Press(3, 150);  // left of the picture's frame
    Drag(100, 100);
    Drag(200, 120);
    Release(200, 120);
    EXPECT_EQ(Form1->StatusBar1->PanelText(0), "");
    EXPECT_EQ(Fields(), (std::vector<AnsiString>{"255", "255", "255"}));
    Press(200, 100);  // the picture's own drag still picks
    Drag(210, 100);
    Release(210, 100);
    EXPECT_NE(Form1->StatusBar1->PanelText(0), "");
}

// The picture's popup menu opens on the right button's release over the picture, and only when
// the button went down there.
TEST_F(PickingCapture, ThePopupOpensOnReleaseOverThePictureOnly) {
    RightPress(200, 100);
    EXPECT_FALSE(PopupOpen());
    RightRelease(200, 100);
    EXPECT_TRUE(PopupOpen());

    RightPress(200, 100);
    RightRelease(300, 300);  // released elsewhere
    EXPECT_FALSE(PopupOpen());

    RightPress(300, 300);  // pressed elsewhere
    RightRelease(200, 100);
    EXPECT_FALSE(PopupOpen());
}

}  // namespace
