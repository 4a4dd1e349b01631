// SPDX-License-Identifier: MIT
#pragma once
// Shared fixture of the form tests: Qt's offscreen platform, the application object, and the
// seams replaced by recorders.
#include "Forms.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

struct RecordedBox {
    AnsiString text;
    AnsiString caption;
    int flags;
    bool insidePaint = false;  // it came up while a widget was still painting
};

// Every error box shown, in order; and the pointer position the cursor seam reports.
struct TestSeams {
    static std::vector<RecordedBox> boxes;
    static std::optional<TPoint> cursor;
    static std::vector<std::pair<AnsiString, AnsiString>> shellCalls;
    // How long each box runs an event loop of its own before it is answered, as a real box does
    // while the user reads it: timers fire and windows paint meanwhile. 0: answered at once.
    static int boxLoopMs;
    static void Reset() {
        boxes.clear();
        cursor = TPoint{0, 0};
        shellCalls.clear();
        boxLoopMs = 0;
    }
    static std::vector<AnsiString> Texts() {
        std::vector<AnsiString> t;
        for (const auto& b : boxes) t.push_back(b.text);
        return t;
    }
};

// Replaces the seams with the recorders above; call before the application object exists.
void InstallTestSeams();

// The main of a form test program: the offscreen platform, the recorders, the application object.
int RunFormTests(int argc, char** argv);

// How many paint events are being delivered right now, counted by the test application.
int PaintsUnderway();

// Makes a form's window shown and active so that focus and key presses behave as on a desktop.
void ActivateForm(TForm* form);

// Answers the next modal file dialog: notes its file type and folder, chooses file type
// `filterIndex` (from 1; 0 keeps it), types `name` and confirms (an empty name cancels).
void AnswerDialog(const QString& name, int filterIndex, QStringList* seenFilters = nullptr, QString* seenFolder = nullptr);
