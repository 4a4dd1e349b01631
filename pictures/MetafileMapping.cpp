// SPDX-License-Identifier: MIT
// The mapping modes, the window and the viewport.
#include "MetafileMapping.h"

#include <algorithm>
#include <cmath>

QTransform MetafileMapping::PageToDevice(const DcState& dc) const {
    double sx = 1, sy = 1;
    switch (dc.mapMode) {
        case 7:  // isotropic
        case 8:  // anisotropic
            sx = dc.windowExt.width() != 0 ? dc.viewportExt.width() / dc.windowExt.width() : 1;
            sy = dc.windowExt.height() != 0 ? dc.viewportExt.height() / dc.windowExt.height() : 1;
            if (dc.mapMode == 7) {
                const double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
            break;
        case 2: sx = 0.1; break;            // 0.1 mm
        case 3: sx = 0.01; break;           // 0.01 mm
        case 4: sx = 0.254; break;          // 0.01 inch
        case 5: sx = 0.0254; break;         // 0.001 inch
        case 6: sx = 25.4 / 1440; break;    // twips
        default: break;                     // text: one unit a pixel
    }
    if (dc.mapMode >= 2 && dc.mapMode <= 6) {
        // Millimetres a unit, through the device's pixels a millimetre; y grows upwards.
        sy = -sx * pixelsPerMm_.height();
        sx *= pixelsPerMm_.width();
    }
    if (!enhanced_ && dc.mapMode != 7 && dc.mapMode != 8) {
        sx /= unitsPerPixel_;
        sy /= unitsPerPixel_;
    }
    return QTransform(sx, 0, 0, sy, dc.viewportOrg.x() - dc.windowOrg.x() * sx, dc.viewportOrg.y() - dc.windowOrg.y() * sy);
}
