// SPDX-License-Identifier: MIT
// The window font: every label's size from the bitmap face, text drawn letter by letter, the
// layout scaling with the text height, and the stand-in face when the face file is missing.
#include "MainWindow.h"

#include "QtText.h"
#include "WindowFont.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>

#include <cmath>

namespace {

class WindowFont : public MainWindow {};

struct LabelSize {
    const char* name;
    int width, height;
};

TEST_F(WindowFont, EveryLabelOfBothWindowsHasItsTextsSize) {
    ASSERT_TRUE(window_font::FaceInUse()) << "the face file is missing: " << window_font::kFaceFile;
    const LabelSize mainLabels[] = {
        {"Label1", 17, 13}, {"Label2", 23, 13}, {"Label3", 21, 13}, {"Label4", 56, 13}, {"Label5", 30, 13},
    };
    for (const auto& l : mainLabels) {
        auto* label = dynamic_cast<TLabel*>(Form1->FindComponent(l.name));
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ((std::pair{label->Width(), label->Height()}), (std::pair{l.width, l.height})) << "Form1." << l.name;
    }
    const LabelSize infoLabels[] = {
        {"Label1", 0, 20}, {"Label2", 38, 13}, {"Label3", 28, 13}, {"Label4", 15, 13},
        // The divider's 115 hyphens: this face draws its 12-point hyphen 5 pixels wide (3 in the
        // face the layout was drawn with); the line still ends where the layout's did.
        {"Label5", 0, 13}, {"Label6", 345, 20}, {"Label7", 345, 25},
    };
    for (const auto& l : infoLabels) {
        auto* label = dynamic_cast<TLabel*>(Form2->FindComponent(l.name));
        ASSERT_NE(label, nullptr) << l.name;
        if (l.width != 0) {
            EXPECT_EQ(label->Width(), l.width) << "Form2." << l.name;
        }
        EXPECT_EQ(label->Height(), l.height) << "Form2." << l.name;
    }
}


// "TM" stays two letters: the face has a ligature that would turn "HTML" into "H\u2122L".
TEST_F(WindowFont, HtmlIsDrawnLetterByLetterInTheListAndTheLabel) {
    ASSERT_TRUE(window_font::FaceInUse());
    auto* list = qobject_cast<QComboBox*>(Form1->ComboBox1->Widget());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(QFontInfo(list->font()).family(), "MS Sans Serif");
    const QFontMetrics m(list->font());
    int letters = 0;
    for (QChar c : QStringLiteral("HTML")) letters += m.horizontalAdvance(c);
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("HTML")), letters);
    EXPECT_EQ(Form1->Label5->Width(), window_font::TextSize(Form1->Label4->Font, "H").width() +
                                          window_font::TextSize(Form1->Label4->Font, "TML").width());
}

class SizedForm : public TForm {
public:
    TShape* Box = nullptr;
    TLabel* Text = nullptr;
    explicit SizedForm(const char* points) {
        const FormDescription d = {
            "TSizedForm", "SizedForm",
            {{"ClientWidth", "260"}, {"ClientHeight", "130"}, {"Font.Name", "MS Sans Serif"}, {"Font.Size", points}},
            {
                {"TShape", "Box", {{"Left", "13"}, {"Top", "26"}, {"Width", "39"}, {"Height", "65"}}, {}},
                {"TLabel", "Text", {{"Left", "130"}, {"Top", "13"}, {"Caption", "Rot"}, {"Font.Size", points}}, {}},
            }};
        Load(d, {}, {{"Box", BindField(Box)}, {"Text", BindField(Text)}});
    }
};

// The layout is drawn for a text height of 13; at any other height every position and size scales.
TEST_F(WindowFont, TheLayoutScalesWithTheTextHeight) {
    struct Case {
        const char* points;
        int textHeight;
    };
    for (const Case c : {Case{"8", 13}, Case{"10", 16}, Case{"12", 20}}) {
        SizedForm form(c.points);
        ASSERT_EQ(form.Text->Height(), c.textHeight) << c.points;
        const double scale = c.textHeight / 13.0;
        auto scaled = [&](int v) { return static_cast<int>(std::lround(v * scale)); };
        EXPECT_EQ((std::vector<int>{form.ClientWidth(), form.ClientHeight(), form.Box->Left(), form.Box->Top(), form.Box->Width(),
                                    form.Box->Height(), form.Text->Left(), form.Text->Top()}),
                  (std::vector<int>{scaled(260), scaled(130), scaled(13), scaled(26), scaled(39), scaled(65), scaled(130), scaled(13)}))
            << c.points << " points";
    }
}

// Without the face file a scalable stand-in takes over; the layout scales with its text height
// and no label runs into the next one.
TEST_F(WindowFont, WithoutTheFaceFileTheStandInKeepsTheLayoutApart) {
    struct Restore {
        ~Restore() { window_font::UseFaceFile(window_font::kFaceFile); }
    } restore;
    ASSERT_FALSE(window_font::UseFaceFile("/nonexistent/ms_sans_serif.ttf"));
    ASSERT_FALSE(window_font::FaceInUse());
    TForm1 main;
    EXPECT_NE(QFontInfo(main.Edit1->Widget()->font()).family(), "MS Sans Serif");
    EXPECT_EQ(main.Label1->Height(), window_font::TextHeight(main.Font));
    EXPECT_LT(main.Label4->Left() + main.Label4->Width(), main.Label5->Left());
    for (TLabel* l : {main.Label1, main.Label2, main.Label3})
        EXPECT_LT(l->Left() + l->Width(), main.Edit1->Left()) << l->Caption();
    EXPECT_LE(main.Label5->Left() + main.Label5->Width(), main.ComboBox1->Left() + main.ComboBox1->Width());
}

}  // namespace
