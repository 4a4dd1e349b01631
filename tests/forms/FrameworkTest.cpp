// SPDX-License-Identifier: MIT
// The framework's behaviour that the program relies on, on a small form of its own.
#include "FormTesting.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include "codes/IntegerText.h"

#include "QtText.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QLineEdit>

namespace {

// Drives a small form built from an in-code description, by calls and by simulated user input, and
// compares what its handlers logged with the expected sequence. The handlers append to one shared
// log, so the order and nesting of events show as plainly as their contents. The fixture resets
// the recorders and loads a new form before each test; tests that type or send mouse moves
// activate the form first. Errors that escape a handler are looked up in the recorded boxes. The
// loading test uses a form type of its own, and the long-word test opens the platform's real box.
class TestForm : public TForm {
public:
    TEdit* A = nullptr;
    TEdit* B = nullptr;
    TComboBox* List = nullptr;
    TUpDown* Spin = nullptr;
    TLabel* Caption = nullptr;
    TShape* Swatch = nullptr;
    TButton* Go = nullptr;
    TShape* Pad = nullptr;

    // One entry per handled event, with a prefix naming the source. The tests compare the whole
    // vector, so an extra or repeated event fails them too.
    std::vector<std::string> log;
    // Run inside the handlers of A and Go, after A's change has been logged. They are tested
    // before the call because calling an empty std::function throws.
    std::function<void()> onA, onGo;

    TestForm() {
        // The handler names must match the keys of the map below. Coordinates in the tests rest on
        // these positions, and A's text 255 agrees with Spin's position, which is also its
        // maximum.
        const FormDescription d = {
            "TTestForm", "TestForm",
            {{"ClientWidth", "300"}, {"ClientHeight", "200"}, {"Color", "$00563807"}, {"OnMouseMove", "FormMove"}},
            {
                {"TShape", "Swatch", {{"Left", "10"}, {"Top", "100"}, {"Width", "40"}, {"Height", "30"}, {"Brush.Color", "clWhite"}}, {}},
                {"TShape", "Pad", {{"Left", "100"}, {"Top", "100"}, {"Width", "50"}, {"Height", "50"}, {"Brush.Color", "$00123456"}, {"OnMouseMove", "PadMove"}}, {}},
                {"TLabel", "Caption", {{"Left", "10"}, {"Top", "150"}, {"Caption", "Gr\xFCn Weiß"}, {"Font.Color", "$00FFD288"}, {"Transparent", "True"}}, {}},
                {"TEdit", "A", {{"Left", "10"}, {"Top", "10"}, {"Width", "60"}, {"Height", "19"}, {"Text", "255"}, {"MaxLength", "3"}, {"TabOrder", "0"}, {"OnChange", "AChange"}}, {}},
                {"TEdit", "B", {{"Left", "10"}, {"Top", "40"}, {"Width", "60"}, {"Height", "19"}, {"TabOrder", "1"}, {"OnChange", "BChange"}, {"OnKeyPress", "BKey"}}, {}},
                {"TComboBox", "List", {{"Left", "100"}, {"Top", "10"}, {"Width", "100"}, {"Height", "21"}, {"Items", "eins|zwei|drei"}, {"ItemIndex", "0"}, {"TabOrder", "2"}, {"OnChange", "ListChange"}}, {}},
                {"TUpDown", "Spin", {{"Left", "70"}, {"Top", "10"}, {"Width", "15"}, {"Height", "19"}, {"Associate", "A"}, {"Min", "0"}, {"Max", "255"}, {"Position", "255"}}, {}},
                {"TButton", "Go", {{"Left", "200"}, {"Top", "160"}, {"Width", "75"}, {"Height", "25"}, {"Caption", "Los"}, {"TabOrder", "3"}, {"OnClick", "GoClick"}}, {}},
            }};
        // The lambdas capture this form and read its component pointers only when called, so the
        // map can be built before Load fills those pointers.
        std::map<std::string, EventHandler> handlers = {
            {"AChange", TNotifyEvent([this](TObject*) { log.push_back("A:" + A->Text()); if (onA) onA(); })},
            {"BChange", TNotifyEvent([this](TObject*) { log.push_back("B:" + B->Text()); })},
            {"BKey", TKeyPressEvent([this](TObject*, char& k) { log.push_back("key:" + IntToStr(static_cast<unsigned char>(k))); })},
            {"ListChange", TNotifyEvent([this](TObject*) { log.push_back("list:" + List->Text()); })},
            {"GoClick", TNotifyEvent([this](TObject*) { if (onGo) onGo(); })},
            {"PadMove", TMouseMoveEvent([this](TObject*, TShiftState s, int x, int y) {
                 // Coordinates count from the pad's own corner, and "L" is added only while the
                 // left button is held.
                 log.push_back("pad:" + IntToStr(x) + "," + IntToStr(y) + (s.Contains(ssLeft) ? "L" : ""));
             })},
            {"FormMove", TMouseMoveEvent([this](TObject*, TShiftState, int x, int y) { log.push_back("form:" + IntToStr(x) + "," + IntToStr(y)); })},
        };
        // The pointers are null until this call. Loading leaves the log empty although A gets a
        // text: the first test using the fixture expects "before" as its first entry.
        Load(d, handlers,
             {{"A", BindField(A)}, {"B", BindField(B)}, {"List", BindField(List)}, {"Spin", BindField(Spin)},
              {"Caption", BindField(Caption)}, {"Swatch", BindField(Swatch)}, {"Go", BindField(Go)}, {"Pad", BindField(Pad)}});
    }
};

class Framework : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorders are static and outlive a test, so boxes left from the one before would be
        // counted here.
        TestSeams::Reset();
        form = std::make_unique<TestForm>();
    }
    void TearDown() override {
        // A test may leave the mouse captured by one of the form's controls; the capture has to
        // end before that control is destroyed.
        Mouse->ReleaseCapture();
        form.reset();
    }
    std::unique_ptr<TestForm> form;
};

// A form whose description lacks a component the class binds a field to, or has two of that
// name, does not load: the error names the field, where an empty field would crash at its
// first use.
TEST(FormLoading, AFieldWithoutItsOneComponentIsAnErrorWithItsName) {
    struct Form : TForm {
        TEdit* A = nullptr;
        TEdit* B = nullptr;
        // Turns success and failure alike into a text, so that one comparison covers both.
        std::string LoadWith(std::vector<ComponentDescription> components) {
            try {
                Load({"TForm", "Probe", {}, std::move(components)}, {}, {{"A", BindField(A)}, {"B", BindField(B)}});
                return "loaded";
            } catch (const Exception& e) {
                return e.Message();
            }
        }
    };
    const ComponentDescription a{"TEdit", "A", {}, {}}, b{"TEdit", "B", {}, {}};
    // Each attempt gets a new Form, so components from an earlier attempt cannot count as
    // duplicates.
    EXPECT_EQ(Form().LoadWith({a, b}), "loaded");
    EXPECT_EQ(Form().LoadWith({a}), "Field B of Probe has no component");
    // Both fields could be bound here; the second A alone makes the loading fail.
    EXPECT_EQ(Form().LoadWith({a, b, a}), "A component named A already exists");
}

TEST_F(Framework, TextFromCodeRunsTheChangeHandlerNestedAndOnlyWhenItDiffers) {
    form->onGo = [&] {
        form->log.push_back("before");
        // A holds "255", so this is a change, and its handler finishes before SetText returns:
        // "A:12" stands ahead of "between". The second call sets the same text and logs nothing.
        form->A->SetText("12");
        form->log.push_back("between");
        form->A->SetText("12");
        form->log.push_back("after");
    };
    form->Go->Click();
    EXPECT_EQ(form->log, (std::vector<std::string>{"before", "A:12", "between", "after"}));
}

TEST_F(Framework, AnEscapingErrorCutsShortOnlyTheInnerHandler) {
    // Thrown after the handler has logged "A:x". The error is caught around A's handler, so
    // SetText returns normally to Go's handler, and the new text stays.
    form->onA = [] { throw EConvertError("'x' is not a valid integer value"); };
    form->onGo = [&] {
        form->A->SetText("x");
        form->log.push_back("outer goes on");
        form->B->SetText("done");
    };
    form->Go->Click();
    EXPECT_EQ(form->log, (std::vector<std::string>{"A:x", "outer goes on", "B:done"}));
    EXPECT_EQ(form->A->Text(), "x");
    ASSERT_EQ(TestSeams::boxes.size(), 1u);
    // The box shows the message with a full stop added.
    EXPECT_EQ(TestSeams::boxes[0].text, "'x' is not a valid integer value.");
    EXPECT_EQ(TestSeams::boxes[0].caption, "Pigmento");
    EXPECT_EQ(TestSeams::boxes[0].flags, seams::MB_OK | seams::MB_ICONERROR);
}

TEST_F(Framework, TheGuardReleasesTheMouseAndShowsForeignErrorsWithoutText) {
    Mouse->SetCapture(form->Pad);
    // A std::runtime_error still brings up a box, but its own text is not shown.
    Dispatch([] { throw std::runtime_error("not ours"); });
    EXPECT_EQ(Mouse->Capture(), nullptr);
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{""}));
}

TEST_F(Framework, TypingChangesAtEveryKeystrokeAndMaxLengthLimitsTypingOnly) {
    ActivateForm(form.get());
    QWidget* a = form->A->Widget();
    form->A->SetFocus();
    form->A->SelectAll();
    // The first key replaces the selected "255". The fourth finds three characters in place, so it
    // is refused and runs no change handler.
    QTest::keyClicks(a, "1234");
    EXPECT_EQ(form->A->Text(), "123");
    EXPECT_EQ(form->log, (std::vector<std::string>{"A:1", "A:12", "A:123"}));

    form->A->SetText("123456");  // from code: never cut
    EXPECT_EQ(form->A->Text(), "123456");
    QTest::keyClick(a, Qt::Key_End);
    QTest::keyClick(a, Qt::Key_Backspace);  // shortening an overlong text is still allowed
    EXPECT_EQ(form->A->Text(), "12345");
    // Five characters are still over the limit of 3, so typing stays refused although deleting was
    // allowed.
    QTest::keyClick(a, '9');
    EXPECT_EQ(form->A->Text(), "12345");
}

// Every way a user puts text into a limited field is cut to what fits: Ctrl+V, the context
// menu's paste and a drop; a middle-click paste of the selection goes the same way where the
// platform has a selection.
TEST_F(Framework, MaxLengthHoldsForEveryWayTextComesIn) {
    ActivateForm(form.get());
    auto* a = static_cast<QLineEdit*>(form->A->Widget());
    QGuiApplication::clipboard()->setText("98765");
    const auto empty = [&] {
        // Clearing the text may log a change of its own, so the log is emptied second.
        form->A->SetText("");
        form->log.clear();
    };

    empty();
    form->A->SetFocus();
    QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->A->Text(), "987");

    empty();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), a->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(a, &menuEvent);
    // The menu does not block: sendEvent has returned while the popup is still open, so it can be
    // looked up here.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    // Found by object name, since the visible text depends on the language.
    for (QAction* action : menu->actions())
        if (action->objectName() == "edit-paste") paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(form->A->Text(), "987");
    EXPECT_EQ(form->log, (std::vector<std::string>{"A:987"}));  // a user's edit: the change handler runs

    empty();
    QMimeData dropped;
    dropped.setText("98765");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QObject* target = a;  // straight to the field, as the drag manager delivers it
    target->event(&drop);
    EXPECT_EQ(form->A->Text(), "987");

    form->A->SetText("12");  // one place left, the drop lands at the end
    // Three pixels from the right edge is well behind the two digits, so the drop point is the end
    // of the text. Only the 9 fits: "12" becomes "129".
    QDropEvent atEnd(QPointF(a->width() - 3, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    target->event(&atEnd);
    EXPECT_EQ(form->A->Text(), "129");
}

TEST_F(Framework, KeyPressGetsTheTypedCharacterAndEnterAsThirteen) {
    ActivateForm(form.get());
    form->B->SetFocus();
    QTest::keyClick(form->B->Widget(), 'a');
    QTest::keyClick(form->B->Widget(), Qt::Key_Return);
    QTest::keyClick(form->B->Widget(), Qt::Key_Enter);
    // The key handler runs before the text changes, hence "key:97" ahead of "B:a". Both Enter keys
    // give 13 and leave the text alone.
    EXPECT_EQ(form->log, (std::vector<std::string>{"key:97", "B:a", "key:13", "key:13"}));
}

TEST_F(Framework, TheListReportsOnlyTheUsersChoice) {
    ActivateForm(form.get());
    // A selection from code changes the shown text without calling the change handler; the key
    // press below moves from entry 2 to entry 1 and does call it.
    form->List->SetItemIndex(2);
    EXPECT_TRUE(form->log.empty());
    EXPECT_EQ(form->List->Text(), "drei");
    form->List->SetFocus();
    QTest::keyClick(form->List->Widget(), Qt::Key_Up);
    EXPECT_EQ(form->List->ItemIndex(), 1);
    EXPECT_EQ(form->log, (std::vector<std::string>{"list:zwei"}));
}

TEST_F(Framework, TheSpinnerStepsWithinItsRangeAndWritesItsField) {
    ActivateForm(form.get());
    QWidget* spin = form->Spin->Widget();
    // The spinner is 19 high, so y 3 hits the upper arrow and y 15 the lower one. At 255 the up
    // arrow writes nothing, and no change is logged.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(7, 3));  // up arrow at the maximum
    EXPECT_TRUE(form->log.empty());
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(7, 15));  // down arrow
    EXPECT_EQ(form->A->Text(), "254");
    form->A->SetFocus();
    // Arrow keys in the associated field step the spinner as well: 254 goes to 253, 254 and 255.
    QTest::keyClick(form->A->Widget(), Qt::Key_Down);
    QTest::keyClick(form->A->Widget(), Qt::Key_Up);
    QTest::keyClick(form->A->Widget(), Qt::Key_Up);
    EXPECT_EQ(form->log, (std::vector<std::string>{"A:254", "A:253", "A:254", "A:255"}));
    EXPECT_EQ(spin->focusPolicy(), Qt::NoFocus);
}

TEST_F(Framework, PixelsAreTheSurfaceOrInvalidOutsideAndOverWindowedChildren) {
    const auto px = [&](int x, int y) { return form->Canvas.Pixels[x][y]; };
    EXPECT_EQ(px(5, 80), 0x00563807);      // bare background
    EXPECT_EQ(px(10, 100), 0x00000000);    // the swatch's outline
    EXPECT_EQ(px(25, 115), 0x00FFFFFF);    // its fill
    EXPECT_EQ(px(120, 120), 0x00123456);
    EXPECT_EQ(px(-1, 5), -1);
    // The client area is 300 by 200, so x 300 and y 200 are the first positions outside it.
    EXPECT_EQ(px(300, 5), -1);
    EXPECT_EQ(px(5, 200), -1);
    // A covers x 10 to 69 and y 10 to 28. Hiding B, below, uncovers the form's background in the
    // same way.
    EXPECT_EQ(px(20, 15), -1);  // over the edit field
    form->Swatch->SetBrushColor(0x00FF8040);
    EXPECT_EQ(px(25, 115), 0x00FF8040);
    form->B->SetVisible(false);
    EXPECT_EQ(px(20, 45), 0x00563807);
}

TEST_F(Framework, LabelsDrawOnlyTheirColourOverTheBackground) {
    int ink = 0;
    for (int y = form->Caption->Top(); y < form->Caption->Top() + form->Caption->Height(); ++y)
        for (int x = form->Caption->Left(); x < form->Caption->Left() + form->Caption->Width(); ++x) {
            const TColor c = form->Canvas.Pixels[x][y];
            // Blended edge pixels would fail here: each pixel has to be exactly the font's colour
            // or the form's.
            ASSERT_TRUE(c == 0x00FFD288 || c == 0x00563807) << x << "," << y << ": " << IntToHex(c, 8);
            ink += c == 0x00FFD288;
        }
    // Without a minimum, a label that drew nothing would pass the loop above.
    EXPECT_GT(ink, 20);
}

TEST_F(Framework, MovesGoToTheControlUnderThePointerOrToTheCapturingOne) {
    ActivateForm(form.get());
    QWidget* w = form->ClientWidget();
    // The pad starts at 100,100, so this point is 10,20 within it.
    QTest::mouseMove(w, QPoint(110, 120));
    QTest::mouseMove(w, QPoint(20, 180));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(105, 105));
    // The press gave the pad the capture, so it gets this move although the point lies outside the
    // window: -40 - 100 is -140 and -30 - 100 is -130.
    QMouseEvent drag(QEvent::MouseMove, QPointF(-40, -30), w->mapToGlobal(QPointF(-40, -30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drag);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 180));
    // Same point after the release, with no button held: the capture is over and no control logs
    // the move.
    QMouseEvent after(QEvent::MouseMove, QPointF(-40, -30), w->mapToGlobal(QPointF(-40, -30)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &after);
    EXPECT_EQ(form->log, (std::vector<std::string>{"pad:10,20", "form:20,180", "pad:-140,-130L"}));
}

}  // namespace

namespace {

// The platform's box wraps at spaces only; a word wider than the box may be (a 400-digit code in
// notation 1) is broken where the width runs out, so that every character shows.
TEST(ErrorBox, EveryCharacterOfALongWordShows) {
    const AnsiString code(400, '7');
    const AnsiString text = "'" + code + "' is not a valid integer value.";
    QString shown;
    int labelWidth = 0, widest = 0, boxWidth = 0;
    // Set up before the box opens, because the call below returns only once the box is closed; the
    // timer fires in the box's own event loop.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        labelWidth = label->contentsRect().width();
        boxWidth = box->width();
        for (const QString& line : shown.split(u'\n')) widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        box->accept();
    });
    seams::PlatformMessageBox(text, "Pigmento", seams::MB_ICONERROR);
    // Taking the line breaks out must give back the exact text, so wrapping may insert breaks but
    // not drop or replace a character.
    EXPECT_EQ(shown.split(u'\n').join(QString()), ToQString(text));
    EXPECT_GT(shown.count(u'\n'), 0);
    EXPECT_LE(widest, labelWidth);
    EXPECT_LE(boxWidth, QGuiApplication::primaryScreen()->availableGeometry().width());
}

}  // namespace
