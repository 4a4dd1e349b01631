// SPDX-License-Identifier: MIT
// compare_masks: how far two renderings of one picture agree on where something is drawn.
// OURS is what the picture area shows (drawn wherever it is not the area's background);
// REFERENCE is another renderer's picture with alpha, anti-aliased; CRISP, when given, the same
// without anti-aliasing. Anti-aliasing is forgiven both ways. The system draws a hairline a
// whole pixel wide, and drops a sliver of a shape whose pixel centres it misses; an anti-aliasing
// renderer fades the one and half shows the other, more so where a file draws it twice. So a
// reference pixel must be at least half covered, and drawn by CRISP too, for us to miss it; any
// of our pixels is matched by one the reference covers by a sixteenth or more, or CRISP draws.
// A pixel also counts as matched when the other side drew within RADIUS pixels of it, which
// forgives small differences between fonts. Prints
//   agreement ours reference missing extra
// where agreement = 1 - (missing + extra) / (pixels drawn by either), missing are reference
// pixels that we leave out and extra ours that the reference leaves out. With a fourth argument
// it writes a picture of the difference: grey where both draw, red missing, blue extra.
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb kAreaBackground = 0xFF073856;

using Mask = std::vector<char>;

// Every pixel within `radius` (a square) of a drawn one, in two passes of running counts.
Mask Grow(const Mask& m, int w, int h, int radius) {
    Mask rows(m.size()), out(m.size());
    for (int y = 0; y < h; ++y) {
        int count = 0;
        for (int x = -radius; x < w; ++x) {
            if (x + radius < w) count += m[y * w + x + radius];
            if (x - radius - 1 >= 0) count -= m[y * w + x - radius - 1];
            if (x >= 0) rows[y * w + x] = count > 0;
        }
    }
    for (int x = 0; x < w; ++x) {
        int count = 0;
        for (int y = -radius; y < h; ++y) {
            if (y + radius < h) count += rows[(y + radius) * w + x];
            if (y - radius - 1 >= 0) count -= rows[(y - radius - 1) * w + x];
            if (y >= 0) out[y * w + x] = count > 0;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr, "Usage: compare_masks OURS.png REFERENCE.png [RADIUS [DIFF.png [CRISP.png]]]\n");
        return 2;
    }
    const QImage ours = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    QImage reference = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    if (ours.isNull() || reference.isNull()) {
        std::fprintf(stderr, "compare_masks: cannot read the pictures\n");
        return 1;
    }
    const int w = ours.width(), h = ours.height();
    if (reference.size() != ours.size()) reference = reference.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage crisp = argc > 5 ? QImage(QString::fromLocal8Bit(argv[5])).convertToFormat(QImage::Format_ARGB32) : reference;
    if (crisp.isNull()) crisp = reference;
    if (crisp.size() != ours.size()) crisp = crisp.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int radius = argc > 3 ? std::atoi(argv[3]) : 2;
    Mask a(std::size_t(w) * h), b(a.size()), faintB(a.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            a[y * w + x] = ours.pixel(x, y) != kAreaBackground;
            const int alpha = qAlpha(reference.pixel(x, y)), crispAlpha = qAlpha(crisp.pixel(x, y));
            b[y * w + x] = alpha >= 128 && crispAlpha >= 128;
            faintB[y * w + x] = alpha >= 16 || crispAlpha >= 128;
        }
    const Mask nearA = Grow(a, w, h, radius), nearB = Grow(faintB, w, h, radius);
    long drawnA = 0, drawnB = 0, either = 0, missing = 0, extra = 0;
    QImage diff(w, h, QImage::Format_RGB32);
    diff.fill(Qt::white);
    for (std::size_t i = 0; i < a.size(); ++i) {
        drawnA += a[i];
        drawnB += b[i];
        either += a[i] || b[i];
        const bool miss = b[i] && !nearA[i], more = a[i] && !nearB[i];
        missing += miss;
        extra += more;
        const int x = int(i % w), y = int(i / w);
        if (miss) diff.setPixel(x, y, 0xFFE02020);
        else if (more) diff.setPixel(x, y, 0xFF2040E0);
        else if (a[i] || b[i]) diff.setPixel(x, y, 0xFFA0A0A0);
    }
    const double agreement = either ? 1.0 - double(missing + extra) / double(either) : 1.0;
    std::printf("%.3f %ld %ld %ld %ld\n", agreement, drawnA, drawnB, missing, extra);
    if (argc > 4) diff.save(QString::fromLocal8Bit(argv[4]));
    return 0;
}
