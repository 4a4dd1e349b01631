// SPDX-License-Identifier: MIT
// Crafted files that once cost minutes or gigabytes: each now ends within the picture memory
// budget, loaded and drawn as the picture area shows it and at its own size (as pigmento-render
// --full and the preview window draw it). The time each takes is guarded by the test's timeout
// and measured by bench/hostile-files.sh.
#include "Rect.h"
#include "BitmapGraphic.h"
#include "ReaderTable.h"
#include "codes/Exception.h"

#include "support/HeapPeakCheck.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

namespace {

constexpr std::size_t kSlack = std::size_t{64} << 20;  // beyond the budget: code, fonts, a band

std::string Attempt(const std::function<void()>& f) {
    try {
        f();
        return "ok";
    } catch (const Exception& e) {
        return e.Message();
    }
}

struct Outcome {
    std::string load, area, full;
    bool areaMetered = false;  // the area's drawing ended because the work meter was spent
};

Outcome LoadAndDraw(const std::string& path) {
    Outcome o;
    std::unique_ptr<TGraphic> picture;
    o.load = Attempt([&] { picture = ReadPictureFile(path); });
    if (picture == nullptr) return o;
    QImage area(521, 249, QImage::Format_RGB32);
    o.area = Attempt([&] { picture->Draw(area, TRect{0, 0, 521, 249}, true); });
    o.areaMetered = picture->StoppedByMeter();
    // A fresh copy for the full drawing: its first drawing reports what the area's reported.
    picture = ReadPictureFile(path);
    o.full = Attempt([&] { DrawAtOwnSize(*picture, 0, [](const QImage&, int) {}); });
    return o;
}

class CraftedFiles : public ::testing::TestWithParam<HostileFile> {};

TEST_P(CraftedFiles, EndWithinTheBudgetAreaAndFull) {
    const HostileFile& file = GetParam();
    const std::string path = ::testing::TempDir() + file.name;
    {
        std::ofstream out(path, std::ios::binary);
        out << file.make(file.n);
    }
    Outcome outcome;
    const auto peak = HeapPeakDuring([&] { outcome = LoadAndDraw(path); });
    ExpectHeapPeakAtMost(peak, kPictureMemoryBudget + kSlack, file.name);
    EXPECT_EQ(picture_memory::InUse(), 0u) << "every lease ends with its picture";

    // What each case gives now: a picture within the budget, or a clear refusal.
    static const std::map<std::string, std::vector<std::string>> expected = {
        {"objects.wmf", {"ok", "ok", "ok"}},
        {"dibs.emf", {"ok", "ok", "ok"}},
        {"huge-progressive.jpg", {"Out of memory"}},
        {"png-at-the-cap.ico", {"ok", "Out of memory", "Out of memory"}},
        {"png-truncated.ico", {"ok", "Icon image is not valid", "Icon image is not valid"}},
        {"polygon.wmf", {"ok", "ok", "ok"}},
        {"polygons.emf", {"ok", "ok", "ok"}},
        {"rectangles.emf", {"ok", "ok", "ok"}},
        {"frame.wmf", {"ok", "ok", "Out of memory"}},
        {"repeated-scans.jpg", {"ok", "ok", "ok"}},  // 20,000 scans of 64 x 64 pixels: the meter lets them pass
        {"scans-of-a-wide-picture.jpg", {"Out of memory"}},
        {"scans-of-a-tall-picture.jpg", {"ok", "ok", "ok"}},
        {"header-only.bmp", {"Stream read error"}},  // just within the budget: the missing data decides
        {"savedc.emf", {"ok", "ok", "ok"}},
        {"clip-pieces.emf", {"ok", "ok", "ok"}},
        {"rle-claims.bmp", {"Stream read error"}},
        {"rle-dibs.emf", {"ok", "ok", "ok"}},
        {"rle-delta-dibs.emf", {"ok", "ok", "ok"}},
        {"jpeg-dibs.emf", {"ok", "ok", "ok"}},
        {"jpeg-patterns.emf", {"ok", "ok", "ok"}},
        {"scans-repeated.jpg", {"ok", "ok", "ok"}},
        {"jpeg-scans-dibs.emf", {"ok", "ok", "ok"}},
        {"jpeg-scans-dibs.wmf", {"ok", "ok", "ok"}},
        {"jpeg-scans-patterns.emf", {"ok", "ok", "ok"}},
        {"scans-refined-grey.jpg", {"ok", "ok", "ok"}},
        {"jpeg-refined-dibs.emf", {"ok", "ok", "ok"}},
        {"srcinvert-dib.emf", {"ok", "ok", "ok"}},
        {"pattern-brushes.emf", {"ok", "ok", "ok"}},
        {"alphablend.emf", {"ok", "ok", "ok"}},
        {"slanted-clips.emf", {"ok", "ok", "ok"}},
        {"clip-path-stripes.emf", {"ok", "ok", "ok"}},
        {"mono-pattern-fills.emf", {"ok", "ok", "ok"}},
        {"wide-pen.emf", {"ok", "ok", "ok"}},
        {"rle-far-deltas.bmp", {"ok", "ok", "ok"}},
        {"rle-far-deltas.ico", {"ok", "ok", "ok"}},
        {"rle-far-deltas.emf", {"ok", "ok", "ok"}},
        {"clip-bars.emf", {"ok", "ok", "ok"}},
        {"clip-path-zigzag.emf", {"ok", "ok", "ok"}},
        {"clip-xor.emf", {"ok", "ok", "ok"}},
        {"clip-path-tall-zigzag.emf", {"ok", "ok", "ok"}},
        {"clip-offsets.emf", {"ok", "ok", "ok"}},
        {"region-stripes-tall.emf", {"ok", "ok", "ok"}},
        {"region-moves.emf", {"ok", "ok", "ok"}},
        {"region-moves-many.emf", {"ok", "ok", "ok"}},
        {"clipped-texts.emf", {"ok", "ok", "ok"}},
        {"dashed-line.emf", {"ok", "ok", "ok"}},
        {"clip-path-of-figures.emf", {"ok", "ok", "ok"}},
        {"ellipses-off-the-clip.emf", {"ok", "ok", "ok"}},
        {"path-of-ellipses.emf", {"ok", "ok", "ok"}},
        {"open-path.emf", {"ok", "ok", "ok"}},
        {"fonts.emf", {"ok", "ok", "ok"}},
        {"png-comments.ico", {"ok", "ok", "ok"}},
        {"png-16-bit.ico", {"ok", "ok", "ok"}},
        {"png-16-bit-dib.emf", {"ok", "ok", "ok"}},
        {"meta-region.emf", {"ok", "ok", "ok"}},
        {"brushes.emf", {"ok", "ok", "ok"}},
        {"hatched-frame.emf", {"ok", "ok", "ok"}},
    };
    // The cases that the work meter, not the file's end, stops in the picture area.
    static const std::set<std::string> metered = {
        "polygons.emf", "rectangles.emf", "clip-pieces.emf", "jpeg-dibs.emf", "pattern-brushes.emf", "mono-pattern-fills.emf",
        "clip-xor.emf", "png-16-bit.ico", "png-16-bit-dib.emf", "meta-region.emf", "dashed-line.emf", "jpeg-scans-dibs.emf",
        "jpeg-scans-dibs.wmf", "jpeg-refined-dibs.emf"};
    EXPECT_EQ(outcome.areaMetered, metered.count(file.name) > 0) << file.name;
    const auto found = expected.find(file.name);
    ASSERT_NE(found, expected.end()) << file.name << ": " << outcome.load << " / " << outcome.area << " / " << outcome.full;
    const auto& want = found->second;
    const std::vector<std::string> got = {outcome.load, outcome.area, outcome.full};
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i].substr(0, want[i].size()), want[i]) << file.name << " step " << i << ": " << got[i];
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Regressions, CraftedFiles, ::testing::ValuesIn(HostileFiles()),
                         [](const ::testing::TestParamInfo<HostileFile>& p) {
                             std::string name;
                             for (char c : p.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // metafile text needs fonts
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
