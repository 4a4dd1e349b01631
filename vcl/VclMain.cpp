// Before the program's entry routine runs, the framework creates the application object.
#include "Forms.h"

#include <QApplication>

int ProgramMain();

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    TApplication application;
    return ProgramMain();
}
