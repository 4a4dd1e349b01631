// SPDX-License-Identifier: MIT
#include "Journey.h"

#include "NativeFileNames.h"
#include "QtText.h"
#include "support/BrokenPictures.h"
#include "Unit1.h"
#include "Unit2.h"

#include "codes/ColorText.h"
#include "codes/IntegerText.h"
#include "codes/Notation.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <functional>
#include <optional>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <sstream>

namespace {

// What users type and paste into the channel fields, as Windows-1252 text.
const char* const kFieldTexts[] = {"0",   "7",   "128",         "255", "256", "300", "-1",  "+12", "$FF",
                                   "$1g", "abc", "",            "1 2", "99999999999", "\xFC", "12a", "-", "$"};
// What they type into the code field, in any notation.
const char* const kCodeTexts[] = {"#FF8000",    "#ff8000", "#12345",      "16711680",    "255",      "-5",
                                  "clRed",      "clBtnFace", "clFoo",     "0x000000FF",  "0x0000ZZFF", "&H0000FF00&",
                                  "&H00FF",     "abc",     "",            "#GGGGGG",     "4294967295", "0x80000005"};

// The picture files the open dialog offers: good, broken and hostile ones, and a folder named
// like a picture.
struct PictureChoice {
    // Name within PictureFolder(); AnswerPictureDialog joins the two into the path it types.
    const char* name;
};
// Steps store an index into this list, so adding, removing or reordering entries changes which
// files an existing seed picks.
const PictureChoice kPictures[] = {{"gut.jpg"},    {"cmyk.jpg"},  {"kurz.jpg"}, {"huffman.jpg"}, {"offset.ico"},
                                   {"leer.bmp"},  {"ordner.jpg"}, {"bild.bmp"}, {"fehlt.jpg"}};

// Read as binary so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const QString& PictureFolder() {
    // Runs at the first call only; later calls return the same path without writing the files
    // again.
    static const QString folder = [] {
        const QString f = QString::fromStdString(::testing::TempDir()) + "journey-pictures";
        const std::string dir = f.toStdString() + "/";
        WriteMixedPictureFolder(f.toStdString(), ReadAll(SPECTREN_DIR "/rgb.jpg"));
        QImage bmp(17, 9, QImage::Format_RGB888);
        bmp.fill(QColor(10, 200, 30));
        bmp.save(QString::fromStdString(dir + "bild.bmp"), "BMP");
        return f;
    }();
    return folder;
}

// --- generating ---------------------------------------------------------------------------

class Generator {
public:
    // One seed gives one journey. The engine's sequence is fixed by the C++ standard, and Below()
    // reduces it by a plain remainder, where the library's distributions may differ between
    // platforms. Each draw uses up one number, so an added draw changes everything that follows
    // it.
    explicit Generator(std::uint64_t seed) : random_(seed) {}
    // Gives 0 to n - 1. n must be above zero, as it is the divisor.
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: Between(1, 3) is 1 + Below(3), so 1, 2 or 3.
    int Between(int low, int high) { return low + Below(high - low + 1); }

    // Picks an action by weight, then draws the numbers that action needs. Their order in `a` is
    // an agreement with Runner::Step and Describe, which read them by position.
    JourneyStep Next() {
        // Weights: what users do most, typing and dragging, comes most often.
        static const std::pair<Action, int> kinds[] = {
            {Action::Type, 16},        {Action::Paste, 5}, {Action::EnterCode, 12}, {Action::Notation, 6},
            {Action::SpinnerClick, 10}, {Action::SpinnerHold, 3}, {Action::Drag, 18}, {Action::Hover, 5},
            {Action::MenuEntry, 8},    {Action::Info, 7},
        };
        // The weights add up to 90, so an action of weight 18 comes in about one step out of five.
        int total = 0;
        for (const auto& k : kinds) total += k.second;
        int pick = Below(total);
        Action action = Action::Type;
        // Walks through the weights, taking each off the pick until it falls inside one. A pick of
        // 20 is not below 16, leaves 4, and 4 is below 5: Paste.
        for (const auto& k : kinds) {
            if (pick < k.second) {
                action = k.first;
                break;
            }
            pick -= k.second;
        }
        JourneyStep s{action, {}};
        switch (action) {
            case Action::Type:
            // Field 4 is the code field, so channel texts land there as well. The values inside
            // braces are drawn from left to right, which keeps the sequence the same with every
            // compiler.
            case Action::Paste: s.a = {Between(1, 4), Below(std::size(kFieldTexts))}; break;
            case Action::EnterCode: s.a = {Below(kNotations), Below(std::size(kCodeTexts)), Below(2)}; break;
            case Action::Notation: s.a = {Below(kNotations)}; break;
            case Action::SpinnerClick: s.a = {Between(1, 3), Below(2)}; break;
            // The last number is how long the button stays down, in milliseconds.
            case Action::SpinnerHold: s.a = {Between(1, 3), Below(2), Between(100, 900)}; break;
            case Action::Drag: {
                // The press falls inside the window, while the moves below range from -80 to 620
                // across and may leave it, as a pick from elsewhere on the screen does.
                s.a = {Between(8, 528), Between(8, 256)};
                // One to eight points follow the start, so `a` holds 4 to 18 numbers, and an even
                // count.
                const int moves = Between(1, 8);
                for (int i = 0; i < moves; ++i) {
                    s.a.push_back(Between(-80, 620));
                    s.a.push_back(Between(-80, 460));
                }
                break;
            }
            case Action::Hover: s.a = {Between(8, 528), Between(8, 256)}; break;
            // The open-picture entry is the highest index drawn. A picture and an answer are drawn
            // for the other entries too, where Step ignores them.
            case Action::MenuEntry: s.a = {Below(kOpenPictureEntry + 1), Below(static_cast<int>(std::size(kPictures))), Below(3)}; break;
            // The two coordinates matter only when the window is moved, but are drawn for each
            // kind of info step.
            case Action::Info: s.a = {Below(kInfoSteps), Between(0, 900), Between(0, 700)}; break;
        }
        return s;
    }

private:
    std::mt19937_64 random_;
};

const char* Name(Action a) {
    switch (a) {
        case Action::Type: return "type";
        case Action::Paste: return "paste";
        case Action::EnterCode: return "enter-code";
        case Action::Notation: return "notation";
        case Action::SpinnerClick: return "spinner-click";
        case Action::SpinnerHold: return "spinner-hold";
        case Action::Drag: return "drag";
        case Action::Hover: return "hover";
        case Action::MenuEntry: return "menu";
        case Action::Info: return "info";
    }
    // Reached only by a value outside the enumeration, since each named action returns above.
    return "?";
}

// --- running ------------------------------------------------------------------------------

TEdit* Field(int n) {
    // 1 to 3 are the channel fields; any other number gives the code field.
    switch (n) {
        case 1: return Form1->Edit1;
        case 2: return Form1->Edit2;
        case 3: return Form1->Edit3;
        default: return Form1->Edit4;
    }
}

TUpDown* Spinner(int n) { return n == 1 ? Form1->UpDown1 : n == 2 ? Form1->UpDown2 : Form1->UpDown3; }

// Whatever StrToInt accepts counts as a number here. Its exception becomes an empty result, so
// Check can leave out the colour rule while a field holds something else.
std::optional<int> Parsed(const AnsiString& text) {
    try {
        return StrToInt(text);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// Typed key by key; a letter outside ASCII arrives as its text, as a keyboard layout sends it.
void TypeText(QWidget* w, const AnsiString& text) {
    for (QChar c : ToQString(text)) {
        // QTest's character version of keyClick is meant for ASCII. The byte \xFC becomes a single
        // character above that range and takes the path below.
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, static_cast<char>(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Runs `then` once `ready` returns a widget, polling while modal loops run; gives up after a while.
void WhenReady(QObject* scope, std::function<QWidget*()> ready, std::function<void(QWidget*)> then) {
    // The timer belongs to `scope` and is deleted with it, so a wait cannot reach beyond its step.
    auto* poll = new QTimer(scope);
    // Shared because the lambda outlives this call, and a plain copy inside it could not be
    // counted up.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, ready, then] {
        if (QWidget* w = ready()) {
            // Stopped first: `then` may open an event loop of its own, in which a running timer
            // would call it a second time.
            poll->stop();
            then(w);
        } else if (++*tries > 300) {
            // After 300 fruitless tries at 10 ms, about three seconds, the wait ends without
            // calling `then`.
            poll->stop();
        }
    });
    poll->start(10);
}

// Holds a new main window and info window for one journey, turns steps into input events and
// checks the program's rules after each. It sets the globals Form1 and Form2 and the shared
// recorders, so two runners must not exist at the same time.
class Runner {
public:
    explicit Runner(int boxLoopMs) {
        // Has to come before the next line, since Reset sets the loop time back to 0.
        TestSeams::Reset();
        TestSeams::boxLoopMs = boxLoopMs;
        seams::ProgramPath = [] { return FileNameFromNative(QStringLiteral(SPECTREN_DIR "/../Pigmento")); };
        // These globals outlive the windows. Setting them anew gives a repeated journey the same
        // start, which shrinking depends on.
        RedValue = GreenValue = BlueValue = 0;
        form1_ = std::make_unique<TForm1>();
        form2_ = std::make_unique<TForm2>();
        // The helpers, Step and Check reach the windows through these globals; the unique pointers
        // keep the ownership.
        Form1 = form1_.get();
        Form2 = form2_.get();
        Form2->SetOwnerForm(Form1);
        ActivateForm(Form1);
        Form1->MoveTo(100, 200);
        QApplication::processEvents();
        // Creates the picture files ahead of the first step, so that writing them does not fall
        // into a step.
        PictureFolder();
    }
    ~Runner() {
        // The capture must not outlast the control that holds it.
        Mouse->ReleaseCapture();
        // Cleared before the windows go, so that code running during their destruction finds null
        // rather than a window half gone.
        Form1 = nullptr;
        Form2 = nullptr;
        // The info window goes first, because the main window is its owner form.
        form2_.reset();
        form1_.reset();
        QApplication::processEvents();
        // Puts back the ordinary program path, which the constructor had replaced, for the tests
        // that follow.
        InstallTestSeams();
        TestSeams::Reset();
    }

    // Runs one step; the rules are checked afterwards. An empty text when all held.
    std::string Step(const JourneyStep& s) {
        // Boxes pile up over the whole journey; those of this step start at this index.
        const std::size_t boxesBefore = TestSeams::boxes.size();
        const std::vector<AnsiString> fieldsBefore = Fields();
        int maxBoxes = 0;
        // Set by steps after which the code field must spell the swatch's colour; elsewhere the
        // field may hold whatever was typed.
        bool codeFollowsSwatch = false;
        QObject scope;  // whatever waits for a menu or a dialog goes with the step
        // A step that does not end is a fault of its own: note it and close what holds it.
        bool stuck = false;
        auto* watchdog = new QTimer(&scope);
        // The timer repeats, so several nested windows are closed one after the other, each firing
        // taking at most one popup and one modal window.
        QObject::connect(watchdog, &QTimer::timeout, [&stuck] {
            stuck = true;
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        watchdog->start(20000);
        const auto& a = s.a;
        switch (s.action) {
            case Action::Type: {
                const AnsiString text = kFieldTexts[a[1]];
                TEdit* edit = Field(a[0]);
                edit->SetFocus();
                edit->SelectAll();
                // An empty entry in the list stands for clearing the field: everything is
                // selected, then deleted with one key.
                if (text.empty()) QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
                else TypeText(edit->Widget(), text);
                // Each key may bring its own box, with one to spare: "abc" allows up to four.
                maxBoxes = static_cast<int>(text.size()) + 1;
                break;
            }
            case Action::Paste: {
                TEdit* edit = Field(a[0]);
                QGuiApplication::clipboard()->setText(ToQString(kFieldTexts[a[1]]));
                edit->SetFocus();
                edit->SelectAll();
                QTest::keyClick(edit->Widget(), Qt::Key_V, Qt::ControlModifier);
                // Pasting replaces the text in one change, so one box is the most it may cause.
                maxBoxes = 1;
                break;
            }
            case Action::EnterCode: {
                // The notation comes first because it decides how the typed code is read.
                ChooseNotation(a[0]);
                TEdit* edit = Form1->Edit4;
                edit->SetFocus();
                edit->SelectAll();
                const AnsiString text = kCodeTexts[a[1]];
                if (text.empty()) QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
                else TypeText(edit->Widget(), text);
                if (a[2] == kReturnKey) QTest::keyClick(edit->Widget(), Qt::Key_Return);
                else QTest::keyClick(edit->Widget(), Qt::Key_Enter, Qt::KeypadModifier);
                // In C++ notation a code that neither starts with "cl" nor has ten characters sets
                // the swatch alone: the fields keep their texts until one of them changes.
                if (a[0] == nCpp && text.compare(0, 2, "cl") != 0 && text.size() != 10) swatchOwnValue_ = true;
                maxBoxes = 4;  // the code, then each channel field's handler
                break;
            }
            case Action::Notation: {
                // Kept for comparison, as the drawn notation may be the one already chosen.
                const int before = Form1->ComboBox1->ItemIndex();
                ChooseNotation(a[0]);
                codeFollowsSwatch = Form1->ComboBox1->ItemIndex() != before;  // choosing the shown entry changes nothing
                break;
            }
            case Action::SpinnerClick: {
                QWidget* arrows = Spinner(a[0])->Widget();
                const QPoint at(7, a[1] == kUpArrow ? 3 : 15);
                // A step starts from the value the field shows, within 0..255, or from the
                // spinner's position where the field holds no decimal number.
                const auto shown = [&] {
                    const std::string text = Spinner(a[0])->Associate()->Text();
                    // Fewer than ten characters keep std::stoi within an int. The digit search
                    // starts behind a sign, so a lone "-" or "+" would get through it and is ruled
                    // out separately.
                    const bool decimal = !text.empty() && text.size() < 10 &&
                                         text.find_first_not_of("0123456789", text[0] == '-' || text[0] == '+' ? 1 : 0) == std::string::npos &&
                                         text != "-" && text != "+";
                    // "300" counts as 255, "-1" as 0 and "+12" as 12; "12a" and "$FF" are not
                    // decimal and give the spinner's position.
                    return decimal ? std::clamp(std::stoi(text), 0, 255) : Spinner(a[0])->Position();
                };
                const int before = shown();
                QTest::mousePress(arrows, Qt::LeftButton, {}, at);
                if (TestSeams::boxes.size() == boxesBefore) {
                    QTest::mouseRelease(arrows, Qt::LeftButton, {}, at);
                } else {
                    // The box took the release, as a real one does; whatever repeats would show now.
                    QTest::qWait(700);
                }
                // At the end of the range the distance is 0, which is accepted: 255 stays 255 on
                // the up arrow.
                const int moved = std::abs(Spinner(a[0])->Position() - before);  // the position is what it wrote
                if (moved > 1) return "a click stepped the spinner " + std::to_string(moved) + " times";
                maxBoxes = 1;
                break;
            }
            case Action::SpinnerHold: {
                QWidget* arrows = Spinner(a[0])->Widget();
                const QPoint at(7, a[1] == kUpArrow ? 3 : 15);
                QTest::mousePress(arrows, Qt::LeftButton, {}, at);
                // Once the press has brought up a box, there is no hold to wait for.
                if (TestSeams::boxes.size() == boxesBefore) QTest::qWait(a[2]);
                QTest::mouseRelease(arrows, Qt::LeftButton, {}, at);
                // The limit does not grow with the time held: a repeating arrow may not repeat its
                // box.
                maxBoxes = 1;
                break;
            }
            case Action::Drag: {
                Send(QEvent::MouseButtonPress, a[0], a[1], Qt::LeftButton, Qt::LeftButton);
                // A move at the point of the press itself, so the starting point is read as well.
                // It is why the count below begins at 1.
                Send(QEvent::MouseMove, a[0], a[1], Qt::NoButton, Qt::LeftButton);
                int moves = 1;
                // Takes the points in pairs after the start. With three of them the count reaches
                // 4, which allows eight boxes.
                for (std::size_t i = 2; i + 1 < a.size(); i += 2, ++moves) Send(QEvent::MouseMove, a[i], a[i + 1], Qt::NoButton, Qt::LeftButton);
                Send(QEvent::MouseButtonRelease, a[a.size() - 2], a[a.size() - 1], Qt::LeftButton, Qt::NoButton);
                maxBoxes = 2 * moves;
                codeFollowsSwatch = true;
                break;
            }
            case Action::Hover:
                // The box limit stays 0, so an error box during a mere hover is a failure.
                Send(QEvent::MouseMove, a[0], a[1], Qt::NoButton, Qt::NoButton);
                break;
            case Action::MenuEntry: {
                const int entry = a[0];
                // Arranged before the right click is sent, since the menu may run its own loop and
                // hold up the lines below until it closes.
                WhenReady(&scope, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, [entry](QWidget* w) {
                    auto* menu = static_cast<QMenu*>(w);
                    std::vector<QAction*> leaves;
                    // Gathers the entries depth first, going into submenus and skipping
                    // separators, so `entry` counts the choosable entries from top to bottom. A
                    // std::function lets the lambda call itself.
                    std::function<void(QMenu*)> collect = [&](QMenu* m) {
                        for (QAction* act : m->actions()) {
                            if (act->menu() != nullptr) collect(act->menu());
                            else if (!act->isSeparator()) leaves.push_back(act);
                        }
                    };
                    collect(menu);
                    if (entry < static_cast<int>(leaves.size())) leaves[static_cast<std::size_t>(entry)]->trigger();
                    menu->close();
                });
                // Also arranged in advance: triggering the entry may not return before the dialog
                // has been answered.
                if (entry == kOpenPictureEntry) AnswerPictureDialog(&scope, a[1], a[2]);
                Send(QEvent::MouseButtonPress, 200, 100, Qt::RightButton, Qt::RightButton);
                Send(QEvent::MouseButtonRelease, 200, 100, Qt::RightButton, Qt::NoButton);
                maxBoxes = 3;  // the preview's drawing, the loading, the picture area's first drawing
                break;
            }
            case Action::Info:
                DoInfo(a[0], a[1], a[2]);
                if (a[0] == kShowInfo && (!Form2->Showing() || Form2->ClientWidget()->isMinimized()))
                    return "\"? Info ?\" left the info window hidden or minimised";
                break;
        }
        // Several rounds, because handling one event can post the next; the rules are meant for
        // the settled state.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (stuck) return "the step did not end within 20 seconds";
        // A changed field means the swatch shows the fields' colour again. A drag ends the
        // exception even if it picked the colour already shown, where the texts stay the same.
        if (Fields() != fieldsBefore || s.action == Action::Drag) swatchOwnValue_ = false;
        return Check(boxesBefore, maxBoxes, codeFollowsSwatch);
    }

    // Sums up the visible state in one line, so that the ends of two runs can be compared. The
    // last number counts the boxes of the whole journey, as the runner starts from empty
    // recorders.
    std::string State() const {
        std::ostringstream out;
        out << Form1->Edit1->Text() << "|" << Form1->Edit2->Text() << "|" << Form1->Edit3->Text() << "|" << Form1->Edit4->Text()
            << "|" << Form1->Shape1->BrushColor() << "|" << Form1->StatusBar1->PanelText(0) << "|"
            << Form1->StatusBar1->PanelText(1) << "|" << Form2->Showing() << "|" << TestSeams::boxes.size();
        return out.str();
    }

private:
    // The code field is left out: typing there does not by itself make the swatch follow the
    // channel fields again.
    static std::vector<AnsiString> Fields() { return {Form1->Edit1->Text(), Form1->Edit2->Text(), Form1->Edit3->Text()}; }

    void Send(QEvent::Type type, int cx, int cy, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* w = Form1->ClientWidget();
        const QPoint global = w->mapToGlobal(QPoint(cx, cy));
        // The event and the cursor seam must name the same point, since code under test may take
        // the position from either.
        TestSeams::cursor = TPoint{global.x(), global.y()};
        QMouseEvent e(type, QPointF(cx, cy), QPointF(global), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    static void ChooseNotation(int index) {
        Form1->ComboBox1->SetFocus();
        // Home goes to the first entry, so `index` presses of Down end at the wanted one wherever
        // the list stood before.
        QTest::keyClick(Form1->ComboBox1->Widget(), Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(Form1->ComboBox1->Widget(), Qt::Key_Down);
    }

    static void AnswerPictureDialog(QObject* scope, int picture, int answer) {
        WhenReady(scope, [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }, [picture, answer](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            const QString path = PictureFolder() + "/" + kPictures[picture].name;
            auto* pane = dialog->findChild<PicturePreviewPane*>(QStringLiteral("previewPane"));
            if (pane != nullptr) pane->ShowFile(path);  // as the list's selection does
            // Looked at for a moment, the preview painted meanwhile, then confirmed or cancelled.
            QTimer::singleShot(60, dialog, [dialog, path, answer] {
                if (answer == kCancel) {
                    dialog->reject();
                    return;
                }
                // A selected file would outrank the typed path, so the selection goes first.
                if (auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"))) list->clearSelection();
                if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(path);
                // Called through QDialog because QFileDialog makes its own accept() protected; the
                // call is virtual and still runs that version.
                static_cast<QDialog*>(dialog)->accept();
                // Confirming a folder's name opens the folder and the dialog stays: cancel it then.
                QTimer::singleShot(100, dialog, [dialog] { dialog->reject(); });
            });
        });
    }

    static void DoInfo(int what, int x, int y) {
        switch (what) {
            case kShowInfo: QTest::mouseClick(Form1->Button2->Widget(), Qt::LeftButton); break;
            // Moving, minimising and clicking the link do nothing while the info window is hidden,
            // so such a step passes without effect.
            case kMoveInfo: if (Form2->Showing()) Form2->MoveTo(x, y); break;
            case kMinimiseInfo: if (Form2->Showing()) Form2->ClientWidget()->showMinimized(); break;
            case kCloseInfo: Form2->Close(); break;
            case kClickLink:
                if (Form2->Showing()) {
                    const TRect link = Form2->Label7->BoundsRect();
                    QTest::mouseClick(Form2->ClientWidget(), Qt::LeftButton, {}, QPoint((link.Left + link.Right) / 2, (link.Top + link.Bottom) / 2));
                }
                break;
            default:  // kRestoreMainWindow
                Form1->ClientWidget()->showMinimized();
                // Lets the minimising take effect before the window is restored; otherwise the two
                // requests could merge into none.
                QApplication::processEvents();
                Form1->ClientWidget()->showNormal();
                // Later steps type into the main window, so it needs the activation back.
                ActivateForm(Form1);
                break;
        }
    }

    // Returns the first broken rule as text, or an empty text. It starts with whether the program
    // still responds and whether windows were left open, then judges the boxes, the colours and
    // the status bar.
    std::string Check(std::size_t boxesBefore, int maxBoxes, bool codeFollowsSwatch) {
        // The program answers: an event posted now is handled.
        bool answered = false;
        // A timer of 0 ms is due in the next round of events; if five rounds do not run it, the
        // event loop is not working.
        QTimer::singleShot(0, [&answered] { answered = true; });
        for (int i = 0; i < 5 && !answered; ++i) QApplication::processEvents();
        if (!answered) return "the program no longer handles events";
        if (QApplication::activeModalWidget() != nullptr) return "a modal window is still open after the step";
        if (QApplication::activePopupWidget() != nullptr) return "a menu is still open after the step";

        // Each box must match one of these forms as a whole, so a new error message has to be
        // added here before journeys accept it.
        static const std::regex boxForms(
            "'.*' is not a valid integer value\\.|JPEG error #[0-9]+\\.|Stream read error\\.|Cannot open file .*|"
            "Out of memory\\.|Bitmap image is not valid\\.|Icon image is not valid\\.|Metafile is not valid\\.|"
            "Unknown picture file extension \\(\\..*\\)|A call to an OS function failed\\.");
        const std::size_t shown = TestSeams::boxes.size() - boxesBefore;
        for (std::size_t i = boxesBefore; i < TestSeams::boxes.size(); ++i) {
            const RecordedBox& box = TestSeams::boxes[i];
            if (box.insidePaint) return "an error box came up inside a paint: " + box.text;
            if (!std::regex_match(box.text, boxForms)) return "an error box of no known form: " + box.text;
            if (box.caption != Application->Title()) return "an error box with the caption " + box.caption;
        }
        if (static_cast<int>(shown) > maxBoxes)
            return std::to_string(shown) + " error boxes for one action, at most " + std::to_string(maxBoxes) + " expected";

        // The swatch is the fields' colour, each channel modulo 256, whenever all three hold numbers.
        const auto r = Parsed(Form1->Edit1->Text()), g = Parsed(Form1->Edit2->Text()), b = Parsed(Form1->Edit3->Text());
        const TColor swatch = Form1->Shape1->BrushColor();
        // The low eight bits are compared: a field with 300 stands for 44, and one with -1 for
        // 255. A single field without a number suspends the rule.
        if (r && g && b && !swatchOwnValue_ &&
            (GetRValue(swatch) != (*r & 255) || GetGValue(swatch) != (*g & 255) || GetBValue(swatch) != (*b & 255)))
            return "the swatch " + IntToHex(swatch, 8) + " is not the fields' colour " + Form1->Edit1->Text() + ", " +
                   Form1->Edit2->Text() + ", " + Form1->Edit3->Text();
        const int notation = Form1->ComboBox1->ItemIndex();
        // Also protects the table access below, which uses the value as its index.
        if (notation < 0 || notation >= kNotations) return "no notation chosen";
        if (codeFollowsSwatch && Form1->Edit4->Text() != Notations[static_cast<std::size_t>(notation)].Write(swatch))
            return "the code field reads " + Form1->Edit4->Text() + ", not the swatch's code";

        static const std::regex position("X: -?[0-9]+ \\|\\| Y: -?[0-9]+");
        const AnsiString& panel0 = Form1->StatusBar1->PanelText(0);
        // An empty panel is accepted, since the pointer may not have moved yet.
        if (!panel0.empty() && !std::regex_match(panel0, position)) return "status panel 0 reads " + panel0;
        // The names are Windows-1252 text like the panel's, hence the \xDF and \xFC bytes. For a
        // picture of the user's own, the quoted part may not contain a slash, so a full path would
        // fail.
        static const std::regex spectrum(
            "Spectrum: (Alle Farben|Graustufen|Rot -> Wei\xDF|Rot -> Schwarz|Gr\xFCn -> Wei\xDF|Gr\xFCn -> Schwarz|"
            "Blau -> Wei\xDF|Blau -> Schwarz|RGB)|Eigene Auswahl \\.\\.\\. \"[^/]*\"");
        if (!std::regex_match(Form1->StatusBar1->PanelText(1), spectrum)) return "status panel 1 reads " + Form1->StatusBar1->PanelText(1);
        return {};
    }

    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    // Set by codes that colour the swatch alone, and cleared when a field changes or a drag ends;
    // Check skips the colour rule meanwhile.
    bool swatchOwnValue_ = false;  // the swatch holds a code's value that the fields do not show
};

}  // namespace

// A longer journey from the same seed begins with the same steps as a shorter one. The length must
// not be negative, as it is converted to an unsigned size.
std::vector<JourneyStep> MakeJourney(std::uint64_t seed, int length) {
    Generator g(seed);
    std::vector<JourneyStep> steps;
    steps.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) steps.push_back(g.Next());
    return steps;
}

namespace {
// Text as it would be written in C: bytes outside ASCII as \xHH.
std::string Quoted(const char* text) {
    std::string q = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        // A plain char may be negative; as unsigned, \xFC is 252 and falls into the escaped range.
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x80) {
            q += static_cast<char>(c);
        } else {
            // Room for the backslash, the x, two digits and the closing zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            q += hex;
        }
    }
    return q + "\"";
}
}  // namespace

std::string Describe(const JourneyStep& step) {
    std::ostringstream out;
    out << Name(step.action);
    // The raw numbers come first, so a step can be rebuilt from its line; the text they point to
    // follows. A Type step with 2 and 4 reads: type 2 4 "256".
    for (int v : step.a) out << " " << v;
    switch (step.action) {
        case Action::Type:
        case Action::Paste: out << " " << Quoted(kFieldTexts[step.a[1]]); break;
        case Action::EnterCode: out << " " << Quoted(kCodeTexts[step.a[1]]); break;
        case Action::MenuEntry:
            if (step.a[0] == kOpenPictureEntry) out << " " << kPictures[step.a[1]].name << (step.a[2] == kCancel ? " cancelled" : " confirmed");
            break;
        default: break;
    }
    return out.str();
}

JourneyResult RunJourney(const std::vector<JourneyStep>& steps) {
    // Boxes that stay up a moment run their own event loop, as real ones do while read.
    Runner runner(30);
    // The runner above is new for each call, so the result depends on the steps given and not on
    // an earlier journey.
    JourneyResult result;
    // With PIGMENTO_JOURNEY_TRACE set each step is named before it runs, so that a crash, which
    // ends the test program, still tells where it happened.
    const bool trace = std::getenv("PIGMENTO_JOURNEY_TRACE") != nullptr;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (trace) std::cerr << "step " << i + 1 << ": " << Describe(steps[i]) << std::endl;
        result.failure = runner.Step(steps[i]);
        if (!result.failure.empty()) {
            // Counted from 0, whereas the trace counts from 1. The journey stops here, because
            // later steps would start from a state already known to be wrong.
            result.failedAt = static_cast<int>(i);
            break;
        }
    }
    // Read while the runner's windows still exist, and after a failure as well.
    result.finalState = runner.State();
    return result;
}

// Returns a journey that passes unchanged. Otherwise each candidate is run from a new start and
// kept if it fails in whatever way, so the failure at the end may differ from the first one.
std::vector<JourneyStep> ShrinkJourney(std::vector<JourneyStep> steps) {
    // Cut the failing journey short at its failure, then drop pieces as long as it still fails.
    const JourneyResult first = RunJourney(steps);
    if (first.failure.empty()) return steps;
    // Steps behind the failure never ran: a failure at index 4 leaves five steps.
    steps.resize(static_cast<std::size_t>(first.failedAt) + 1);
    int runs = 0;
    // Tries large pieces first and halves them: eight steps give pieces of 4, 2 and 1. Both loops
    // share the limit of 150 runs, so a long journey may come back shorter but not minimal.
    for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1); chunk >= 1 && runs < 150; chunk /= 2) {
        for (std::size_t start = 0; start < steps.size() && runs < 150;) {
            // Copies everything but the piece from `start` on; the std::min keeps the last,
            // shorter piece within the vector.
            std::vector<JourneyStep> shorter(steps.begin(), steps.begin() + static_cast<long>(start));
            shorter.insert(shorter.end(), steps.begin() + static_cast<long>(std::min(start + chunk, steps.size())), steps.end());
            ++runs;
            // After a successful cut `start` stays, because the next piece has moved up to it;
            // only a piece that is needed is stepped over. An empty journey is not tried.
            if (!shorter.empty() && !RunJourney(shorter).failure.empty()) steps = std::move(shorter);
            else start += chunk;
        }
        if (chunk == 1) break;
    }
    return steps;
}
