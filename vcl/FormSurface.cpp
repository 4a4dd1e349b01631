// SPDX-License-Identifier: MIT
// The form's side of its client surface: what it shows, when it is painted again, and the pixel
// read, which knows the form's windowed children and the windows that may lie over it.
#include "FormSurface.h"

#include "DesktopWindows.h"
#include "FormWidget.h"

#include <QApplication>

QRgb TForm::Content::Background() const { return ToQRgb(form_.color_); }

std::vector<QRect> TForm::Content::Parts() {
    painted_.clear();
    std::vector<QRect> parts;
    for (TGraphicControl* g : form_.graphics_)
        if (g->Visible()) {
            painted_.push_back(g);
            parts.push_back(ToQRect(g->BoundsRect()));
        }
    return parts;
}

void TForm::Content::Paint(std::size_t part, QImage& surface) {
    TGraphicControl* g = painted_[part];
    Dispatch([&] { g->Paint(surface); });
}

void TForm::Content::PaintSharp(std::size_t part, QPainter& screen) {
    TGraphicControl* g = painted_[part];
    Dispatch([&] { g->PaintSharp(screen); });
}

void TForm::Content::Painting(const std::function<void()>& paint) {
    // Painting may run inside the platform's paint or halfway through a pick's read: a picture
    // that fails shows nothing, and the error box follows once the event has ended.
    const NoModalLoopHere rendering;
    paint();
}

void TForm::Invalidate() {
    surface_->Invalidate();
    widget_->update();
}

void TForm::InvalidateRect(const QRect& area) {
    if (area.isEmpty()) return;
    surface_->Invalidate(area);
    widget_->update(area);
}

const QImage& TForm::ClientSurface() { return surface_->Surface(widget_->devicePixelRatioF()); }

const QImage& TForm::ScreenImage() { return surface_->Screen(widget_->devicePixelRatioF()); }

bool TForm::SharpText() const { return surface_->Enlarged(); }

TColor TForm::ReadPixel(int x, int y) {
    std::vector<QRect> children;
    for (TWinControl* w : winControls_)
        if (w->Visible()) children.emplace_back(w->Left(), w->Top(), w->Width(), w->Height());
    const auto covered = [this](QPoint p) {
        // Where another window lies over the point the screen does not show the surface: the
        // program's own windows (its info window, a message box) always lie above this one, and
        // the window system tells of other programs' windows. Where positions are not known
        // (Wayland) nothing can be said of other windows: the read gives the surface's colour.
        if (!widget_->isVisible() || !desktop_windows::WindowPositionsKnown()) return false;
        const QPoint global = widget_->mapToGlobal(p);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != widget_ && top->isVisible() && !top->isMinimized() && top->frameGeometry().contains(global)) return true;
        return desktop_windows::CoveredByOtherWindow(widget_, global);
    };
    return surface_->PixelAt(x, y, widget_->devicePixelRatioF(), children, covered);
}
