#include "FormTesting.h"

std::vector<RecordedBox> TestSeams::boxes;
std::optional<TPoint> TestSeams::cursor = TPoint{0, 0};
std::vector<std::pair<AnsiString, AnsiString>> TestSeams::shellCalls;

void InstallTestSeams() {
    seams::ProgramPath = [] { return AnsiString("/opt/pigmento/lib/Pigmento"); };
    seams::MessageBox = [](const AnsiString& text, const AnsiString& caption, int flags) {
        TestSeams::boxes.push_back({text, caption, flags});
        return 1;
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    InstallTestSeams();
    TApplication application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
