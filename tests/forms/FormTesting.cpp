// SPDX-License-Identifier: MIT
#include "FormTesting.h"

#include "Accessibility.h"
#include "StandardClasses.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

std::vector<RecordedBox> TestSeams::boxes;
std::optional<TPoint> TestSeams::cursor = TPoint{0, 0};
std::vector<std::pair<AnsiString, AnsiString>> TestSeams::shellCalls;
int TestSeams::boxLoopMs = 0;

namespace {
int paintsUnderway = 0;

// Counts the paint events under way, so that a box can tell whether it came up inside one.
class TestApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        if (e->type() != QEvent::Paint) return QApplication::notify(receiver, e);
        ++paintsUnderway;
        const bool done = QApplication::notify(receiver, e);
        --paintsUnderway;
        return done;
    }
};
}  // namespace

int PaintsUnderway() { return paintsUnderway; }

void InstallTestSeams() {
    seams::ProgramPath = [] { return AnsiString("/opt/pigmento/lib/Pigmento"); };
    seams::MessageBox = [](const AnsiString& text, const AnsiString& caption, int flags) {
        TestSeams::boxes.push_back({text, caption, flags, paintsUnderway > 0});
        if (TestSeams::boxLoopMs > 0) {
            QElapsedTimer shown;
            shown.start();
            while (shown.elapsed() < TestSeams::boxLoopMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return seams::IDOK;
    };
    seams::CursorPos = [] { return TestSeams::cursor; };
    seams::ShellExecute = [](const AnsiString& verb, const AnsiString& target) {
        TestSeams::shellCalls.emplace_back(verb, target);
    };
}

void ActivateForm(TForm* form) {
    form->Show();
    QWidget* w = form->ClientWidget();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(w, 2000);
}

int RunFormTests(int argc, char** argv) {
    // Offscreen unless a platform is named (the Wayland run names one).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication qt(argc, argv);
    InstallTestSeams();
    TApplication application;
    RegisterStandardClasses();
    accessibility::Install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

void AnswerDialog(const QString& name, int filterIndex, QStringList* seenFilters, QString* seenFolder) {
    QTimer::singleShot(50, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(50, [=] { AnswerDialog(name, filterIndex, seenFilters, seenFolder); });
            return;
        }
        if (seenFilters != nullptr) *seenFilters = {dialog->selectedNameFilter()};
        if (seenFolder != nullptr) *seenFolder = dialog->directory().absolutePath();
        if (filterIndex > 0) dialog->selectNameFilter(dialog->nameFilters()[filterIndex - 1]);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the file-name field, as a user does: selectFile() leaves that field alone
        // whenever it has the focus, which made the answer depend on timing. A selection in the
        // file list outranks typed text, and the folder's listing (with the remembered file
        // selected) arrives from a worker thread at any time: clear it in the same step, as a
        // user's typing would have by then.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(list, nullptr);
        list->clearSelection();
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept();
    });
}
