// SPDX-License-Identifier: MIT
// Pictures in the main window: loading into the picture area, failures, and what the area shows.
#include "MainWindow.h"

#include "NativeFileNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

#include <sys/stat.h>

#include <cstdio>
#include <iterator>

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
    EXPECT_FALSE(TestSeams::boxes[0].insidePaint);
}

// A pick reads the surface: a picture that first draws there and fails shows nothing, and its
// error comes once the move has ended, never in the middle of drawing the surface.
TEST_F(PictureArea, AFailureMetByAPicksReadComesAfterTheMove) {
    ActivateForm(Form1);
    QApplication::processEvents();
    Form1->Image1->Picture.LoadFromFile(TempFile("empty.jpg", ""));
    QWidget* w = Form1->ClientWidget();
    const QPoint p(200, 100), global = w->mapToGlobal(p);
    TestSeams::cursor = TPoint{global.x(), global.y()};
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(global), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &move);
    EXPECT_TRUE(TestSeams::boxes.empty());  // not while the surface was being drawn for the read
    EXPECT_EQ(Form1->Shape1->BrushColor(), 0x00563807);  // the area without its picture: the background
    QApplication::processEvents();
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

namespace {

// Names the file system holds as UTF-8: the program shows them in Windows-1252, with "?" for
// what that cannot hold, and every one of them opens, through the dialog and as the program's
// own folder.
TEST_F(PictureArea, FileNamesOutsideAsciiOpenAndShowInTheStatusPanel) {
    struct Case {
        const char* folder;  // UTF-8
        const char* file;    // UTF-8
        AnsiString shown;    // Windows-1252
    };
    const Case cases[] = {
        {"ascii", "Sonne.JPG", "Sonne.JPG"},
        {"gruen", "Gr\xC3\xBCn.jpg", "Gr\xFCn.jpg"},
        {"Bilder \xC3\xBC", "Wei\xC3\x9F.jpg", "Wei\xDF.jpg"},
        {"\xCE\xA9mega", "\xCE\xA9mega.jpg", "?mega.jpg"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC.jpg", "??.jpg"},
    };
    std::ifstream in(SPECTREN_DIR "/rgb.jpg", std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        TestSeams::Reset();
        const QString folder = QString::fromStdString(::testing::TempDir()) + QString::fromUtf8(c.folder);
        QDir().mkpath(folder + "/Spectren");
        std::ofstream(QFile::encodeName(folder + "/Spectren/rgb.jpg").toStdString(), std::ios::binary) << jpeg;
        const QString own = folder + "/" + QString::fromUtf8(c.file);
        std::ofstream(QFile::encodeName(own).toStdString(), std::ios::binary) << jpeg;

        AnswerDialog(own, 0);
        Form1->EigenesBildladen1->Click();
        EXPECT_TRUE(TestSeams::boxes.empty()) << (TestSeams::boxes.empty() ? "" : TestSeams::boxes[0].text);
        EXPECT_EQ(Form1->StatusBar1->PanelText(1), "Eigene Auswahl ... \"" + c.shown + "\"");

        // The program installed in that folder finds its spectra.
        seams::ProgramPath = [&] { return FileNameFromNative(folder + "/Pigmento"); };
        Form1->RGB1->Click();
        EXPECT_TRUE(TestSeams::boxes.empty()) << (TestSeams::boxes.empty() ? "" : TestSeams::boxes[0].text);
        EXPECT_EQ(Form1->StatusBar1->PanelText(1), "Spectrum: RGB");
    }
    InstallTestSeams();
}

// A name whose bytes are not UTF-8, as an old Latin-1 system wrote it: the bytes are a
// Windows-1252 name, shown as such, and the file opens by the bytes the file system holds.
TEST_F(PictureArea, ANameInLatin1BytesOpensAndShowsAsWindows1252) {
    const std::string folder = ::testing::TempDir() + "latin1";
    QDir().mkpath(QString::fromStdString(folder));
    const std::string bytes = folder + "/b\xE4" "d.bmp";  // "bäd.bmp" in Latin-1
    QImage picture(5, 3, QImage::Format_RGB888);
    picture.fill(QColor(0, 128, 255));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    std::ofstream(bytes, std::ios::binary) << bmp.toStdString();

    TestSeams::Reset();
    AnswerDialog(QFile::decodeName(QByteArray::fromStdString(bytes)), 0);  // as the dialog's list shows it
    Form1->EigenesBildladen1->Click();
    EXPECT_TRUE(TestSeams::boxes.empty()) << (TestSeams::boxes.empty() ? "" : TestSeams::boxes[0].text);
    EXPECT_EQ(Form1->StatusBar1->PanelText(1), "Eigene Auswahl ... \"b\xE4" "d.bmp\"");
    ASSERT_NE(Form1->Image1->Picture.Graphic(), nullptr);
    EXPECT_EQ(Form1->Image1->Picture.Graphic()->Width(), 5);
    std::remove(bytes.c_str());
}

// A folder or a FIFO where a picture file should be is a file that cannot be opened; the FIFO is
// refused at once, not waited on.
TEST_F(PictureArea, OnlyARegularFileIsOpenedAsAPicture) {
    const std::string program = ::testing::TempDir() + "odd";
    QDir().mkpath(QString::fromStdString(program + "/Spectren/allefarben.jpg"));
    const std::string fifo = program + "/Spectren/rgb.jpg";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    seams::ProgramPath = [&] { return AnsiString(program + "/Pigmento"); };
    Form1->AlleFarben1->Click();
    Form1->RGB1->Click();
    EXPECT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"Cannot open file " + program + "//Spectren/allefarben.jpg.",
                                                           "Cannot open file " + program + "//Spectren/rgb.jpg."}));
    EXPECT_EQ(Form1->StatusBar1->PanelText(1), "Spectrum: Alle Farben");
    std::remove(fifo.c_str());
    InstallTestSeams();
}

}  // namespace
