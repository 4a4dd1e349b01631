// SPDX-License-Identifier: MIT
#include "Graphics.h"

#include "ReaderTable.h"

#include "codes/SysColors.h"

QRgb ToQRgb(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQRgb(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// The old graphic is already destroyed when OnChange runs, and setting null also notifies.
void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (OnChange) OnChange();
}

// The reader runs first, so if it throws, OnChange is not called.
void TPicture::LoadFromFile(const AnsiString& fileName) { SetGraphic(ReadPictureFile(fileName)); }
