// SPDX-License-Identifier: MIT
// The entry routine.
#include "Unit1.h"
#include "Unit2.h"

#include "Accessibility.h"
#include "StandardClasses.h"

// Registers the classes and accessibility support, creates Form1 and then Form2, and runs the
// application; an exception from these steps goes to ShowException before 0 is returned.
int ProgramMain() {
    try {
        RegisterStandardClasses();
        accessibility::Install();
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}
