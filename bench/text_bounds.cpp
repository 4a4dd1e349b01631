// SPDX-License-Identifier: MIT
// text_bounds: where an enhanced metafile's text lands, checked against the bounds its writer
// stored in each text record (rclBounds of EMR_EXTTEXTOUTW and EMR_EXTTEXTOUTA, in the reference
// device's pixels), with no second renderer. Each text record is played alone over the picture
// with every other text record left out; its ink is what it adds. A record whose bounds are
// empty (or all zero), or beyond the picture's bounds (logical units), says nothing and is not
// counted. With --list one line per counted record, then
//   inside counted records
// where counted are the records with usable bounds whose text left ink, and inside those whose
// ink lies within their bounds, taken to the picture area as the system frames the picture, with
// SLACK pixels to spare (default 2).
#include "MetafileGraphic.h"
#include "Rect.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 521, kHeight = 249;
constexpr std::uint32_t kExtTextOutA = 83, kExtTextOutW = 84, kUnknown = 0x7FFF;  // skipped by the player

std::int32_t I32(const std::string& b, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

QImage Render(const std::string& bytes) {
    QImage area(kWidth, kHeight, QImage::Format_RGB32);
    area.fill(0xFF073856);
    TMetafile picture;
    picture.LoadFromBytes(bytes);
    picture.Draw(area, TRect{0, 0, kWidth, kHeight}, true);
    return area;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: text_bounds FILE.emf [SLACK] [--list]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::ifstream in(argv[1], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int slack = argc >= 3 && argv[2][0] != '-' ? std::atoi(argv[2]) : 2;
    const bool list = std::string(argv[argc - 1]) == "--list";
    if (file.size() < 88 || I32(file, 0) != 1) {
        std::fprintf(stderr, "not an enhanced metafile\n");
        return 1;
    }
    // The frame (0.01 mm) onto the area, through the reference device's pixels a millimetre.
    const double frameL = I32(file, 24), frameT = I32(file, 28), frameR = I32(file, 32), frameB = I32(file, 36);
    const double devW = I32(file, 72), devH = I32(file, 76), mmW = I32(file, 80), mmH = I32(file, 84);
    if (frameR <= frameL || frameB <= frameT || devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0) return 1;
    const double pictureL = I32(file, 8), pictureT = I32(file, 12), pictureR = I32(file, 16), pictureB = I32(file, 20);
    const double perUnitX = devW / (mmW * 100), perUnitY = devH / (mmH * 100);  // pixels per 0.01 mm
    const auto areaX = [&](double px) { return (px / perUnitX - frameL) / (frameR - frameL) * kWidth; };
    const auto areaY = [&](double py) { return (py / perUnitY - frameT) / (frameB - frameT) * kHeight; };

    std::vector<std::size_t> texts;
    for (std::size_t at = static_cast<std::size_t>(I32(file, 4)); at + 8 <= file.size();) {
        const auto type = static_cast<std::uint32_t>(I32(file, at)), size = static_cast<std::uint32_t>(I32(file, at + 4));
        if (size < 8 || size > file.size() - at) break;
        if ((type == kExtTextOutW || type == kExtTextOutA) && size >= 24) texts.push_back(at);
        at += size;
    }
    std::string without = file;
    for (std::size_t at : texts) std::memcpy(&without[at], &kUnknown, 4);
    const QImage base = Render(without);

    int counted = 0, inside = 0;
    for (std::size_t at : texts) {
        const double l = I32(file, at + 8), t = I32(file, at + 12), r = I32(file, at + 16), b = I32(file, at + 20);
        if (r < l || b < t || (l == 0 && t == 0 && r == 0 && b == 0)) continue;  // no bounds stored
        // Bounds beyond the picture's own (which the header gives in device pixels) are in
        // some other unit, logical ones as some writers store them: they say nothing either.
        if (l < pictureL - 1 || t < pictureT - 1 || r > pictureR + 1 || b > pictureB + 1) continue;
        std::string one = without;
        std::memcpy(&one[at], &file[at], 4);
        const QImage shown = Render(one);
        QRect ink;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (shown.pixel(x, y) != base.pixel(x, y)) ink |= QRect(x, y, 1, 1);
        if (ink.isEmpty()) continue;
        // Bounds are inclusive pixels of the device.
        const QRectF bounds(QPointF(areaX(l), areaY(t)), QPointF(areaX(r + 1), areaY(b + 1)));
        const bool within = ink.left() >= bounds.left() - slack && ink.right() + 1 <= bounds.right() + slack &&
                            ink.top() >= bounds.top() - slack && ink.bottom() + 1 <= bounds.bottom() + slack;
        ++counted;
        inside += within;
        if (list)
            std::printf("record at %zu: ink %d,%d %dx%d bounds %.0f,%.0f %.0fx%.0f %s\n", at, ink.x(), ink.y(), ink.width(), ink.height(),
                        bounds.x(), bounds.y(), bounds.width(), bounds.height(), within ? "inside" : "OUTSIDE");
    }
    std::printf("%d %d %zu\n", inside, counted, texts.size());
    return 0;
}
