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

// An enhanced metafile of 100 x 50 reference pixels holding a pie and a line of text.
std::string PieAndText() {
    std::string body;
    const auto rec = [&](std::uint32_t type, std::vector<std::uint32_t> words, const std::string& tail = {}) {
        std::string r;
        const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) r += static_cast<char>((v >> (8 * i)) & 0xFF); };
        u32(type);
        u32(static_cast<std::uint32_t>(8 + 4 * words.size() + tail.size()));
        for (auto w : words) u32(w);
        body += r + tail;
    };
    rec(39, {1, 0, 0x0000FF00, 0});                     // green brush
    rec(37, {1});
    rec(37, {0x80000008});                              // no outline
    rec(47, {0, 0, 50, 50, 50, 25, 25, 0});             // pie: the upper right quarter
    rec(24, {0x000000FF});                              // red text
    rec(18, {1});                                       // transparent background
    rec(82, {2, static_cast<std::uint32_t>(-30), 0, 0, 0, 700, 0, 0}, std::string(64, '\0'));  // 30 units high, bold
    rec(37, {2});
    const std::u16string text = u"IIII";
    std::string chars(reinterpret_cast<const char*>(text.data()), 8);
    rec(84, {0, 0, 0, 0, 1, 0, 0, 60, 10, 4, 76, 0, 0, 0, 0, 0, 0}, chars);
    std::string h;
    const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) h += static_cast<char>((v >> (8 * i)) & 0xFF); };
    for (std::uint32_t v : {1u, 88u, 0u, 0u, 99u, 49u, 0u, 0u, 1000u, 500u, 0x464D4520u, 0x10000u}) u32(v);
    u32(static_cast<std::uint32_t>(88 + body.size() + 20));
    for (std::uint32_t v : {10u, 4u, 0u, 0u, 0u, 1000u, 1000u, 100u, 100u}) u32(v);
    std::string eof;
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) for (int i = 0; i < 4; ++i) eof += static_cast<char>((v >> (8 * i)) & 0xFF);
    return h + body + eof;
}

TEST_F(PictureArea, MetafilesDrawPiesAndText) {
    Form1->Image1->Picture.LoadFromFile(TempFile("pie.emf", PieAndText()));
    const auto at = [](double x, double y) {  // reference pixels to client pixels
        return Form1->Canvas.Pixels[8 + static_cast<int>(x * 5.21)][8 + static_cast<int>(y * 4.98)];
    };
    EXPECT_EQ(at(40, 12), 0x0000FF00);   // inside the pie's quarter
    EXPECT_EQ(at(10, 40), 0x00563807);   // outside it
    int red = 0;
    for (int y = 8 + 50; y < 8 + 249; ++y)
        for (int x = 8 + 300; x < 8 + 521; ++x) red += Form1->Canvas.Pixels[x][y] == 0x000000FF;
    EXPECT_GT(red, 50);
    EXPECT_TRUE(TestSeams::boxes.empty());
}

}  // namespace
