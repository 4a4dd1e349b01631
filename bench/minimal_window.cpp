// SPDX-License-Identifier: MIT
// The floor for this toolkit: one empty Qt 6 Widgets window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.setFixedSize(540, 386);
    window.show();
    return QApplication::exec();
}
