// SPDX-License-Identifier: MIT
// Both metafile formats: the headers that are not metafiles, the reader both extensions reach,
// and where each kind of blit takes its source.
#include "MetafileGraphic.h"
#include "ReaderTable.h"
#include "Rect.h"
#include "codes/Exception.h"

#include "support/MetafileBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QRawFont>

#include <functional>
#include <fstream>

namespace {

TEST(Metafile, HeadersThatAreNotMetafiles) {
    EXPECT_EQ(LoadMessage(Placeable("", false)), "Metafile is not valid");
    EXPECT_EQ(LoadMessage(Placeable("")), "loaded");
    EXPECT_EQ(LoadMessage(""), "Metafile is not valid");
    EXPECT_EQ(LoadMessage(std::string(200, 'x')), "Metafile is not valid");
    EXPECT_EQ(LoadMessage(Placeable("").substr(22)), "Metafile is not valid");  // a Windows metafile without the placeable header
    EXPECT_EQ(LoadMessage(Shapes().Bytes()), "loaded");
    EXPECT_EQ(LoadMessage(Shapes().Bytes(100)), "Stream read error");          // ends before the size it claims
}

TEST(Metafile, BothExtensionsReachTheMetafileReader) {
    for (const char* name : {"a.wmf", "b.EMF"}) {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << Shapes().Bytes();
        EXPECT_NE(dynamic_cast<TMetafile*>(ReadPictureFile(path).get()), nullptr) << name;
    }
}

// The source corner of a blit: BitBlt, StretchBlt, AlphaBlend, TransparentBlt and the Windows
// metafile's DIB blits give the upper-left corner in the source device, where the bitmap stands
// upright; StretchDIBits, SetDIBitsToDevice and StretchDIB count in the DIB's rows, from the
// bottom of a bottom-up one. Each takes the 1 x 1 source at (0, 0) of a picture red above blue.
TEST(Metafile, EveryBlitTakesItsSourceWhereItsRecordPutsIt) {
    constexpr QRgb red = 0xFFFF0000, blue = 0xFF0000FF;
    const auto emfBlit = [](std::uint32_t type, bool topDown) {
        // Bounds, a destination of 1 x 1, the operation, the source corner, its transform,
        // background and usage, the bitmap at 108 (100 for BitBlt), and the source's size.
        const std::uint32_t operation = type == 114 ? 0x00FF0000u : type == 116 ? 0x0000FF00u : 0x00CC0020u;
        const std::uint32_t at = type == 76 ? 100 : 108;
        std::vector<std::uint32_t> p = {0, 0, 0, 0, 0, 0, 1, 1, operation, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0,
                                        at, 40, at + 40, 8};
        if (type != 76) p.insert(p.end(), {1, 1});
        for (std::uint32_t v : RedAboveBlue(topDown)) p.push_back(v);
        return p;
    };
    const auto stretchDIBits = [](bool topDown) {
        std::vector<std::uint32_t> p = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 80, 40, 120, 8, 0, 0x00CC0020, 1, 1};
        for (std::uint32_t v : RedAboveBlue(topDown)) p.push_back(v);
        return p;
    };
    const auto setDIBitsToDevice = [](bool topDown) {
        std::vector<std::uint32_t> p = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 76, 40, 116, 8, 0, 0, 2};
        for (std::uint32_t v : RedAboveBlue(topDown)) p.push_back(v);
        return p;
    };
    // The Windows metafile's three, over 100 x 100 units from the corner.
    const auto wmfBlit = [](int function, bool topDown) {
        std::vector<int> w = {0x0020, 0x00CC};
        if (function == 0x0F43) w.push_back(0);  // colour usage
        if (function != 0x0940) w.insert(w.end(), {1, 1});  // the source's height and width
        w.insert(w.end(), {0, 0, 100, 100, 0, 0});           // source corner, destination
        for (int v : Words(RedAboveBlue(topDown))) w.push_back(v);
        return w;
    };
    struct Case {
        const char* name;
        std::function<QRgb(bool)> play;
        QRgb bottomUp, topDown;
    };
    const auto emf = [](std::uint32_t type, std::vector<std::uint32_t> params) {
        Emf e;
        e.RecordList(type, params);
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        return Play(m).pixel(2, 2);
    };
    const auto wmf = [](int function, std::vector<int> words) {
        TMetafile m;
        m.LoadFromBytes(Placeable(WmfRecord(function, words)));
        return Play(m).pixel(10, 10);
    };
    const Case cases[] = {
        {"BitBlt", [&](bool td) { return emf(76, emfBlit(76, td)); }, red, red},
        {"StretchBlt", [&](bool td) { return emf(77, emfBlit(77, td)); }, red, red},
        {"AlphaBlend", [&](bool td) { return emf(114, emfBlit(114, td)); }, red, red},
        {"TransparentBlt", [&](bool td) { return emf(116, emfBlit(116, td)); }, red, red},
        {"StretchDIBits", [&](bool td) { return emf(81, stretchDIBits(td)); }, blue, red},
        {"SetDIBitsToDevice", [&](bool td) { return emf(80, setDIBitsToDevice(td)); }, blue, red},
        {"DibBitBlt", [&](bool td) { return wmf(0x0940, wmfBlit(0x0940, td)); }, red, red},
        {"DibStretchBlt", [&](bool td) { return wmf(0x0B41, wmfBlit(0x0B41, td)); }, red, red},
        {"StretchDIB", [&](bool td) { return wmf(0x0F43, wmfBlit(0x0F43, td)); }, blue, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.play(false), c.bottomUp) << "bottom-up";
        EXPECT_EQ(c.play(true), c.topDown) << "top-down";
    }
}

}  // namespace
