// SPDX-License-Identifier: MIT
// The info window: shown by "? Info ?", once, centred the first time and where the user left it
// afterwards; its link asks the shell to open the address.
#include "MainWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class InfoWindow : public MainWindow {};

int InfoWindows() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Info") ++count;
    return count;
}

TEST_F(InfoWindow, InfoTwiceGivesOneWindowCentredThenWhereTheUserLeftIt) {
    ActivateForm(Form1);
    Form1->Button2->Click();
    Form1->Button2->Click();
    QApplication::processEvents();
    EXPECT_TRUE(Form2->Showing());
    EXPECT_EQ(InfoWindows(), 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Form2->Left(), (screen.width() - Form2->Width()) / 2);
    EXPECT_EQ(Form2->Top(), (screen.height() - Form2->Height()) / 2);

    Form2->MoveTo(17, 23);  // as the user drags it
    Form2->Close();
    QApplication::processEvents();
    EXPECT_FALSE(Form2->Showing());
    Form1->Button2->Click();
    QApplication::processEvents();
    EXPECT_TRUE(Form2->Showing());
    EXPECT_EQ(Form2->Left(), 17);
    EXPECT_EQ(Form2->Top(), 23);
    EXPECT_EQ(InfoWindows(), 1);
}

// Minimising takes both windows and brings both back, whichever was minimised: the info window
// is hidden with the main window, not closed, and shows again when the main window does, as the
// one window it was.
TEST_F(InfoWindow, MinimisingEitherWindowTakesBothAndTheMainWindowBringsBothBack) {
    ActivateForm(Form1);
    Form1->Button2->Click();
    QApplication::processEvents();
    int closed = 0;
    const auto onClosed = Form2->OnClosed;
    Form2->OnClosed = [&] {
        ++closed;
        if (onClosed) onClosed();
    };
    QWidget* const info = Form2->ClientWidget();
    for (QWidget* minimised : {Form1->ClientWidget(), info}) {
        SCOPED_TRACE(minimised == info ? "the info window" : "the main window");
        minimised->showMinimized();
        QApplication::processEvents();
        EXPECT_FALSE(Form2->Showing());
        EXPECT_TRUE(Form1->ClientWidget()->isMinimized());
        Form1->ClientWidget()->showNormal();  // as the task bar's entry does
        QApplication::processEvents();
        EXPECT_TRUE(Form2->Showing());
        EXPECT_FALSE(info->isMinimized());
        EXPECT_EQ(Form2->ClientWidget(), info);
        EXPECT_EQ(InfoWindows(), 1);
    }
    EXPECT_EQ(closed, 0);
    Form1->Button2->Click();
    QApplication::processEvents();
    EXPECT_TRUE(Form2->Showing());
    EXPECT_EQ(InfoWindows(), 1);
}

TEST_F(InfoWindow, TheLinkAsksTheShellToOpenTheAddressWithItsScheme) {
    Form1->Button2->Click();
    QApplication::processEvents();
    const TRect link = Form2->Label7->BoundsRect();
    QTest::mouseClick(Form2->ClientWidget(), Qt::LeftButton, {}, QPoint((link.Left + link.Right) / 2, (link.Top + link.Bottom) / 2));
    ASSERT_EQ(TestSeams::shellCalls.size(), 1u);
    EXPECT_EQ(TestSeams::shellCalls[0].first, "open");
    EXPECT_EQ(TestSeams::shellCalls[0].second, "http://" + Form2->Label7->Caption());
    EXPECT_TRUE(TestSeams::boxes.empty());
    EXPECT_TRUE(Form2->Showing());
}

}  // namespace

namespace {

// A focused push button answers Enter and Space with its click; Enter in a field clicks nothing.
TEST_F(InfoWindow, AFocusedButtonAnswersEnterAndSpace) {
    ActivateForm(Form1);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        Form2->Hide();
        Form1->Button2->SetFocus();
        QTest::keyClick(Form1->Button2->Widget(), key);
        EXPECT_TRUE(Form2->Showing()) << key;
    }
    Form2->Hide();
    Form1->Edit1->SetFocus();
    QTest::keyClick(Form1->Edit1->Widget(), Qt::Key_Return);
    EXPECT_FALSE(Form2->Showing());
}

}  // namespace

namespace {

// The screen shows the info window where it lies over the main window: a read there is invalid.
TEST_F(InfoWindow, APixelUnderTheInfoWindowReadsAsInvalid) {
    ActivateForm(Form1);
    Form1->MoveTo(0, 0);
    Form1->Button2->Click();
    Form2->MoveTo(100, 50);
    QApplication::processEvents();
    const QPoint client = Form1->ClientWidget()->mapToGlobal(QPoint(0, 0));
    const QPoint under = QPoint(Form2->Left() + 10, Form2->Top() + 10) - client;
    const QPoint beside = QPoint(Form2->Left() - 10, Form2->Top() + 10) - client;
    EXPECT_EQ(Form1->Canvas.Pixels[under.x()][under.y()], static_cast<TColor>(0xFFFFFFFF));
    EXPECT_NE(Form1->Canvas.Pixels[beside.x()][beside.y()], static_cast<TColor>(0xFFFFFFFF));
    Form2->Close();
    QApplication::processEvents();
    EXPECT_NE(Form1->Canvas.Pixels[under.x()][under.y()], static_cast<TColor>(0xFFFFFFFF));
}

// Alt+F4 closes the active window where no window manager takes the key: the info window hides
// and hands the activation to the main window; the main window ends the program.
TEST_F(InfoWindow, AltF4HidesTheInfoWindowAndClosesTheMainWindow) {
    int mainClosed = 0;
    Form1->OnClosed = [&] { ++mainClosed; };
    ActivateForm(Form1);
    Form1->Button2->Click();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2->ClientWidget(), 2000));
    QTest::keyClick(Form2->ClientWidget(), Qt::Key_F4, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(Form2->Showing());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1->ClientWidget(), 2000));
    EXPECT_EQ(mainClosed, 0);
    QTest::keyClick(Form1->Edit1->Widget(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(mainClosed, 1);
}

}  // namespace
