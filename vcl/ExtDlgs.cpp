// SPDX-License-Identifier: MIT
#include "ExtDlgs.h"

#include "DesktopWindows.h"
#include "Graphics.h"
#include "ReaderTable.h"
#include "NativeFileNames.h"
#include "QtText.h"

#include "codes/Format.h"
#include "codes/IntegerText.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Lets the user pick a picture file in a file dialog while a pane beside the list previews the
// selected one. The format table becomes the dialog's filter list. Selection changes load the file
// into the pane, but its pixels are drawn only when the preview is painted or asked for, at the
// fitted size, and then kept. The pane can open a larger modal window on the same loaded picture,
// and the two share one failure flag, so whichever meets a drawing error first stops the other
// from trying again. Only an accepted dialog changes the stored file name and filter index.
std::string TFilterEntry::Pattern() const {
    std::string p;
    for (const auto& e : Extensions) p += (p.empty() ? "*." : ";*.") + e;
    return p;
}

std::string TFilterEntry::Label() const { return Description + " (" + Pattern() + ")"; }

// With formats bmp and jpg in the table, in that order, the result is "All (*.jpg;*.bmp)", then
// jpg, then bmp. Each format yields one entry holding a single extension.
std::vector<TFilterEntry> PictureFilterEntries() {
    std::vector<TFilterEntry> entries;
    const auto& formats = FileFormats();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it) entries.push_back({it->Description, {it->Extension}});
    if (entries.size() > 1) {
        TFilterEntry all{"All", {}};
        // The combined entry is filled before it is inserted, so the loop never meets the entry it
        // is building.
        for (const auto& e : entries) all.Extensions.push_back(e.Extensions.front());
        entries.insert(entries.begin(), all);
    }
    return entries;
}

namespace {

constexpr TColor kWindowColour = static_cast<TColor>(0x80000005);

// Scaled in proportion to fill `frame` as far as its aspect ratio allows, and centred.
QRect Fitted(const QSize& picture, const QRect& frame) {
    if (picture.isEmpty() || frame.isEmpty()) return {};
    const QSize size = picture.scaled(frame.size(), Qt::KeepAspectRatio);
    // A 400x200 picture in a 146x146 frame becomes 146x73, placed (146 - 73) / 2 = 36 pixels below
    // the frame's top. Small pictures are enlarged by the same rule.
    return QRect(frame.left() + (frame.width() - size.width()) / 2, frame.top() + (frame.height() - size.height()) / 2,
                 size.width(), size.height());
}

// The picture drawn for a preview at `size` over the window colour: what it would show
// stretched to that size, decoded for that size and no larger. Drawing it is the picture's
// first drawing, so a decoding error goes to the error box; `failed` then says so, and the
// caller draws the picture no more, so the error is reported once.
QImage DrawnForPreview(TGraphic& graphic, const QSize& size, bool& failed) {
    // The null image returned here is what PaintPicture shows as "(None)".
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(ToQRgb(kWindowColour));
    if (failed) return image;
    failed = !Dispatch([&] { graphic.DrawPreview(image, TRect{0, 0, size.width(), size.height()}); });
    // The failed drawing may already have written some pixels; filling again leaves a plain
    // background instead of half a picture.
    if (failed) image.fill(ToQRgb(kWindowColour));
    return image;
}

void PaintPicture(QPainter& p, const QImage& picture, const QRect& frame) {
    if (picture.isNull()) {
        p.drawText(frame, Qt::AlignCenter, QStringLiteral("(None)"));
        return;
    }
    // In the pane the image already has the fitted size and is copied as it is; in a resized
    // preview window this is where it gets scaled.
    p.drawImage(Fitted(picture.size(), frame), picture);
}

class PreviewWindow : public QDialog {
public:
    PreviewWindow(TGraphic& graphic, bool& failed, QWidget* parent) : QDialog(parent) {
        setWindowTitle(QStringLiteral("Preview"));
        setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setModal(true);
        const QRect screen = QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
        // The 12 extra pixels match the 6-pixel margin on each side: an 800-pixel-wide picture
        // opens a window 812 wide and is drawn at its own size. On a screen 1920 wide the limit is
        // 1440. The sum is taken as long long so that a huge width cannot overflow int.
        const int w = static_cast<int>(std::min<long long>(graphic.Width() + 2LL + 10, screen.width() * 3 / 4));
        const int h = static_cast<int>(std::min<long long>(graphic.Height() + 2LL + 10, screen.height() * 3 / 4));
        // The size must be set before the picture is drawn below, because that drawing is fitted
        // to rect().
        resize(w, h);
        move(screen.left() + (screen.width() - w) / 2, screen.top() + (screen.height() - h) / 2);
        // Drawn once at the size it opens with; a resized window scales that.
        picture_ = DrawnForPreview(graphic, Fitted(QSize(graphic.Width(), graphic.Height()), rect().adjusted(6, 6, -6, -6)).size(), failed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const NoModalLoopHere painting;
        QPainter p(this);
        p.fillRect(rect(), QColor(ToQRgb(kWindowColour)));
        PaintPicture(p, picture_, rect().adjusted(6, 6, -6, -6));
    }

private:
    QImage picture_;
};

}  // namespace

// The painted part of the pane. It keeps no image of its own but asks the pane for one at its
// current frame.
class PicturePreviewPane::Area : public QWidget {
public:
    explicit Area(PicturePreviewPane* pane) : pane_(pane) { setMinimumSize(150, 150); }
    // Leaves the border line clear of the picture. Painting and Picture() both use this rectangle,
    // so they ask for the same size and share one drawn image.
    QRect Frame() const { return rect().adjusted(2, 2, -2, -2); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The picture's first drawing happens here: an error it meets is shown after the paint.
        const NoModalLoopHere painting;
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::Dark));
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, hence
        // the -1 to keep it inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::WindowText));
        PaintPicture(p, pane_->DrawnAt(Frame()), Frame());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (pane_->ButtonEnabled()) pane_->OpenPreviewWindow();
    }

private:
    PicturePreviewPane* pane_;
};

// The label, area and button are created without a parent; adding them to the layout makes them
// children of the pane, which then deletes them.
PicturePreviewPane::PicturePreviewPane(QWidget* parent)
    : QWidget(parent), caption_(new QLabel(QStringLiteral("Picture:"))), area_(new Area(this)), button_(new QPushButton) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(caption_);
    layout->addWidget(area_, 1);
    button_->setToolTip(QStringLiteral("Preview"));
    button_->setText(QStringLiteral("\u25A2"));
    button_->setEnabled(false);
    layout->addWidget(button_, 0, Qt::AlignLeft);
    QObject::connect(button_, &QPushButton::clicked, [this] { OpenPreviewWindow(); });
}

// Defined here because the header only forward-declares TGraphic, and the unique_ptr needs the
// complete type to delete it.
PicturePreviewPane::~PicturePreviewPane() = default;

void PicturePreviewPane::ShowFile(const QString& path) {
    // One click can report the same path through both of the dialog's signals; the second report
    // ends here without reading the file again.
    if (path == shownPath_) return;
    shownPath_ = path;
    graphic_.reset();
    // The drawn image is reused by size alone, so without this a new picture with the same fitted
    // size would show the previous one's pixels.
    drawn_ = QImage();
    failed_ = false;
    try {
        graphic_ = ReadPictureFile(FileNameFromNative(path));
    } catch (const std::exception&) {
        // A file that cannot be read as a picture is not reported; the pane just goes back to its
        // empty state.
        graphic_.reset();
    }
    if (graphic_ == nullptr) {
        caption_->setText(QStringLiteral("Picture:"));
    } else {
        caption_->setText(ToQString(Format(" (%dx%d)", {IntToStr(graphic_->Width()), IntToStr(graphic_->Height())})));
    }
    button_->setEnabled(graphic_ != nullptr);
    area_->update();
}

QString PicturePreviewPane::CaptionText() const { return caption_->text(); }
bool PicturePreviewPane::ButtonEnabled() const { return button_->isEnabled(); }

const QImage& PicturePreviewPane::DrawnAt(const QRect& frame) {
    if (graphic_ == nullptr) {
        drawn_ = QImage();
        return drawn_;
    }
    const QSize size = Fitted(QSize(graphic_->Width(), graphic_->Height()), frame).size();
    // Drawn again only when the fitted size changes. After a failure, a new size gives a plain
    // background without touching the picture.
    if (drawn_.size() != size) drawn_ = DrawnForPreview(*graphic_, size, failed_);
    return drawn_;
}

const QImage& PicturePreviewPane::Picture() { return DrawnAt(area_->Frame()); }

void PicturePreviewPane::OpenPreviewWindow() {
    if (graphic_ == nullptr) return;
    PreviewWindow window(*graphic_, failed_, this);
    desktop_windows::CloseWithAltF4(&window);
    desktop_windows::KeepAboveWhileActive(&window);
    desktop_windows::OpenAsSecondaryWindow(&window);
    modal_loops::Starting();
    // Declared after the window, so it is destroyed first and hands the activation back while the
    // window object still exists.
    const desktop_windows::ActivationKept kept;
    window.exec();
}

bool TOpenPictureDialog::Execute() {
    QFileDialog dialog;
    desktop_windows::CloseWithAltF4(&dialog);
    desktop_windows::KeepAboveWhileActive(&dialog);
    desktop_windows::OpenAsSecondaryWindow(&dialog, true);
    // Qt's own dialog is needed because the code below looks up its file model, list view and grid
    // layout; this must be set before those lookups.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name is taken as it stands
    const std::vector<TFilterEntry> entries = PictureFilterEntries();
    QStringList labels;
    for (const auto& e : entries) labels << ToQString(e.Label());
    dialog.setNameFilters(labels);
    // The index counts from 1; a value outside the list leaves the dialog's default filter
    // selected.
    if (filterIndex_ >= 1 && filterIndex_ <= labels.size()) dialog.selectNameFilter(labels[filterIndex_ - 1]);
    if (!fileName_.empty()) dialog.selectFile(NativeFileName(fileName_));

    // The platform dialog would read "*.jpg;*.jpeg" as one pattern: give its list the patterns one by one.
    auto* model = dialog.findChild<QFileSystemModel*>();
    const auto usePatterns = [&](const QString& label) {
        // Labels and entries are built in the same order, so a label's position also finds its
        // extensions.
        const qsizetype index = labels.indexOf(label);
        if (model == nullptr || index < 0) return;
        QStringList patterns;
        for (const auto& ext : entries[static_cast<std::size_t>(index)].Extensions) patterns << "*." + ToQString(ext);
        model->setNameFilters(patterns);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, usePatterns);
    // The initial filter was chosen before the signal was connected, so its patterns are applied
    // by hand once.
    usePatterns(dialog.selectedNameFilter());

    auto* pane = new PicturePreviewPane(&dialog);
    pane->setObjectName(QStringLiteral("previewPane"));
    // The column count is one past the last column index, so the pane gets a new column at the
    // right, spanning all existing rows.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, pane, [pane](const QString& path) { pane->ShowFile(path); });
    // A typed name selects its file in the list without making it the current one: follow the
    // selection too.
    if (auto* list = dialog.findChild<QListView*>(QStringLiteral("listView")); list != nullptr && list->selectionModel() != nullptr) {
        QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, pane, [pane, list] {
            const QModelIndexList rows = list->selectionModel()->selectedRows();
            // With no row or several selected, the preview stays as it was.
            if (rows.size() == 1) pane->ShowFile(rows.front().data(QFileSystemModel::FilePathRole).toString());
        });
    }

    modal_loops::Starting();
    {
        // The inner block ends this before the results are read; cancelling returns from inside it
        // and leaves the stored name and index alone.
        const desktop_windows::ActivationKept kept;
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    if (dialog.selectedFiles().isEmpty()) return false;
    fileName_ = FileNameFromNative(dialog.selectedFiles().front());
    // A filter not found in the list gives -1 + 1 = 0, which the range check skips at the next
    // opening.
    filterIndex_ = static_cast<int>(labels.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}
