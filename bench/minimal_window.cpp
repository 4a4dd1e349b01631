// SPDX-License-Identifier: MIT
// The floor for this toolkit: a bare Qt 6 Widgets window with the main window's controls, laid
// out by hand at the same places: four edit fields, the notation list, two buttons, three
// spinners, the status bar's two panels, five labels, and the spectrum written into an image
// row by row from its formula and drawn stretched into the picture area.
#include "tools/SpectrumFormula.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    Window() {
        setWindowTitle("Minimal");
        setFixedSize(540, 386);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(7, 56, 86));
        setPalette(p);
        setAutoFillBackground(true);
        QFont font("MS Sans Serif");
        font.setPixelSize(11);
        setFont(font);
        spectrum_ = QImage(kSpectrumWidth, kSpectrumHeight, QImage::Format_RGB32);
        for (int y = 0; y < kSpectrumHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(spectrum_.scanLine(y));
            for (int x = 0; x < kSpectrumWidth; ++x) {
                const Rgb c = AllColours(x, y);
                row[x] = qRgb(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b));
            }
        }
        const struct {
            int left, top;
            const char* text;
        } labels[] = {{112, 284, "Rot"}, {112, 310, "Gr\u00fcn"}, {112, 339, "Blau"}, {248, 312, "Farbcode in"}, {312, 312, "HTML"}};
        for (const auto& l : labels) (new QLabel(QString::fromUtf8(l.text), this))->move(l.left, l.top);
        for (int top : {280, 307, 336}) {
            auto* edit = new QLineEdit("255", this);
            edit->setGeometry(152, top, 57, 19);
            edit->setMaxLength(3);
            auto* spin = new QSpinBox(this);
            spin->setGeometry(209, top, 15, 19);
            spin->setRange(0, 255);
            spin->setValue(255);
        }
        auto* list = new QComboBox(this);
        list->setGeometry(248, 280, 161, 21);
        list->addItems({"HTML", "RGB (wissenschaftl.)", "C++ / Delphi", "Microsoft Visual Studio"});
        (new QLineEdit(this))->setGeometry(248, 336, 161, 19);
        (new QPushButton("Beenden", this))->setGeometry(456, 332, 75, 25);
        (new QPushButton("? Info ?", this))->setGeometry(456, 280, 75, 25);
        auto* panel0 = new QLabel(this);
        panel0->setGeometry(0, 367, 150, 19);
        panel0->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* panel1 = new QLabel("Spectrum: Alle Farben", this);
        panel1->setGeometry(150, 367, 390, 19);
        panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QRect(8, 8, 521, 249), spectrum_);
        painter.setBrush(Qt::white);
        painter.drawRect(8, 280, 96, 75);
    }

private:
    QImage spectrum_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.show();
    return QApplication::exec();
}
