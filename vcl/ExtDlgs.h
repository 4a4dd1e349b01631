// SPDX-License-Identifier: MIT
#pragma once
// The picture-open dialog: the platform's file dialog with the reader table's file types and a
// preview pane at its right.
#include "Controls.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class TGraphic;
class QPushButton;

struct TFilterEntry {
    std::string Description;
    std::vector<std::string> Extensions;
    // "*.jpg;*.jpeg" and "JPEG Image File (*.jpg)".
    std::string Pattern() const;
    std::string Label() const;
};

// The file-type list from the reader table, walked from its last entry to its first, with
// "All" first when there is more than one.
std::vector<TFilterEntry> PictureFilterEntries();

// Caption line, preview area and button, following the dialog's selection.
class PicturePreviewPane : public QWidget {
public:
    explicit PicturePreviewPane(QWidget* parent = nullptr);
    ~PicturePreviewPane() override;
    // Loads the file through the reader table, never touching any window's picture: when it
    // loads, the caption shows its size and the button is enabled. Its pixels are drawn when
    // the preview area is painted.
    void ShowFile(const QString& path);
    QString CaptionText() const;
    bool ButtonEnabled() const;
    // What the preview area shows: the picture drawn to fit the area; null for none.
    const QImage& Picture();
    // The modal "Preview" window with the picture scaled in proportion.
    void OpenPreviewWindow();

private:
    class Area;
    const QImage& DrawnAt(const QRect& frame);
    QLabel* caption_;
    Area* area_;
    QPushButton* button_;
    std::unique_ptr<TGraphic> graphic_;
    QImage drawn_;  // graphic_ drawn at drawn_.size()
    bool failed_ = false;  // its drawing failed and was reported: it is drawn no more
    QString shownPath_;
};

class TOpenPictureDialog : public TComponent {
public:
    using TComponent::TComponent;
    // Modal; true when the user confirmed a file, whose full path is then FileName().
    bool Execute();
    const AnsiString& FileName() const { return fileName_; }
    // The file-type entry chosen last, counted from 1.
    int FilterIndex() const { return filterIndex_; }

private:
    AnsiString fileName_;
    int filterIndex_ = 1;
};
