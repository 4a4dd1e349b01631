// SPDX-License-Identifier: MIT
// Bitmaps: DIBs with raster operations, blends, transparency, stretch modes and pattern brushes,
// and the records that draw them.
#include "MetafileCanvas.h"
#include "MetafileDib.h"
#include "MetafilePlay.h"

#include "BitmapReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using namespace metafile_dib;

namespace {

// The part of a bitmap of `width` x `height` pixels a blit takes, clamped to the bitmap; all
// of it where that part is empty.
QRect SourcePart(const MetafileCanvas::SourceRect& src, long long width, long long height, bool bottomUp) {
    const long long top = src.dibRows && bottomUp ? height - src.y - src.h : src.y;
    const long long x0 = std::clamp(src.x, 0LL, width), x1 = std::clamp(src.x + src.w, 0LL, width);
    const long long y0 = std::clamp(top, 0LL, height), y1 = std::clamp(top + src.h, 0LL, height);
    const QRect part(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    return part.isEmpty() ? QRect(0, 0, static_cast<int>(width), static_cast<int>(height)) : part;
}

// A bitmap of more than this many pixels shrunk onto far fewer is decoded only where the target
// samples it: for each pixel of the surface whose centre lies in the target, the bitmap's pixel
// under that centre, as drawing it whole would take (nearest neighbour). The sampled picture is
// then drawn pixel for pixel from `at`.
constexpr double kSampleAbove = double(1 << 20);

struct Sampled {
    DibSampling sampling;
    QPoint at;
};

std::optional<Sampled> SamplingFor(const DibFacts& facts, const MetafileCanvas::SourceRect& src, const QRectF& target, const QRectF& visible) {
    const bool plain = facts.headerSize == 12 || (facts.headerSize >= 40 && facts.compression != kJpeg && facts.compression != kPng);
    if (!plain || facts.width <= 0 || facts.height == 0 || target.isEmpty()) return std::nullopt;
    const long long height = std::abs(static_cast<long long>(facts.height));
    if (height > std::numeric_limits<int>::max()) return std::nullopt;  // a top-down height of -2^31
    const QRect part = SourcePart(src, facts.width, height, facts.height > 0);
    // Only where both sides shrink: each sampled row and column is then another one.
    if (double(part.width()) * part.height() <= kSampleAbove || target.width() * 2 > part.width() || target.height() * 2 > part.height())
        return std::nullopt;
    // The surface's pixels from the rounded left edge to the rounded right one, those that can
    // show only; the bitmap's position under each centre in sixteenths of sixteen bits, stepping
    // on as the toolkit does.
    const auto take = [](double start, double length, double shownFrom, double shownTo, int from, int count, std::vector<int>& taken) {
        const double left = std::max(std::floor(start + 0.5), std::floor(shownFrom));
        const double right = std::min(std::floor(start + length + 0.5), std::ceil(shownTo));
        if (!(left < right)) return 0;
        const int first = static_cast<int>(left), end = static_cast<int>(right);
        const double scale = count / length;
        const double step16 = scale * 65536, at16 = (scale * (first + 0.5) + from - start * scale) * 65536;
        // A target a small fraction of a pixel wide would step further than the positions hold.
        if (!(std::abs(at16) + (right - left + 1) * std::abs(step16) < 0x1p62)) return 0;
        const auto step = static_cast<long long>(step16);
        long long at = static_cast<long long>(at16);
        for (int d = first; d < end; ++d, at += step)
            taken.push_back(static_cast<int>(std::clamp<long long>(at >> 16, from, from + count - 1)));
        return first;
    };
    Sampled sampled;
    sampled.at.setX(take(target.x(), target.width(), visible.left(), visible.right(), part.x(), part.width(), sampled.sampling.columns));
    sampled.at.setY(take(target.y(), target.height(), visible.top(), visible.bottom(), part.y(), part.height(), sampled.sampling.rows));
    return sampled;  // no rows or columns where no pixel's centre lies in the target
}

constexpr int kNoLimit = std::numeric_limits<int>::max();

// A bitmap shrunk by the stretching modes that keep what they drop (SetStretchBltMode): each
// pixel of the surface takes the source pixels that fall on it, ANDed (BLACKONWHITE, the
// default: black on white stays), ORed (WHITEONBLACK) or averaged (HALFTONE). COLORONCOLOR
// drops them and is left to the toolkit, as is an axis that does not shrink. `from` is the
// part of `image` taken, `to` where it lands on the surface; both are changed to the shrunk
// picture's.
constexpr int kBlackOnWhite = 1, kWhiteOnBlack = 2, kHalftone = 4;

LeasedImage Shrunk(const QImage& image, QRect& from, QRectF& to, int mode, WorkMeter& meter) {
    if (mode != kBlackOnWhite && mode != kWhiteOnBlack && mode != kHalftone) return {};
    const double left = WholePixel(to.left()), right = WholePixel(to.right());
    const double top = WholePixel(to.top()), bottom = WholePixel(to.bottom());
    const bool acrossX = right - left >= 1 && right - left < from.width();
    const bool acrossY = bottom - top >= 1 && bottom - top < from.height();
    if (!acrossX && !acrossY) return {};
    const int w = acrossX ? static_cast<int>(right - left) : from.width();
    const int h = acrossY ? static_cast<int>(bottom - top) : from.height();
    meter.Charge((static_cast<double>(image.width()) * image.height() + static_cast<double>(from.width()) * from.height()) * work_cost::kCopiedPixel);
    const LeasedImage source = LeasedImage::Converted(image, QImage::Format_RGB32);
    LeasedImage out(w, h, QImage::Format_RGB32);
    const QImage& in = source.Image();
    const int fx = from.x(), fy = from.y();
    // The source columns (rows) [first[i], first[i + 1]) fall on column (row) i.
    const auto cuts = [](int n, int count) {
        std::vector<int> first(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i <= n; ++i) first[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<long long>(i) * count / n);
        return first;
    };
    const std::vector<int> xs = acrossX ? cuts(w, from.width()) : std::vector<int>{}, ys = acrossY ? cuts(h, from.height()) : std::vector<int>{};
    for (int y = 0; y < h; ++y) {
        const int y0 = acrossY ? ys[static_cast<std::size_t>(y)] : y, y1 = acrossY ? std::max(ys[static_cast<std::size_t>(y) + 1], y0 + 1) : y + 1;
        auto* line = reinterpret_cast<QRgb*>(out.Pixels().scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int x0 = acrossX ? xs[static_cast<std::size_t>(x)] : x, x1 = acrossX ? std::max(xs[static_cast<std::size_t>(x) + 1], x0 + 1) : x + 1;
            std::uint32_t all = mode == kBlackOnWhite ? 0xFFFFFFFFu : 0;
            unsigned long long r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const auto* row = reinterpret_cast<const QRgb*>(in.constScanLine(fy + sy));
                for (int sx = x0; sx < x1; ++sx) {
                    const QRgb c = row[fx + sx];
                    if (mode == kBlackOnWhite) all &= c;
                    else if (mode == kWhiteOnBlack) all |= c;
                    r += static_cast<unsigned>(qRed(c));
                    g += static_cast<unsigned>(qGreen(c));
                    b += static_cast<unsigned>(qBlue(c));
                    ++n;
                }
            }
            line[x] = mode == kHalftone ? qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n), static_cast<int>((b + n / 2) / n))
                                        : (all | 0xFF000000u);
        }
    }
    from = QRect(0, 0, w, h);
    to = QRectF(acrossX ? left : to.left(), acrossY ? top : to.top(), acrossX ? w : to.width(), acrossY ? h : to.height());
    return out;
}

}  // namespace

namespace {
// The raster operations that combine a bitmap with the destination, by the index byte of their
// ternary code (bits 16 to 23). Transparent bitmaps are drawn as a pair of them: the mask
// painted in (SRCPAINT) or ANDed, then the picture ANDed (SRCAND) or XORed (SRCINVERT).
std::optional<QPainter::CompositionMode> SourceMode(std::uint32_t rop) {
    switch ((rop >> 16) & 0xFF) {
        case 0xCC: return QPainter::CompositionMode_SourceOver;                    // SRCCOPY
        case 0xEE: return QPainter::RasterOp_SourceOrDestination;                  // SRCPAINT
        case 0x88: return QPainter::RasterOp_SourceAndDestination;                 // SRCAND
        case 0x66: return QPainter::RasterOp_SourceXorDestination;                 // SRCINVERT
        case 0x44: return QPainter::RasterOp_SourceAndNotDestination;              // SRCERASE
        case 0x33: return QPainter::RasterOp_NotSource;                            // NOTSRCCOPY
        case 0x11: return QPainter::RasterOp_NotSourceAndNotDestination;           // NOTSRCERASE
        case 0xBB: return QPainter::RasterOp_NotSourceOrDestination;               // MERGEPAINT
        case 0x99: return QPainter::RasterOp_NotSourceXorDestination;              // DSTxnorSRC
        case 0x22: return QPainter::RasterOp_NotSourceAndDestination;              // D & ~S
        case 0xDD: return QPainter::RasterOp_SourceOrNotDestination;               // S | ~D
        case 0x77: return QPainter::RasterOp_NotSourceOrNotDestination;            // ~(S & D)
        default: return std::nullopt;
    }
}

}  // namespace

BrushSpec MetafileCanvas::PatternBrush(const DibRef& dib, bool mono) {
    BrushSpec brush;
    brush.style = 3;
    brush.color = dc_.bkColor;
    auto pattern = std::make_shared<PatternSpec>();
    try {
        if (mono) {
            pattern->image = MonoIndices(dib);
            pattern->mono = true;
        } else {
            LeasedImage pixels = DibPixels(dib, kMaxPatternSide, meter_, jpegs_);
            if (!pixels.IsNull() && pixels.Width() <= kMaxPatternSide && pixels.Height() <= kMaxPatternSide) {
                Spend(static_cast<double>(pixels.Width()) * pixels.Height() * work_cost::kCopiedPixel);
                pattern->image = LeasedImage::Converted(pixels.Image(), QImage::Format_RGB32);
            }
        }
    } catch (const Exception&) {
        pattern->image = LeasedImage();
    }
    if (pattern->image.IsNull()) {
        brush.style = 0;
        return brush;
    }
    brush.pattern = std::move(pattern);
    return brush;
}

void MetafileCanvas::PatternBlit(const QRectF& dest, std::uint32_t rop) {
    const QRectF target = Full().mapRect(dest);
    if (!Sane(QPolygonF(target)) || target.isEmpty() || path_.Open() || !clip_.Use(dc_.clip)) return;
    SpendDrawing(target, 0);
    p_.save();
    p_.setPen(Qt::NoPen);
    switch ((rop >> 16) & 0xFF) {
        case 0x00: p_.fillRect(target, Qt::black); break;  // BLACKNESS
        case 0xFF: p_.fillRect(target, Qt::white); break;  // WHITENESS
        case 0x55:                                         // DSTINVERT
            p_.setCompositionMode(QPainter::RasterOp_NotDestination);
            p_.fillRect(target, Qt::white);
            break;
        case 0x5A:  // PATINVERT
            p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            [[fallthrough]];
        case 0xF0:  // PATCOPY
            p_.setBrush(ToolkitBrush(dc_, meter_));
            p_.drawRect(target);
            break;
        default: break;  // the destination as it is, or an operation on a source there is none of
    }
    p_.restore();
}

namespace {
// The alpha bytes of a 32-bit, uncompressed DIB, laid over its pixels (which AlphaBlend takes as
// premultiplied), the same ones sampled as the pixels were; null when the DIB is anything else,
// which is drawn as it is.
LeasedImage WithSourceAlpha(const DibRef& dib, const QImage& pixels, const DibSampling* sampling) {
    DibFacts facts;
    if (!ReadFacts(dib, facts) || facts.headerSize < 40 || facts.bitsPerPixel != 32 || facts.compression != 0) return {};
    const std::size_t rows = static_cast<std::size_t>(std::abs(static_cast<long long>(facts.height)));
    const auto taken = [&](const std::vector<int>* list, int i) { return list != nullptr ? (*list)[static_cast<std::size_t>(i)] : i; };
    if (sampling != nullptr ? (sampling->columns.size() != static_cast<std::size_t>(pixels.width()) || sampling->rows.size() != static_cast<std::size_t>(pixels.height()))
                            : (facts.width != pixels.width() || rows != static_cast<std::size_t>(pixels.height())))
        return {};
    const auto [bitsAt, bitsEnd] = Bits(dib, facts);
    const std::size_t rowBytes = static_cast<std::size_t>(facts.width) * 4;
    if (bitsEnd > dib.bytes->size() || bitsAt > bitsEnd || (bitsEnd - bitsAt) / rowBytes < rows) return {};
    LeasedImage blended(pixels.width(), pixels.height(), QImage::Format_ARGB32_Premultiplied);
    QImage& out = blended.Pixels();
    const bool packed = pixels.format() == QImage::Format_RGB888;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto fromTop = static_cast<std::size_t>(taken(sampling ? &sampling->rows : nullptr, y));
        const std::size_t row = facts.height > 0 ? rows - 1 - fromTop : fromTop;
        const auto* line = reinterpret_cast<const unsigned char*>(dib.bytes->data()) + bitsAt + row * rowBytes;
        const uchar* rgb = pixels.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int a = line[4 * static_cast<std::size_t>(taken(sampling ? &sampling->columns : nullptr, x)) + 3];
            const QRgb c = packed ? qRgb(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]) : pixels.pixel(x, y);
            to[x] = qRgba(std::min(qRed(c), a), std::min(qGreen(c), a), std::min(qBlue(c), a), a);
        }
    }
    return blended;
}
}  // namespace

void MetafileCanvas::Dib(const DibRef& dib, const QRectF& dest, const SourceRect& src, const DibBlend& how) {
    const QRectF target = Full().mapRect(dest);
    if (!Sane(QPolygonF(target)) || target.isEmpty() || path_.Open() || !clip_.Use(dc_.clip)) return;
    SpendDrawing(target, 0);
    // A bitmap that cannot be read, or whose copies do not fit the memory budget, draws nothing.
    try {
        DrawDib(dib, target, src, how);
    } catch (const Exception&) {
    }
}

void MetafileCanvas::DrawDib(const DibRef& dib, const QRectF& target, const SourceRect& src, const DibBlend& how) {
    const std::uint32_t rop = how.rop;
    DibFacts facts;
    const bool known = ReadFacts(dib, facts);
    const bool bottomUp = !known || facts.height >= 0;
    const std::optional<Sampled> sampled = known ? SamplingFor(facts, src, target, clip_.Destination()) : std::nullopt;
    const DibSampling* sampling = sampled ? &sampled->sampling : nullptr;
    if (sampling != nullptr && (sampling->rows.empty() || sampling->columns.empty())) return;  // nothing shows
    const LeasedImage pixels = DibPixels(dib, kNoLimit, meter_, jpegs_, sampling);  // held while drawn
    if (pixels.IsNull()) return;
    // Clamped before Qt sees them; a sampled picture is drawn pixel for pixel.
    QRect from = sampled ? pixels.Image().rect() : SourcePart(src, pixels.Image().width(), pixels.Image().height(), bottomUp);
    // The system rounds the destination's corners to whole pixels and stretches onto those.
    const QRectF snapped(QPointF(WholePixel(target.left()), WholePixel(target.top())), QPointF(WholePixel(target.right()), WholePixel(target.bottom())));
    QRectF to = sampled ? QRectF(sampled->at, pixels.Image().size()) : snapped.isEmpty() ? target : snapped;
    const LeasedImage shrunk = sampled ? LeasedImage() : Shrunk(pixels.Image(), from, to, dc_.stretchMode, meter_);
    const QImage& image = shrunk.IsNull() ? pixels.Image() : shrunk.Image();
    // Each copy below (and the toolkit's own conversion as it draws) walks every pixel.
    const double copy = static_cast<double>(image.width()) * image.height() * work_cost::kCopiedPixel;
    Spend(copy);
    if (how.constantAlpha >= 0 || how.transparent) {
        if (how.transparent || how.sourceAlpha) Spend(copy);
        LeasedImage blended;
        if (how.transparent) {
            blended = LeasedImage::Converted(image, QImage::Format_ARGB32);
            const QRgb key = *how.transparent & 0xFFFFFF;
            QImage& keyed = blended.Pixels();
            for (int y = 0; y < keyed.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
                for (int x = 0; x < keyed.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
            }
        } else if (how.sourceAlpha) {
            blended = WithSourceAlpha(dib, image, sampling);
        }
        p_.save();
        if (how.constantAlpha >= 0) p_.setOpacity(how.constantAlpha / 255.0);
        p_.drawImage(to, blended.IsNull() ? image : blended.Image(), from);
        p_.restore();
        return;
    }
    const QPainter::CompositionMode mode = SourceMode(rop).value_or(QPainter::CompositionMode_SourceOver);
    if (mode != QPainter::CompositionMode_SourceOver) {
        // The raster operations work on opaque pixels, bit by bit.
        LeasedImage opaque;
        if (image.format() != QImage::Format_RGB32) {
            Spend(copy);
            opaque = LeasedImage::Converted(image, QImage::Format_RGB32);
        }
        p_.save();
        p_.setCompositionMode(mode);
        p_.drawImage(to, opaque.IsNull() ? image : opaque.Image(), from);
        p_.restore();
        return;
    }
    p_.drawImage(to, image, from);
}

// --- the records of bitmaps -------------------------------------------------------------------

namespace {

// [MS-EMF] 2.3.1.7 EMR_STRETCHDIBITS.
void EmfStretchDIBits(MetafileCanvas& canvas, MetafileRecord& r) {
    r.Skip(16);  // bounds
    const double x = r.I32(), y = r.I32();
    const int xs = r.I32(), ys = r.I32(), cxs = r.I32(), cys = r.I32();
    const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    r.U32();  // usage
    const std::uint32_t rop = r.U32();
    const double cx = r.I32(), cy = r.I32();
    canvas.Dib(EmfDib(r, offBmi, cbBmi, offBits, cbBits), QRectF(x, y, cx, cy), {xs, ys, cxs, cys, true}, rop);
}

// BitBlt, StretchBlt, AlphaBlend and TransparentBlt ([MS-EMF] 2.3.1.2, 2.3.1.6, 2.3.1.1, 2.3.1.8)
// share one layout; the raster operation's
// place holds the blend function in AlphaBlend and the colour left out in TransparentBlt.
void EmfBlit(MetafileCanvas& canvas, MetafileRecord& r, EmfRecord type) {
    r.Skip(16);  // bounds
    const double x = r.I32(), y = r.I32(), cx = r.I32(), cy = r.I32();
    const std::uint32_t operation = r.U32();
    const int xs = r.I32(), ys = r.I32();
    r.Skip(24 + 4 + 4);  // source transform, background colour, usage
    const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    int cxs = static_cast<int>(cx), cys = static_cast<int>(cy);
    if (type != EmfRecord::BitBlt) {
        cxs = r.I32();
        cys = r.I32();
    }
    MetafileCanvas::DibBlend how;
    if (type == EmfRecord::AlphaBlend) {
        how.constantAlpha = static_cast<int>((operation >> 16) & 0xFF);  // SourceConstantAlpha
        how.sourceAlpha = ((operation >> 24) & 0x01) != 0;               // AC_SRC_ALPHA
    } else if (type == EmfRecord::TransparentBlt) {
        how.transparent = ColorRef(operation).rgb();
    } else {
        how.rop = operation;
    }
    if (cbBmi == 0) {  // no bitmap: the brush, or black, white or the destination inverted
        if (type == EmfRecord::BitBlt || type == EmfRecord::StretchBlt) canvas.PatternBlit(QRectF(x, y, cx, cy), operation);
        return;
    }
    canvas.Dib(EmfDib(r, offBmi, cbBmi, offBits, cbBits), QRectF(x, y, cx, cy), {xs, ys, cxs, cys}, how);
}

// SetDIBitsToDevice ([MS-EMF] 2.3.1.5): the bitmap at its own size (taken in logical units, as the picture is
// stretched). A record that holds only some of the bitmap's rows draws nothing.
void EmfSetDIBitsToDevice(MetafileCanvas& canvas, MetafileRecord& r) {
    r.Skip(16);  // bounds
    const double x = r.I32(), y = r.I32();
    const int xs = r.I32(), ys = r.I32(), cxs = r.I32(), cys = r.I32();
    const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    canvas.Dib(EmfDib(r, offBmi, cbBmi, offBits, cbBits), QRectF(x, y, cxs, cys), {xs, ys, cxs, cys, true});
}

// The DIB blits ([MS-WMF] 2.3.1.2 META_DIBBITBLT, 2.3.1.3 META_DIBSTRETCHBLT, 2.3.1.6
// META_STRETCHDIB): the source rectangle (StretchDIB counts it in the bitmap's rows, the other two
// from its top-left corner, as the source device shows it), the destination, then the DIB itself
// to the record's end.
// The two blits may come without a bitmap (their parameters then just fill the record, with a
// reserved word before the destination): they act with the brush alone, as PatBlt does.
void WmfDibBlit(MetafileCanvas& canvas, MetafileRecord& r, WmfRecord type) {
    const bool noBitmap = type != WmfRecord::StretchDib && r.Size() == 6 + 2 * (static_cast<std::size_t>(type) >> 8);
    const std::uint32_t rop = r.U32();
    if (type == WmfRecord::StretchDib) r.U16();  // usage
    int cys = 0, cxs = 0;
    if (type != WmfRecord::DibBitBlt) {
        cys = r.I16();
        cxs = r.I16();
    }
    const int ys = r.I16(), xs = r.I16();
    if (noBitmap) r.U16();  // reserved
    const double cy = r.I16(), cx = r.I16(), y = r.I16(), x = r.I16();
    if (noBitmap) {
        canvas.PatternBlit(QRectF(x, y, cx, cy), rop);
        return;
    }
    if (type == WmfRecord::DibBitBlt) {
        cxs = static_cast<int>(cx);
        cys = static_cast<int>(cy);
    }
    canvas.Dib(WmfDib(r), QRectF(x, y, cx, cy), {xs, ys, cxs, cys, type == WmfRecord::StretchDib}, rop);
}

// [MS-WMF] 2.3.3.12 META_PATBLT.
void WmfPatBlt(MetafileCanvas& canvas, MetafileRecord& r) {
    const std::uint32_t rop = r.U32();
    const double cy = r.I16(), cx = r.I16(), y = r.I16(), x = r.I16();
    canvas.PatternBlit(QRectF(x, y, cx, cy), rop);
}

}  // namespace

bool PlayEmfBitmaps(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r) {
    switch (type) {
        // [MS-EMF] 2.3.1.2 EMR_BITBLT, 2.3.1.6 EMR_STRETCHBLT, 2.3.1.1 EMR_ALPHABLEND, 2.3.1.8 EMR_TRANSPARENTBLT
        case EmfRecord::BitBlt:
        case EmfRecord::StretchBlt:
        case EmfRecord::AlphaBlend:
        case EmfRecord::TransparentBlt: EmfBlit(canvas, r, type); return true;
        // [MS-EMF] 2.3.1.7 EMR_STRETCHDIBITS
        case EmfRecord::StretchDIBits: EmfStretchDIBits(canvas, r); return true;
        // [MS-EMF] 2.3.1.5 EMR_SETDIBITSTODEVICE
        case EmfRecord::SetDIBitsToDevice: EmfSetDIBitsToDevice(canvas, r); return true;
        // [MS-EMF] 2.3.7.5 EMR_CREATEMONOBRUSH, 2.3.7.4 EMR_CREATEDIBPATTERNBRUSHPT
        case EmfRecord::CreateMonoBrush:
        case EmfRecord::CreateDibPatternBrushPt: {
            const std::uint32_t index = r.U32();
            r.U32();  // usage
            const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
            canvas.Objects().Put(index, canvas.PatternBrush(EmfDib(r, offBmi, cbBmi, offBits, cbBits), type == EmfRecord::CreateMonoBrush));
            return true;
        }
        default: return false;
    }
}

bool PlayWmfBitmaps(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r) {
    switch (type) {
        // [MS-WMF] 2.3.1.6 META_STRETCHDIB, 2.3.1.3 META_DIBSTRETCHBLT, 2.3.1.2 META_DIBBITBLT
        case WmfRecord::StretchDib:
        case WmfRecord::DibStretchBlt:
        case WmfRecord::DibBitBlt: WmfDibBlit(canvas, r, type); return true;
        // [MS-WMF] 2.3.3.12 META_PATBLT
        case WmfRecord::PatBlt: WmfPatBlt(canvas, r); return true;
        // [MS-WMF] 2.3.4.8 META_DIBCREATEPATTERNBRUSH
        case WmfRecord::DibCreatePatternBrush: {
            const std::uint16_t style = r.U16();
            r.U16();  // colour usage
            // BS_PATTERN is how the system records a brush made from a monochrome bitmap: its
            // target is a DIB too, of one bit a pixel, which fills in the text and background
            // colours.
            const DibRef dib = WmfDib(r);
            canvas.Objects().PutInLowestFree(canvas.PatternBrush(dib, style == 3 && IsMonochrome(dib)));
            return true;
        }
        default: return false;
    }
}
