// The picture-open dialog: its file-type list, its preview pane, and what it remembers.
#include "FormTesting.h"

#include "ExtDlgs.h"
#include "Pictures.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <fstream>

namespace {

TEST(PictureDialog, FileTypesFollowTheReaderTableFromItsLastEntry) {
    std::vector<std::string> labels;
    for (const auto& e : PictureFilterEntries()) labels.push_back(e.Label());
    EXPECT_EQ(labels, (std::vector<std::string>{"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "JPEG Image File (*.jpg)",
                                                "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)",
                                                "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)"}));
}

TEST(PictureDialog, ThePreviewFollowsTheSelection) {
    PicturePreviewPane pane;
    EXPECT_EQ(pane.CaptionText(), "Picture:");
    EXPECT_FALSE(pane.ButtonEnabled());
    pane.ShowFile(SPECTREN_DIR "/rgb.jpg");
    EXPECT_EQ(pane.CaptionText(), " (600x400)");
    EXPECT_TRUE(pane.ButtonEnabled());
    EXPECT_EQ(pane.Picture().size(), QSize(600, 400));

    const std::string text = ::testing::TempDir() + "note.jpg";
    std::ofstream(text) << "no picture";
    pane.ShowFile(QString::fromStdString(text));
    EXPECT_EQ(pane.CaptionText(), "Picture:");
    EXPECT_FALSE(pane.ButtonEnabled());
    pane.ShowFile(QString::fromStdString(::testing::TempDir() + "missing.bmp"));
    EXPECT_EQ(pane.CaptionText(), "Picture:");
}

// Answers the next modal file dialog: chooses a file type, types a name, confirms.
void AnswerDialog(const QString& name, int filterIndex, QStringList* seenFilters, QString* seenFolder) {
    QTimer::singleShot(50, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(50, [=] { AnswerDialog(name, filterIndex, seenFilters, seenFolder); });
            return;
        }
        *seenFilters = {dialog->selectedNameFilter()};
        *seenFolder = dialog->directory().absolutePath();
        if (filterIndex > 0) dialog->selectNameFilter(dialog->nameFilters()[filterIndex - 1]);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(name);
        static_cast<QDialog*>(dialog)->accept();
    });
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
