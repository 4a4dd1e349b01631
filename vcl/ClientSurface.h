// SPDX-License-Identifier: MIT
#pragma once
// The client surface: one image into which a form paints its background and graphic controls,
// painted again only where it needs it, enlarged for a screen of more device pixels than logical
// ones; and the rule that reading a pixel of it gives what the screen shows there. Qt Gui only,
// so that the rule is tested without windows.
#include "codes/Color.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

class QPainter;

// What the surface shows, painted on request.
class SurfaceContent {
public:
    virtual ~SurfaceContent() = default;
    virtual QRgb Background() const = 0;
    // The bounds of what is painted over the background, in painting order; Paint and PaintSharp
    // name a part by its place in the last list asked for.
    virtual std::vector<QRect> Parts() = 0;
    virtual void Paint(std::size_t part, QImage& surface) = 0;
    // At a device pixel ratio other than 1, the part's text at full resolution over the enlarged
    // surface (clipped to the area painted).
    virtual void PaintSharp(std::size_t part, QPainter& screen) = 0;
    // Runs one whole painting (a form holds its modal loops off meanwhile).
    virtual void Painting(const std::function<void()>& paint) { paint(); }
};

class ClientSurface {
public:
    // A pixel where the screen does not show the surface: all 32 bits set.
    static constexpr TColor kInvalid = -1;

    explicit ClientSurface(SurfaceContent& content) : content_(content) {}

    // The client area's size in logical pixels; everything is painted anew.
    void Resize(QSize client);
    QSize Size() const { return client_; }
    void Invalidate() { allDirty_ = true; }
    void Invalidate(const QRect& area);

    // The surface in logical pixels for a screen of `ratio` device pixels to one, painted where
    // it needs it (all of it when the ratio changed).
    const QImage& Surface(qreal ratio);
    // What the screen shows: the surface itself at ratio 1, otherwise the surface enlarged, each
    // logical pixel a block, with text drawn at full resolution.
    const QImage& Screen(qreal ratio);
    // Whether text is drawn into the screen image rather than the surface.
    bool Enlarged() const { return !screen_.isNull(); }

    // The pixel the screen shows at client point (x, y), as 0x00BBGGRR: the screen image's pixel
    // at the top-left of the point's block. kInvalid outside the client area, over a visible
    // windowed child (`children`, in logical pixels, as the screen shows them: rounded to whole
    // device pixels), and where `covered` says another window lies over the point.
    TColor PixelAt(int x, int y, qreal ratio, const std::vector<QRect>& children, const std::function<bool(QPoint)>& covered);

private:
    void Render(qreal ratio);

    SurfaceContent& content_;
    QSize client_;
    QImage surface_;
    QImage screen_;  // at a device pixel ratio other than 1: what the screen shows
    QRect dirty_;    // what needs painting again, in client coordinates
    bool allDirty_ = true;
};
