// Pictures in the main window: loading into the picture area, failures, and what the area shows.
#include "MainWindow.h"

#include <QTimer>

#include <fstream>

namespace {

std::string TempFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class PictureArea : public MainWindow {
protected:
    // Paints the window as the screen would, then lets deferred reports through.
    void Repaint() {
        Form1->Canvas.Pixels[100][100];
        QApplication::processEvents();
    }
};

TEST_F(PictureArea, AFailedLoadLeavesThePictureAndTheStatus) {
    TGraphic* before = Form1->Image1->Picture.Graphic();
    Form1->AlleFarben1->Click();  // the program's folder holds no Spectren here
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"Cannot open file /opt/pigmento/lib//Spectren/allefarben.jpg."}));
    EXPECT_EQ(Form1->Image1->Picture.Graphic(), before);
    EXPECT_EQ(Form1->StatusBar1->PanelText(1), "Spectrum: Alle Farben");
}

TEST_F(PictureArea, AnEmptyJpegLoadsAndItsFirstDrawingReportsOnce) {
    Form1->Image1->Picture.LoadFromFile(TempFile("empty.jpg", ""));
    Repaint();
    Repaint();
    Form1->Invalidate();
    Repaint();
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"JPEG error #42."}));
}

TEST_F(PictureArea, AnIconSitsInTheCornerAndTheBackgroundShowsAround) {
    // A 1 x 1 24-bit icon entry, red, its mask clear: shown at the standard 32 x 32.
    std::string ico("\0\0\1\0\1\0\1\1\0\0\1\0\x18\0", 14);
    const std::string dib = std::string("\x28\0\0\0\1\0\0\0\2\0\0\0\1\0\x18\0", 16) + std::string(24, '\0') +
                            std::string("\0\0\xFF\0", 4) + std::string(4, '\0');
    ico += std::string(1, static_cast<char>(dib.size())) + std::string("\0\0\0\x16\0\0\0", 7) + dib;
    Form1->Image1->Picture.LoadFromFile(TempFile("dot.ico", ico));
    EXPECT_EQ(Form1->Canvas.Pixels[8][8], 0x000000FF);
    EXPECT_EQ(Form1->Canvas.Pixels[39][39], 0x000000FF);
    EXPECT_EQ(Form1->Canvas.Pixels[41][41], 0x00563807);
    EXPECT_EQ(Form1->Canvas.Pixels[300][200], 0x00563807);
    EXPECT_TRUE(TestSeams::boxes.empty());
}

TEST_F(PictureArea, ChangingThePictureLeavesTheColourFields) {
    Form1->Edit1->SetText("12");
    const AnsiString code = Form1->Edit4->Text();
    Form1->Image1->Picture.LoadFromFile(SPECTREN_DIR "/rgb.jpg");
    EXPECT_EQ(Form1->Edit1->Text(), "12");
    EXPECT_EQ(Form1->Edit4->Text(), code);
    EXPECT_EQ(Form1->Shape1->BrushColor(), RGB(12, 255, 255));
}

}  // namespace
