// SPDX-License-Identifier: MIT
// An error while a window is built: the entry routine shows it in the error box and ends the
// program, exit status 0, without ever showing the main window. This program is linked without
// the built-in spectrum, so building the main window fails on its description.
#include "FormTesting.h"
#include "Unit1.h"

#include <QTimer>

int ProgramMain();

TEST(Startup, AnErrorWhileBuildingAWindowEndsTheProgramWithoutShowingIt) {
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(ProgramMain(), 0);
    ASSERT_EQ(TestSeams::boxes.size(), 1u);
    EXPECT_EQ(TestSeams::boxes[0].text, "Picture resource Spectrum not found.");
    EXPECT_EQ(TestSeams::boxes[0].caption, "Pigmento");
    EXPECT_EQ(Application->MainForm(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible());
}

int main(int argc, char** argv) { return RunFormTests(argc, argv); }
