// SPDX-License-Identifier: MIT
// Channel fields, the notation list and the code field, pressed and typed as a user does.
#include "MainWindow.h"

#include "codes/IntegerText.h"
#include "codes/Notation.h"

namespace {

// Drives the channel fields, spinners, notation list and code field with key and mouse events,
// then compares texts, swatch colour and the boxes recorded in TestSeams. A changed channel field
// runs its handler, which reads the channels and rewrites swatch and code; Enter in the code field
// goes the other way and fills the channel fields, whose own handlers then run. Recorded boxes add
// up within a test, so a test whose preparation may bring one calls Reset before the part it
// counts. Channels activates Form1 in SetUp, while the tests on MainWindow and CodeEntry do it
// themselves.
class Channels : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        ActivateForm(Form1);
    }
    // Records the text each run of a field's change handler sees.
    std::vector<AnsiString>& Watch(TEdit* edit) {
        // References to a std::map's values stay valid when other keys are added, so the lambda
        // and the caller can both keep this one while further fields are watched.
        auto& runs = watched_[edit];
        auto original = edit->OnChange;
        edit->OnChange = [&runs, edit, original](TObject* s) {
            // Recorded before the original handler runs, so a run counts even if that handler
            // fails on a bad field.
            runs.push_back(edit->Text());
            original(s);
        };
        return runs;
    }
    std::vector<AnsiString> Fields() const { return {Form1->Edit1->Text(), Form1->Edit2->Text(), Form1->Edit3->Text()}; }

private:
    std::map<TEdit*, std::vector<AnsiString>> watched_;
};

TEST_F(Channels, TypingOverAFieldRecolours) {
    auto& runs = Watch(Form1->Edit1);
    TypeOver(Form1->Edit1, "128");
    // One run for each key and none with an empty text: the first key replaces the selected 255
    // directly.
    EXPECT_EQ(runs, (std::vector<AnsiString>{"1", "12", "128"}));
    EXPECT_EQ(Form1->Shape1->BrushColor(), RGB(128, 255, 255));
    EXPECT_EQ(Form1->Edit4->Text(), "#80FFFF");
    EXPECT_TRUE(TestSeams::boxes.empty());
}

TEST_F(Channels, AnEmptyFieldIsSilentUntilAnotherFieldChanges) {
    Form1->Edit2->SetFocus();
    Form1->Edit2->SelectAll();
    QTest::keyClick(Form1->Edit2->Widget(), Qt::Key_Delete);
    EXPECT_EQ(Form1->Edit2->Text(), "");
    EXPECT_TRUE(TestSeams::boxes.empty());
    const TColor before = Form1->Shape1->BrushColor();
    const AnsiString code = Form1->Edit4->Text();

    TypeOver(Form1->Edit1, "7");
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"'' is not a valid integer value."}));
    // Red is already stored when the empty green field stops the handler, so RedValue is 7 while
    // swatch and code keep their earlier state.
    EXPECT_EQ(RedValue, 7);
    EXPECT_EQ(Form1->Shape1->BrushColor(), before);
    EXPECT_EQ(Form1->Edit4->Text(), code);
}

TEST_F(Channels, FieldsCountModulo256AndKeepTheirText) {
    // The expected reds are the typed numbers modulo 256: 300 - 256 = 44, 999 - 3 * 256 = 231, and
    // -1 wraps to 255. "$FF" is read as hexadecimal, and "012" as decimal 12, not octal.
    const std::pair<const char*, int> table[] = {{"300", 44}, {"256", 0}, {"999", 231}, {"-1", 255}, {"$FF", 255}, {"012", 12}};
    Form1->Edit2->SetText("0");
    Form1->Edit3->SetText("0");
    for (const auto& [text, red] : table) {
        TypeOver(Form1->Edit1, text);
        EXPECT_EQ(Form1->Edit1->Text(), text);
        EXPECT_EQ(Form1->Shape1->BrushColor(), RGB(red, 0, 0)) << text;
        // Typing into the field does not move the spinner's own position.
        EXPECT_EQ(Form1->UpDown1->Position(), 255);
    }
    TypeOver(Form1->Edit1, "300");
    // The variable keeps the full 300; only the colour and the code are reduced, to 44 = 2C.
    EXPECT_EQ(RedValue, 300);
    EXPECT_EQ(Form1->Edit4->Text(), "#2C0000");
    // On the way to "-1" and "$FF" the field held a lone sign and a lone prefix.
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"'-' is not a valid integer value.", "'$' is not a valid integer value."}));
}

TEST_F(Channels, SpinnersStepTheirFieldAndStopAtTheEnds) {
    auto& runs = Watch(Form1->Edit1);
    QWidget* up = Form1->UpDown1->Widget();
    QTest::mouseClick(up, Qt::LeftButton, {}, QPoint(7, 3));
    // The upper arrow at 255 is already at its limit, so the text stays equal and no handler runs.
    EXPECT_TRUE(runs.empty());
    QTest::mouseClick(up, Qt::LeftButton, {}, QPoint(7, 15));
    EXPECT_EQ(Form1->Edit1->Text(), "254");
    EXPECT_EQ(Form1->Shape1->BrushColor(), RGB(254, 255, 255));
    Form1->Edit3->SetFocus();
    QTest::keyClick(Form1->Edit3->Widget(), Qt::Key_Down);
    QTest::keyClick(Form1->Edit3->Widget(), Qt::Key_Down);
    EXPECT_EQ(Form1->Edit3->Text(), "253");
    EXPECT_EQ(Form1->Edit4->Text(), "#FEFFFD");
    EXPECT_EQ(runs, (std::vector<AnsiString>{"254"}));
}

// As the platform's control does, an arrow and the Up and Down keys step from the value the field
// shows, however it got there (typed, entered as a code, picked), clamped to 0..255; a text that
// is no decimal number steps from the spinner's own position.
TEST_F(Channels, AnArrowStepsFromTheValueTheFieldShows) {
    QWidget* arrows = Form1->UpDown1->Widget();
    const QPoint up(7, 3), down(7, 15);
    const struct {
        const char* shown;
        QPoint arrow;
        const char* after;
    } rows[] = {
        {"100", down, "99"}, {"100", up, "101"}, {"0", down, "0"},    {"300", up, "255"},
        {"300", down, "254"}, {"-7", up, "1"},   {"$FF", down, "254"}, {"", up, "255"},
    };
    for (const auto& r : rows) {
        Form1->UpDown1->SetPosition(255);
        Form1->Edit1->SetText(r.shown);
        QTest::mouseClick(arrows, Qt::LeftButton, {}, r.arrow);
        EXPECT_EQ(Form1->Edit1->Text(), r.after) << r.shown << (r.arrow == up ? " up" : " down");
    }
    // After a code: #336699 puts 51 in Rot, and the up arrow makes it 52, not 256's 255.
    Form1->Edit4->SetText("#336699");
    QTest::keyClick(Form1->Edit4->Widget(), Qt::Key_Return);
    ASSERT_EQ(Form1->Edit1->Text(), "51");
    QTest::mouseClick(arrows, Qt::LeftButton, {}, up);
    EXPECT_EQ(Form1->Edit1->Text(), "52");
    Form1->Edit1->SetFocus();
    QTest::keyClick(Form1->Edit1->Widget(), Qt::Key_Up);
    EXPECT_EQ(Form1->Edit1->Text(), "53");
    TestSeams::Reset();
}

// A click on an arrow gives the field the keyboard first, its whole text selected, as the
// platform's control does: what the user types next goes to the field, not to the button that
// had the focus.
TEST_F(Channels, AClickOnAnArrowGivesItsFieldTheKeyboard) {
    Form1->Button2->SetFocus();
    QTest::mousePress(Form1->UpDown2->Widget(), Qt::LeftButton, {}, QPoint(7, 15));
    EXPECT_TRUE(Form1->Edit2->Widget()->hasFocus());
    QTest::mouseRelease(Form1->UpDown2->Widget(), Qt::LeftButton, {}, QPoint(7, 15));
    EXPECT_EQ(Form1->Edit2->Text(), "254");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // the next key goes where the keyboard now is
    EXPECT_EQ(Form1->Edit2->Text(), "255");
}

// An arrow held down repeats its step after the platform's delay, and stops at the limit.
TEST_F(Channels, AHeldArrowRepeatsAndStopsAtItsLimit) {
    QWidget* up = Form1->UpDown1->Widget();
    QTest::mousePress(up, Qt::LeftButton, {}, QPoint(7, 15));  // the lower arrow, from 255
    QTest::qWait(1500);
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(7, 15));
    const int held = StrToInt(Form1->Edit1->Text());
    EXPECT_LT(held, 254);  // more than the one step of a click
    QTest::qWait(300);
    EXPECT_EQ(StrToInt(Form1->Edit1->Text()), held);  // released: no more steps

    // Text typed into a field leaves the spinner's position alone, so position and text are both
    // brought to 2. Two steps then reach 0, and the rest of the hold must not go below it.
    Form1->UpDown1->SetPosition(2);
    Form1->Edit1->SetText("2");
    QTest::mousePress(up, Qt::LeftButton, {}, QPoint(7, 15));
    QTest::qWait(1500);
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(7, 15));
    EXPECT_EQ(Form1->Edit1->Text(), "0");
}

// A box that comes up during a spinner's press ends the press: the release goes to the box, so
// the arrow must not go on stepping while the user reads it, nor afterwards.
TEST_F(Channels, AClickThatBringsABoxStepsOnceAndBringsOneBox) {
    Form1->Edit2->SetText("");
    // Drops whatever emptying the field has recorded, so that the counts below start with the
    // press.
    TestSeams::Reset();
    TestSeams::boxLoopMs = 1200;  // longer than the repeat's delay
    QWidget* up = Form1->UpDown1->Widget();
    QTest::mousePress(up, Qt::LeftButton, {}, QPoint(7, 15));
    QTest::qWait(1200);
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"'' is not a valid integer value."}));
    EXPECT_EQ(Form1->Edit1->Text(), "254");
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(7, 15));

    // The next click is a click again: one step, one box.
    QTest::mouseClick(up, Qt::LeftButton, {}, QPoint(7, 15));
    QTest::qWait(800);
    EXPECT_EQ(TestSeams::boxes.size(), 2u);
    EXPECT_EQ(Form1->Edit1->Text(), "253");
}

TEST_F(Channels, AnEqualTextStartsNoHandler) {
    auto& runs = Watch(Form1->Edit1);
    Form1->Edit1->SetText("255");
    EXPECT_TRUE(runs.empty());
    // The code field is still empty because it is a change handler that fills it, and none has
    // run.
    EXPECT_EQ(Form1->Edit4->Text(), "");
}

TEST_F(Channels, ChoosingANotationRewritesTheCodeAndFocusesIt) {
    const std::pair<const char*, const char*> white[] = {
        {"RGB (wissenschaftl.)", "16777215"}, {"C++ / Delphi", "clWhite"}, {"Microsoft Visual Studio", "&H00FFFFFF&"}};
    for (const auto& [label, code] : white) {
        // The handler moves the focus to the code field, so each pass gives it back to the list
        // first.
        Form1->ComboBox1->SetFocus();
        QTest::keyClick(Form1->ComboBox1->Widget(), Qt::Key_Down);
        EXPECT_EQ(Form1->Label5->Caption(), label);
        EXPECT_EQ(Form1->Edit4->Text(), code);
        EXPECT_TRUE(Form1->Edit4->Focused());
        EXPECT_EQ(Form1->Edit4->SelText(), code);
    }
    // 18, 52 and 86 are 12, 34 and 56 in hexadecimal. The C++ / Delphi notation writes blue first,
    // giving 0x00563412, and HTML writes red first, giving #123456.
    Form1->Edit1->SetText("18");
    Form1->Edit2->SetText("52");
    Form1->Edit3->SetText("86");
    Form1->ComboBox1->SetFocus();
    QTest::keyClick(Form1->ComboBox1->Widget(), Qt::Key_Up);
    EXPECT_EQ(Form1->Edit4->Text(), "0x00563412");
    QTest::keyClick(Form1->ComboBox1->Widget(), Qt::Key_Up);
    QTest::keyClick(Form1->ComboBox1->Widget(), Qt::Key_Up);
    EXPECT_EQ(Form1->Label5->Caption(), "HTML");
    EXPECT_EQ(Form1->Edit4->Text(), "#123456");
}

// --- code entry -----------------------------------------------------------------------------

struct EntryRow {
    NotationIndex notation;
    const char* text;
    TColor swatch;
    std::vector<AnsiString> fields;
    const char* code;  // Edit4 afterwards
    std::vector<AnsiString> messages;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in EntryRow's namespace.
// Failures then name the notation and the typed text.
void PrintTo(const EntryRow& r, std::ostream* os) { *os << r.notation << " '" << r.text << "'"; }

class CodeEntry : public MainWindow, public ::testing::WithParamInterface<EntryRow> {};

const std::vector<AnsiString> kWhite = {"255", "255", "255"};

TEST_P(CodeEntry, EnterReadsTheCodeInTheChosenNotation) {
    const EntryRow& r = GetParam();
    ActivateForm(Form1);
    Form1->ComboBox1->SetItemIndex(r.notation);
    TypeOver(Form1->Edit4, r.text);
    EXPECT_EQ(Form1->Shape1->BrushColor(), 0x00FFFFFF) << "before Enter nothing but the text changes";
    Enter(Form1->Edit4);
    // Compared as eight hexadecimal digits, so a failure shows the colour bytes readably.
    EXPECT_EQ(IntToHex(Form1->Shape1->BrushColor(), 8), IntToHex(r.swatch, 8));
    EXPECT_EQ((std::vector<AnsiString>{Form1->Edit1->Text(), Form1->Edit2->Text(), Form1->Edit3->Text()}), r.fields);
    EXPECT_EQ(Form1->Edit4->Text(), r.code);
    EXPECT_EQ(TestSeams::Texts(), r.messages);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CodeEntry, ::testing::Values(
    EntryRow{nHTML, "#ff8000", RGB(255, 128, 0), {"255", "128", "0"}, "#FF8000", {}},
    EntryRow{nHTML, "#GGHHII", clWhite, kWhite, "#GGHHII", {}},
    EntryRow{nHTML, "#ffffff", clWhite, kWhite, "#ffffff", {}},
    EntryRow{nRGB, "65280", RGB(0, 255, 0), {"0", "255", "0"}, "65280", {}},
    EntryRow{nRGB, "clRed", clRed, {"255", "0", "0"}, "255", {}},
    EntryRow{nRGB, "abc", clWhite, kWhite, "abc", {"'abc' is not a valid integer value."}},
    EntryRow{nCpp, "clBtnFace", RGB(15, 0, 0), {"15", "0", "0"}, "0x0000000F", {}},
    EntryRow{nCpp, "clXyz", clWhite, kWhite, "clXyz", {}},
    EntryRow{nCpp, "0x00FF0000", RGB(0, 0, 255), {"0", "0", "255"}, "clBlue", {}},
    EntryRow{nCpp, "0x00GG0000", clWhite, kWhite, "0x00GG0000", {"'0x00GG0000' is not a valid integer value."}},
    EntryRow{nCpp, "255", clRed, kWhite, "255", {}},
    EntryRow{nCpp, "Clred", clRed, kWhite, "Clred", {}},
    EntryRow{nCpp, "12345678901", clWhite, kWhite, "12345678901", {}},
    EntryRow{nVS, "&H0000FF00&", RGB(0, 255, 0), {"0", "255", "0"}, "&H0000FF00&", {}},
    EntryRow{nVS, "&Hxyz", clWhite, kWhite, "&Hxyz", {}}));

// Only the carriage return acts: Enter, keypad Enter and Ctrl+M type it; Ctrl+Enter and Ctrl+J
// type a line feed, which does nothing and leaves the text as it was.
TEST_F(MainWindow, OnlyTheCarriageReturnActsInTheCodeField) {
    struct Row {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool acts;
    };
    const Row rows[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true},     {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Ctrl+M", Qt::Key_M, Qt::ControlModifier, true},    {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, false},
        {"Ctrl+J", Qt::Key_J, Qt::ControlModifier, false},   {"Tab", Qt::Key_Tab, Qt::NoModifier, false},
    };
    ActivateForm(Form1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        // A row that acts leaves 255, 128, 0 behind, so each row starts again from white. Green
        // then tells whether the code was read: 80 is 128.
        Form1->Edit1->SetText("255");
        Form1->Edit2->SetText("255");
        Form1->Edit3->SetText("255");
        TypeOver(Form1->Edit4, "#ff8000");
        QTest::keyClick(Form1->Edit4->Widget(), r.key, r.mods);
        EXPECT_EQ(Form1->Edit2->Text(), r.acts ? "128" : "255");
        if (!r.acts && r.key != Qt::Key_Tab) {
            EXPECT_EQ(Form1->Edit4->Text(), "#ff8000");
        }
    }
    EXPECT_TRUE(TestSeams::boxes.empty());
}

TEST_F(MainWindow, AnErrorInANestedChangeHandlerIsShownAtOnceAndEntryGoesOn) {
    ActivateForm(Form1);
    Form1->Edit3->SetText("abc");  // its own handler already complains once
    TestSeams::Reset();
    Form1->ComboBox1->SetItemIndex(nRGB);
    TypeOver(Form1->Edit4, "65280");
    Enter(Form1->Edit4);
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"'abc' is not a valid integer value."}));
    EXPECT_EQ(Form1->Edit1->Text(), "0");
    EXPECT_EQ(Form1->Edit3->Text(), "0");
    EXPECT_EQ(Form1->Shape1->BrushColor(), RGB(0, 255, 0));
    EXPECT_EQ(Form1->Edit4->Text(), "65280");
}

}  // namespace
