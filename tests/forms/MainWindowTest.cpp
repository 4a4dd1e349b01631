// SPDX-License-Identifier: MIT
// The main window as the entry routine builds it: layout, initial state, tab order, error box, title.
#include "MainWindow.h"

#include "NativeFileNames.h"

#include "codes/IntegerText.h"

#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

// Checks the main window through its public controls, its drawn pixels and simulated keys and
// clicks. The window tests run on the MainWindow fixture, which builds both forms anew and points
// the globals Form1 and Form2 at them, so a test may change a control without undoing it. The
// ErrorBox and Title tests need no form and work on the shared Application, while the Program test
// makes an application and forms of its own and puts the globals back. Fonts and palettes belong
// to the whole process, so a test that sets one restores it before it ends.
struct Placement {
    // The component name as FindComponent looks it up; it also labels a failure.
    const char* name;
    int left, top, width, height;
};

TEST_F(MainWindow, EveryControlStandsWhereTheLayoutPutsIt) {
    EXPECT_EQ(Form1->Caption(), "Pigmento");
    EXPECT_EQ(Form1->ClientWidth(), 540);
    EXPECT_EQ(Form1->ClientHeight(), 386);
    // A TColor holds blue, green, red from the high byte down: 0x00563807 is red 0x07, green 0x38,
    // blue 0x56, or #073856 in HTML order.
    EXPECT_EQ(Form1->Color(), 0x00563807);
    // Places are in client pixels. Each spinner adjoins its field: Edit1 starts at 152 and is 57
    // wide, so UpDown1 starts at 209.
    const Placement table[] = {
        {"Bevel1", 7, 7, 523, 251},    {"Shape1", 8, 280, 97, 76},     {"Image1", 8, 8, 521, 249},
        {"Bevel2", 232, 272, 9, 89},   {"Bevel3", 8, 264, 521, 9},     {"StatusBar1", 0, 367, 540, 19},
        {"Edit1", 152, 280, 57, 19},   {"Edit2", 152, 307, 57, 19},    {"Edit3", 152, 336, 57, 19},
        {"ComboBox1", 248, 280, 161, 21}, {"Edit4", 248, 336, 161, 19}, {"UpDown1", 209, 280, 15, 19},
        {"UpDown2", 209, 307, 15, 19}, {"UpDown3", 209, 336, 15, 19},  {"Button1", 456, 332, 75, 25},
        {"Button2", 456, 280, 75, 25},
    };
    for (const auto& p : table) {
        // The cast gives null both for a missing component and for one that is no control, so the
        // ASSERT must come before the first use of c.
        auto* c = dynamic_cast<TControl*>(Form1->FindComponent(p.name));
        ASSERT_NE(c, nullptr) << p.name;
        // Comparing the four numbers as one vector makes a failure print the whole rectangle, not
        // just the side that differs.
        EXPECT_EQ((std::vector<int>{c->Left(), c->Top(), c->Width(), c->Height()}),
                  (std::vector<int>{p.left, p.top, p.width, p.height}))
            << p.name;
    }
    // Labels size themselves to their text; their places are fixed.
    const std::tuple<TLabel*, int, int, const char*> labels[] = {
        {Form1->Label1, 112, 284, "Rot"},          {Form1->Label2, 112, 310, "Gr\xFCn"}, {Form1->Label3, 112, 339, "Blau"},
        {Form1->Label4, 248, 312, "Farbcode in"}, {Form1->Label5, 312, 312, "HTML"}};
    for (const auto& [label, left, top, caption] : labels) {
        EXPECT_EQ(label->Left(), left);
        EXPECT_EQ(label->Top(), top);
        EXPECT_EQ(label->Caption(), caption);
        EXPECT_EQ(label->Font.Color, 0x00FFD288);
        EXPECT_TRUE(label->Transparent);
    }
}

TEST_F(MainWindow, StartsInTheDescribedState) {
    for (TEdit* e : {Form1->Edit1, Form1->Edit2, Form1->Edit3}) {
        EXPECT_EQ(e->Text(), "255");
        EXPECT_EQ(e->MaxLength(), 3);
    }
    // Position, Min and Max match the range of one colour channel, and without Wrap a step past
    // 255 does not come round to 0.
    for (TUpDown* u : {Form1->UpDown1, Form1->UpDown2, Form1->UpDown3}) {
        EXPECT_EQ(u->Position(), 255);
        EXPECT_EQ(u->Min, 0);
        EXPECT_EQ(u->Max, 255);
        EXPECT_FALSE(u->Wrap);
    }
    EXPECT_EQ(Form1->UpDown2->Associate(), Form1->Edit2);
    EXPECT_EQ(Form1->Edit4->Text(), "");
    EXPECT_EQ(Form1->Shape1->BrushColor(), 0x00FFFFFF);
    EXPECT_EQ(Form1->ComboBox1->Items(),
              (std::vector<AnsiString>{"HTML", "RGB (wissenschaftl.)", "C++ / Delphi", "Microsoft Visual Studio"}));
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(Form1->Button1->Caption(), "Beenden");
    EXPECT_EQ(Form1->Button2->Caption(), "? Info ?");
    // An ASSERT, since the lines below index panels 0 and 1.
    ASSERT_EQ(Form1->StatusBar1->PanelCount(), 2u);
    EXPECT_EQ(Form1->StatusBar1->PanelWidth(0), 150);
    EXPECT_EQ(Form1->StatusBar1->PanelText(0), "");
    EXPECT_EQ(Form1->StatusBar1->PanelText(1), "Spectrum: Alle Farben");
    ASSERT_NE(Form1->Image1->Picture.Graphic(), nullptr);
    // The picture keeps its own 600 x 400 size; Stretch fits it to the 521 x 249 area of Image1.
    EXPECT_EQ(Form1->Image1->Picture.Graphic()->Width(), 600);
    EXPECT_EQ(Form1->Image1->Picture.Graphic()->Height(), 400);
    EXPECT_TRUE(Form1->Image1->Stretch);
    EXPECT_EQ(Form1->Image1->PopupMenu(), Form1->PopupMenu1);
    EXPECT_FALSE(Form2->Showing());
    EXPECT_TRUE(TestSeams::boxes.empty());
}

TEST_F(MainWindow, ThePixelsShowTheDescribedColours) {
    // Reads one pixel in client coordinates, x first. Points covered by a child control with a
    // window of its own give -1 instead of a colour.
    const auto px = [](int x, int y) { return Form1->Canvas.Pixels[x][y]; };
    EXPECT_EQ(px(3, 3), 0x00563807);      // background
    EXPECT_EQ(px(300, 364), 0x00563807);
    EXPECT_EQ(px(8, 280), 0x00000000);    // the swatch's outline
    // The swatch's last pixel: 8 + 97 - 1 = 104 across and 280 + 76 - 1 = 355 down.
    EXPECT_EQ(px(104, 355), 0x00000000);
    EXPECT_EQ(px(50, 320), 0x00FFFFFF);   // and its white fill
    EXPECT_EQ(px(160, 290), -1);          // Edit1 is a window of its own
    EXPECT_EQ(px(10, 370), -1);           // so is the status bar
    // Only pixels in exactly the label's colour count, so smoothed glyph edges are left out. The
    // bound is low because the number depends on the font.
    int ink = 0;
    for (int y = Form1->Label4->Top(); y < Form1->Label4->Top() + Form1->Label4->Height(); ++y)
        for (int x = Form1->Label4->Left(); x < Form1->Label4->Left() + Form1->Label4->Width(); ++x)
            ink += px(x, y) == 0x00FFD288;
    EXPECT_GT(ink, 30);
}

TEST_F(MainWindow, TabRunsThroughTheFieldsAndButtonsAndNeverTheSpinners) {
    // Qt reports a focus widget only while a window of the application is active, and the loop
    // below sends its keys to that widget.
    ActivateForm(Form1);
    Form1->Edit1->SetFocus();
    // The order is not that of the layout: Button1 comes before Button2 although it stands lower.
    // The last entry closes the circle back to Edit1.
    const std::vector<TWinControl*> expected = {Form1->Edit2, Form1->Edit3, Form1->ComboBox1, Form1->Edit4,
                                                Form1->Button1, Form1->Button2, Form1->Edit1};
    for (TWinControl* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next->Widget()) << next->Name();
    }
    EXPECT_EQ(Form1->Edit1->SelText(), "255");  // entering a field selects its text
    for (TUpDown* u : {Form1->UpDown1, Form1->UpDown2, Form1->UpDown3}) EXPECT_EQ(u->Widget()->focusPolicy(), Qt::NoFocus);
}

// The status bar writes in the desktop's general font, as the menus do, not in the window's
// face, and follows the desktop when its font changes.
// A focused button shows its focus: a dotted frame in the text's colour inside its edge.
TEST_F(MainWindow, AFocusedButtonShowsAFrameThatCanBeSeen) {
    ActivateForm(Form1);
    const auto frameInk = [](QWidget* button) {
        const QImage shot = button->grab().toImage();
        const QRgb text = button->palette().color(QPalette::ButtonText).rgb();
        int ink = 0;
        for (int x = 3; x < shot.width() - 3; ++x) ink += shot.pixel(x, 3) == text;
        return ink;
    };
    QWidget* button = Form1->Button1->Widget();
    const int unfocused = frameInk(button);
    Form1->Button1->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_GE(frameInk(button), (button->width() - 8) / 3);
    EXPECT_EQ(unfocused, 0);
}

// The panels' text stays inside their bevels at any desktop font size: the lower edge under
// "Spectrum: Alle Farben" (whose "p" descends) is one unbroken line.
TEST_F(MainWindow, TheStatusTextStaysInsideItsPanel) {
    QWidget* bar = Form1->StatusBar1->Widget();
    const QFont before = QApplication::font();
    for (int pixels : {11, 13, 15, 17, 22}) {
        QFont desktop = before;
        desktop.setPixelSize(pixels);
        QApplication::setFont(desktop);
        QApplication::processEvents();
        const QImage shot = bar->grab().toImage();
        const int edge = shot.height() - 2;  // the bevel's lower, light line
        const QRgb light = shot.pixel(160, edge);
        int broken = 0;
        for (int x = 152; x < shot.width() - 4; ++x) broken += shot.pixel(x, edge) != light;
        EXPECT_EQ(broken, 0) << pixels << " pixels";
        // The text still shows, whole: a font too tall for the panel is drawn smaller, so no
        // tall letter reaches the first row inside the bevel, where its top would be cut.
        int ink = 0, cut = 0;
        for (int y = 3; y < edge; ++y)
            for (int x = 155; x < 260; ++x) {
                const bool dark = qGray(shot.pixel(x, y)) < 100;
                ink += dark;
                cut += dark && y == 3;
            }
        EXPECT_GT(ink, 20) << pixels << " pixels";
        EXPECT_EQ(cut, 0) << pixels << " pixels";
    }
    QApplication::setFont(before);
    QApplication::processEvents();
}

// The status bar writes in the desktop's general font, as the menus do, not in the window's
// face, and follows the desktop when its font changes.
TEST_F(MainWindow, TheStatusBarWritesInTheDesktopsFont) {
    QWidget* bar = Form1->StatusBar1->Widget();
    const QFont before = QApplication::font();
    // The first round keeps the present font and the second switches to a clearly different one,
    // so both the initial state and the change are covered.
    for (const QFont& desktop : {before, QFont(QStringLiteral("DejaVu Serif"), 15)}) {
        QApplication::setFont(desktop);
        QApplication::processEvents();
        // A menu created after the change takes the font the desktop now gives to menus, which
        // serves as the reference.
        QMenu menu;
        EXPECT_EQ(bar->font(), menu.font()) << desktop.toString().toStdString();
        EXPECT_NE(bar->font(), Form1->Edit1->Widget()->font());
    }
    QApplication::setFont(before);
    QApplication::processEvents();
    EXPECT_EQ(bar->font(), before);
}

// The rows fit a comparison of the last byte with the full stop, 0x2E: a higher code gets a stop
// added, as with "/" (0x2F), ":" and "?", while "-" (0x2D), "," and ")" do not. The byte must
// count as unsigned, or the 0xDF in "Wei\xDF" would be negative and get none. Empty text stays
// empty.
TEST(ErrorBox, FullStopRule) {
    const std::pair<AnsiString, AnsiString> table[] = {
        {"Fehler", "Fehler."},   {"Fehler.", "Fehler."}, {"Fehler!", "Fehler!"}, {"(a)", "(a)"},
        {"Wer?", "Wer?."},       {"Wei\xDF", "Wei\xDF."}, {"", ""},             {"Ende:", "Ende:."},
        {"a ", "a "},            {"x-", "x-"},           {"'q'", "'q'"},         {"7", "7."},
        {"a\"", "a\""},          {"a,", "a,"},           {"a/", "a/."},
    };
    for (const auto& [message, shown] : table) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

TEST(ErrorBox, ShowsTheTitleAsCaptionWithTheStopIcon) {
    TestSeams::Reset();
    Application->ShowException(Exception("Kaputt"));
    ASSERT_EQ(TestSeams::boxes.size(), 1u);
    EXPECT_EQ(TestSeams::boxes[0].text, "Kaputt.");
    EXPECT_EQ(TestSeams::boxes[0].caption, "Pigmento");
    EXPECT_EQ(TestSeams::boxes[0].flags, seams::MB_OK | seams::MB_ICONERROR);
}

// The title is the part after the last slash, cut at its first dot, with capitals after the first
// letter lowered: "/usr/lib/PIGMENTO" gives "Pigmento". A lower-case first letter stays, a dot in
// a folder name does not cut, and ".hidden" leaves nothing before its dot.
TEST(Title, ComesFromTheProgramFileName) {
    const std::pair<AnsiString, AnsiString> table[] = {
        {"/opt/pigmento/Pigmento", "Pigmento"}, {"/usr/lib/PIGMENTO", "Pigmento"}, {"/x/pigmento", "pigmento"},
        {"/x/Pig.men.to", "Pig"},               {"/x.y/Farben", "Farben"},         {"/x/\xC4RGER.bin", "\xC4rger"},
        {"Solo", "Solo"},                       {"/x/.hidden", ""},
    };
    for (const auto& [path, title] : table) EXPECT_EQ(TitleFromProgramPath(path), title) << path;
    EXPECT_EQ(Application->Title(), "Pigmento");
    // The file system's names are UTF-8; the title rule works on the program's Windows-1252.
    EXPECT_EQ(TitleFromProgramPath(FileNameFromNative(QString::fromUtf8("/opt/\xC3\x84RGER"))), "\xC4rger");
}

TEST(Program, BeendenEndsTheMessageLoop) {
    // Kept so that later tests get the shared application back once the local one is gone.
    TApplication* const shared = Application;
    bool shownWhenClicked = false;
    bool terminated = false;
    {
        TApplication app;  // a run of its own, as the entry routine makes it
        app.CreateForm(Form1);
        app.CreateForm(Form2);
        // Queued now but run only once app.Run() turns the event loop, so the click meets a
        // running program. The results go into variables that outlive the block.
        QTimer::singleShot(0, [&] {
            shownWhenClicked = Form1->Showing();
            QTest::mouseClick(Form1->Button1->Widget(), Qt::LeftButton);
        });
        // Never hang the suite; and never outlive the run, or it ends some later test's loop.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        // The guard is a local object so that leaving the block cancels it; a static single shot
        // would go on counting.
        guard.start(10000);
        app.Run();
        // Read here because app is destroyed at the end of the block.
        terminated = app.Terminated();
        EXPECT_FALSE(Form1->Showing());
    }
    Application = shared;
    Form1 = nullptr;
    Form2 = nullptr;
    EXPECT_TRUE(shownWhenClicked);
    EXPECT_TRUE(terminated);
}

}  // namespace

namespace {

// The whole interface is German: the toolkit's own texts too, whatever the locale.
TEST_F(MainWindow, TheToolkitsOwnTextsAreGerman) {
    for (TEdit* edit : {Form1->Edit1, Form1->Edit4}) {
        // Qt hands the new menu to the caller, so the unique_ptr has to delete it.
        std::unique_ptr<QMenu> menu(static_cast<QLineEdit*>(edit->Widget())->createStandardContextMenu());
        QStringList texts;
        // Reduces an entry to its bare words by dropping the mnemonic mark and the shortcut after
        // the tab: "&Kopieren\tCtrl+C" becomes "Kopieren". The checks below compare whole entries.
        for (QAction* a : menu->actions()) texts << a->text().remove(u'&').section(u'\t', 0, 0);
        EXPECT_TRUE(texts.contains(QString::fromUtf8("Einf\xC3\xBCgen"))) << texts.join(u',').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Alles ausw\u00E4hlen"))) << texts.join(u',').toStdString();
    }
    EXPECT_EQ(QGuiApplication::desktopFileName(), "pigmento");
}

// Fields take text and background from the desktop's colours for fields, so a dark palette
// never gives light text on a light field.
TEST_F(MainWindow, FieldsFollowTheDesktopPalette) {
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    // Differs from Text on purpose: a field drawn in the window's text colour would show 200
    // instead of 230 and fail.
    dark.setColor(QPalette::WindowText, QColor(200, 200, 200));
    for (const QPalette& palette : {original, dark}) {
        QApplication::setPalette(palette);
        QApplication::processEvents();
        auto* edit = static_cast<QLineEdit*>(Form1->Edit1->Widget());
        edit->setText("888");
        const QImage shot = edit->grab().toImage();
        // Four pixels in from the right edge at mid-height is past the short text and inside the
        // frame, so only the background can be there.
        EXPECT_EQ(shot.pixelColor(shot.width() - 4, shot.height() / 2), palette.color(QPalette::Base));
        // One pixel in exactly the text colour is enough, and the search stops there. It covers
        // the left half, where the text starts, without the two outermost rows at top and bottom.
        bool textSeen = false;
        for (int x = 0; x < shot.width() / 2 && !textSeen; ++x)
            for (int y = 2; y < shot.height() - 2 && !textSeen; ++y)
                textSeen = shot.pixelColor(x, y) == palette.color(QPalette::Text);
        EXPECT_TRUE(textSeen) << palette.color(QPalette::Base).name().toStdString();
    }
    QApplication::setPalette(original);
}

// The status bar is a button-face surface, in the desktop's button-face colour, its text in the
// desktop's button-text colour: light on a dark desktop.
TEST_F(MainWindow, TheStatusBarTakesTheDesktopsButtonFaceAndText) {
    const QPalette original = QApplication::palette();
    QPalette other = original;
    other.setColor(QPalette::Button, QColor(50, 40, 30));
    other.setColor(QPalette::ButtonText, QColor(240, 230, 200));
    for (const QPalette& palette : {original, other}) {
        QApplication::setPalette(palette);
        const QImage shot = Form1->StatusBar1->Widget()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() / 2), palette.color(QPalette::Button));
        // "Spectrum: Alle Farben" in the second panel, its smoothed edges nearer to the text
        // colour or to the face
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        // Counts pixels strictly nearer to the text colour than to the face. In the second palette
        // the two are 190 + 190 + 170 = 550 apart, so a pixel halfway, 275 from each, does not
        // count.
        int text = 0;
        // The first panel is 150 wide, so columns 160 to 259 lie in the second; the rows at the
        // edges are skipped to keep border lines out of the count.
        for (int y = 3; y < shot.height() - 2; ++y)
            for (int x = 160; x < 260; ++x) {
                const QColor c = shot.pixelColor(x, y);
                text += distance(c, palette.color(QPalette::ButtonText)) < distance(c, palette.color(QPalette::Button)) ? 1 : 0;
            }
        EXPECT_GT(text, 20) << palette.color(QPalette::ButtonText).name().toStdString();
    }
    QApplication::setPalette(original);
}

}  // namespace

namespace {

// Every edit field offers the usual context menu, in German, the code field too.
TEST_F(MainWindow, EveryFieldHasTheUsualContextMenu) {
    for (TEdit* edit : {Form1->Edit1, Form1->Edit4}) {
        QWidget* widget = edit->Widget();
        QString seen;
        // Goes through the event a right click causes, so it tests the menu the user really gets,
        // unlike the test that asks the field to create one.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &event);
        // If no menu opened, seen stays empty and the check below fails.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (QAction* a : popup->actions()) seen += a->text().remove(u'&') + u'|';
            // Left open, this popup would still be the active one when the next field is tried.
            popup->close();
        }
        EXPECT_TRUE(seen.contains(QString::fromUtf8("Einf\xC3\xBCgen"))) << edit->Name() << ": " << seen.toStdString();
    }
}

}  // namespace
