// SPDX-License-Identifier: MIT
#pragma once
// A fresh main window and info window for each test, as the entry routine creates them.
#include "FormTesting.h"
#include "Unit1.h"
#include "Unit2.h"

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        TestSeams::Reset();
        RedValue = GreenValue = BlueValue = 0;
        form1 = std::make_unique<TForm1>();
        form2 = std::make_unique<TForm2>();
        Form1 = form1.get();
        Form2 = form2.get();
        Form2->SetOwnerForm(Form1);  // as the application does for every form after the first
    }
    void TearDown() override {
        Mouse->ReleaseCapture();
        Form1 = nullptr;
        Form2 = nullptr;
        form2.reset();
        form1.reset();
    }
    // Types into a field as a user does: select all, then the keys.
    static void TypeOver(TEdit* edit, const char* text) {
        edit->SetFocus();
        edit->SelectAll();
        QTest::keyClicks(edit->Widget(), text);
    }
    static void Enter(TEdit* edit) { QTest::keyClick(edit->Widget(), Qt::Key_Return); }

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
};
