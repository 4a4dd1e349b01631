// SPDX-License-Identifier: MIT
// The picture-open dialog: its file-type list, its preview pane, and what it remembers.
#include "FormTesting.h"

#include "ExtDlgs.h"
#include "ReaderTable.h"
#include "support/BrokenPictures.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>

namespace {

TEST(PictureDialog, FileTypesFollowTheReaderTableFromItsLastEntry) {
    std::vector<std::string> labels;
    for (const auto& e : PictureFilterEntries()) labels.push_back(e.Label());
    EXPECT_EQ(labels, (std::vector<std::string>{"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "JPEG Image File (*.jpg)",
                                                "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)",
                                                "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)"}));
}

TEST(PictureDialog, ThePreviewFollowsTheSelection) {
    TestSeams::Reset();
    PicturePreviewPane pane;
    pane.resize(200, 300);
    pane.show();
    QApplication::processEvents();
    EXPECT_EQ(pane.CaptionText(), "Picture:");
    EXPECT_FALSE(pane.ButtonEnabled());
    pane.ShowFile(SPECTREN_DIR "/rgb.jpg");
    EXPECT_EQ(pane.CaptionText(), " (600x400)");
    EXPECT_TRUE(pane.ButtonEnabled());
    // Drawn for the preview area's size, in proportion, never decoded larger than shown.
    const QSize shown = pane.Picture().size();
    EXPECT_LE(shown.width(), 200);
    EXPECT_NEAR(shown.width() * 400.0 / 600.0, shown.height(), 1.0);

    const std::string text = ::testing::TempDir() + "note.jpg";
    std::ofstream(text) << "no picture";
    pane.ShowFile(QString::fromStdString(text));
    EXPECT_EQ(pane.CaptionText(), "Picture:");
    EXPECT_FALSE(pane.ButtonEnabled());
    EXPECT_TRUE(pane.Picture().isNull());
    pane.ShowFile(QString::fromStdString(::testing::TempDir() + "missing.bmp"));
    EXPECT_EQ(pane.CaptionText(), "Picture:");
    EXPECT_TRUE(TestSeams::boxes.empty());
}

// "Loads as a picture" is what loading does; decoding the pixels is the first drawing's business,
// whose error goes to the error box once while the dialog goes on.
TEST(PictureDialog, APictureThatLoadsButFailsToDecodeIsReportedOnceWhenPreviewed) {
    TestSeams::Reset();
    const std::string empty = ::testing::TempDir() + "leer.jpg";
    std::ofstream(empty).flush();
    PicturePreviewPane pane;
    pane.resize(200, 300);
    pane.show();
    QApplication::processEvents();
    pane.ShowFile(QString::fromStdString(empty));
    EXPECT_EQ(pane.CaptionText(), " (0x0)");
    EXPECT_TRUE(pane.ButtonEnabled());
    EXPECT_TRUE(TestSeams::boxes.empty());  // nothing is decoded until the preview is drawn

    // A CMYK JPEG's header loads; its size shows before anything is decoded.
    const std::string cmyk = ::testing::TempDir() + "cmyk.jpg";
    ASSERT_TRUE(WriteCmykJpeg(cmyk));
    pane.ShowFile(QString::fromStdString(cmyk));
    EXPECT_EQ(pane.CaptionText(), " (40x30)");
    EXPECT_TRUE(pane.ButtonEnabled());

    std::string damaged;
    {
        std::ifstream in(SPECTREN_DIR "/rgb.jpg", std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
    }
    damaged.resize(damaged.find("\xFF\xDA") + 20);
    damaged += "\xFF\xC0\x00\x02";
    const std::string broken = ::testing::TempDir() + "kaputt.jpg";
    std::ofstream(broken, std::ios::binary) << damaged;
    pane.ShowFile(QString::fromStdString(broken));
    EXPECT_EQ(pane.CaptionText(), " (600x400)");
    pane.Picture();
    pane.Picture();
    pane.repaint();
    ASSERT_EQ(TestSeams::boxes.size(), 1u);
    EXPECT_EQ(TestSeams::boxes[0].text.rfind("JPEG error #", 0), 0u) << TestSeams::boxes[0].text;
}

// Files that load but fail when first drawn. The preview draws them while painting: the error box
// must wait until the paint has ended, come up once, and leave the dialog going.
struct FailingPreview {
    const char* name;
    std::function<std::string()> bytes;
    const char* message;
};
void PrintTo(const FailingPreview& c, std::ostream* os) { *os << c.name; }

std::string SpectrumBytes() {
    std::ifstream in(SPECTREN_DIR "/rgb.jpg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<FailingPreview> FailingPreviews() {
    return {
        {"cmyk.jpg",
         [] {
             const std::string path = ::testing::TempDir() + "made-cmyk.jpg";
             if (!WriteCmykJpeg(path)) return std::string();
             std::ifstream in(path, std::ios::binary);
             return std::string(std::istreambuf_iterator<char>(in), {});
         },
         "JPEG error #27."},
        {"huffman.jpg", [] { return JpegWithUndefinedHuffmanTables(SpectrumBytes()); }, "JPEG error #50."},
        {"offset.ico", [] { return IconWithImagePastTheEnd(); }, "Stream read error."},
    };
}

class PreviewFailure : public ::testing::TestWithParam<FailingPreview> {};

TEST_P(PreviewFailure, IsReportedOnceAfterThePaintAndTheDialogGoesOn) {
    TestSeams::Reset();
    const FailingPreview& c = GetParam();
    const std::string bytes = c.bytes();
    ASSERT_FALSE(bytes.empty());
    const QString folder = QString::fromStdString(::testing::TempDir()) + "vorschau-" + c.name;
    QDir().mkpath(folder);
    const QString path = folder + "/" + c.name;
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;

    // Through the real dialog: the file chosen in its list, the preview painted by the dialog's loop.
    TOpenPictureDialog dialog(nullptr);
    QString caption;
    bool answered = false;
    QTimer::singleShot(50, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        auto* pane = static_cast<PicturePreviewPane*>(fileDialog->findChild<QWidget*>(QStringLiteral("previewPane")));
        ASSERT_NE(pane, nullptr);
        pane->ShowFile(path);
        caption = pane->CaptionText();
        auto* wait = new QTimer(fileDialog);
        int ticks = 0;
        QObject::connect(wait, &QTimer::timeout, [&, fileDialog, pane, wait, ticks]() mutable {
            pane->update();
            if (++ticks < 10) return;  // painted a few times over
            wait->stop();
            answered = true;
            fileDialog->reject();
        });
        wait->start(30);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(answered);
    EXPECT_NE(caption, "Picture:");  // it loads
    ASSERT_EQ(TestSeams::boxes.size(), 1u);
    EXPECT_EQ(TestSeams::boxes[0].text, c.message);
    EXPECT_FALSE(TestSeams::boxes[0].insidePaint);
}

INSTANTIATE_TEST_SUITE_P(PictureDialog, PreviewFailure, ::testing::ValuesIn(FailingPreviews()),
                         [](const ::testing::TestParamInfo<FailingPreview>& param) {
                             std::string n = param.param.name;
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// The preview window draws the picture when it opens; a picture whose drawing failed already
// is shown empty there, with no second box.
TEST(PictureDialog, ThePreviewWindowOfAFailedPictureReportsNothingMore) {
    TestSeams::Reset();
    const std::string path = ::testing::TempDir() + "fenster-offset.ico";
    std::ofstream(path, std::ios::binary) << FailingPreviews()[2].bytes();
    PicturePreviewPane pane;
    pane.resize(200, 300);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.ShowFile(QString::fromStdString(path));
    QTest::qWait(50);
    ASSERT_EQ(TestSeams::Texts(), (std::vector<AnsiString>{"Stream read error."}));
    QTimer::singleShot(100, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    pane.OpenPreviewWindow();
    QApplication::processEvents();
    EXPECT_EQ(TestSeams::boxes.size(), 1u);
}

TEST(PictureDialog, RemembersTheLastFileAndFileTypeAndTakesTypedNames) {
    TOpenPictureDialog dialog(nullptr);
    QStringList filters;
    QString folder;
    const QString folderPath = QString::fromStdString(::testing::TempDir()) + "bilder";
    QDir().mkpath(folderPath);
    AnswerDialog(folderPath + "/Sonne.JPG", 4, &filters, &folder);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(filters.front().toStdString().rfind("All (", 0), 0u);  // the first opening: entry 1
    EXPECT_EQ(dialog.FileName(), (folderPath + "/Sonne.JPG").toStdString());  // need not exist
    EXPECT_EQ(dialog.FilterIndex(), 4);

    AnswerDialog("", 0, &filters, &folder);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(filters.front(), "Bitmaps (*.bmp)");
    EXPECT_EQ(folder, QDir(folderPath).absolutePath());
    EXPECT_EQ(dialog.FileName(), (folderPath + "/Sonne.JPG").toStdString());
}

}  // namespace

namespace {

// A name typed into the file-name field: once the file list selects the file, the preview shows it.
TEST(PictureDialog, ThePreviewFollowsATypedName) {
    const QString folder = QString::fromStdString(::testing::TempDir()) + "getippt";
    QDir().mkpath(folder);
    QFile::remove(folder + "/Sonne.jpg");
    QFile::copy(SPECTREN_DIR "/rgb.jpg", folder + "/Sonne.jpg");
    TOpenPictureDialog dialog(nullptr);
    QString caption;
    int tries = 0;
    QTimer::singleShot(50, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        fileDialog->setDirectory(folder);
        auto* pane = static_cast<PicturePreviewPane*>(fileDialog->findChild<QWidget*>(QStringLiteral("previewPane")));
        auto* edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(edit, nullptr);
        // The folder's listing arrives from a worker thread; type the name again until it is there.
        auto* poll = new QTimer(fileDialog);
        QObject::connect(poll, &QTimer::timeout, [&, fileDialog, pane, edit, poll] {
            edit->setText(QString());
            edit->setText(QStringLiteral("Sonne.jpg"));
            if (pane->CaptionText() != QStringLiteral("Picture:") || ++tries == 100) {
                caption = pane->CaptionText();
                poll->stop();
                fileDialog->reject();
            }
        });
        poll->start(50);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(caption, " (600x400)");
}

}  // namespace
