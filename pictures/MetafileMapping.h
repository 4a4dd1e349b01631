// SPDX-License-Identifier: MIT
#pragma once
// How logical units map onto the surface: a state's window and viewport by its mapping mode (the
// metric modes through the reference device's pixels a millimetre), its world transform, then
// the picture's device onto the destination.
#include "MetafileState.h"

#include <QSizeF>
#include <QTransform>

class MetafileMapping {
public:
    // `deviceToDest` places the picture's device on the surface. A Windows metafile's units are
    // `unitsPerPixel` to a pixel of its frame where it does not map them itself.
    MetafileMapping(const QTransform& deviceToDest, bool enhanced, double unitsPerPixel)
        : deviceToDest_(deviceToDest), enhanced_(enhanced), unitsPerPixel_(unitsPerPixel) {}
    void SetDevicePixelsPerMm(const QSizeF& perMm) { pixelsPerMm_ = perMm; }
    const QTransform& DeviceToDest() const { return deviceToDest_; }
    // From page space (after the world transform) to the picture's device.
    QTransform PageToDevice(const DcState& dc) const;
    // From logical units to the surface.
    QTransform Full(const DcState& dc) const { return dc.world * PageToDevice(dc) * deviceToDest_; }

private:
    QTransform deviceToDest_;
    bool enhanced_;
    double unitsPerPixel_;
    QSizeF pixelsPerMm_{96.0 / 25.4, 96.0 / 25.4};
};
