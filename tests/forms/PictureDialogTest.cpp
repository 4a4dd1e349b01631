// SPDX-License-Identifier: MIT
// The picture-open dialog: its file-type list, its preview pane, and what it remembers.
#include "FormTesting.h"

#include "ExtDlgs.h"
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>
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
    ASSERT_EQ(std::system(("convert -size 40x30 xc:orange -colorspace CMYK '" + cmyk + "'").c_str()), 0);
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
