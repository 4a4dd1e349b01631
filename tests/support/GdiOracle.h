// SPDX-License-Identifier: MIT
#pragma once
// The system's own GDI as an oracle: gdi-oracle.exe (tests/oracle) run by Wine plays metafiles
// into a picture area of a given size and colour, and the tests compare our drawing with its.
#include <QImage>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GdiOracle {
public:
    // The oracle this build made, or none (the cross compiler or Wine is missing): `why` says.
    static GdiOracle* Find(std::string* why);

    struct Job {
        std::string file;  // a metafile on disk
        int width = 521, height = 249;
        QRgb background = 0xFF073856;
    };
    // What the GDI draws of each file, in order; none where it could not play one (the oracle
    // named the reason, or the system's player itself failed on the file). With `withoutText`
    // every text record is played without its characters.
    std::vector<std::optional<QImage>> Play(const std::vector<Job>& jobs, bool withoutText);
    // The same for pictures held in memory, written to the oracle's work folder first.
    std::vector<std::optional<QImage>> PlayBytes(const std::vector<std::string>& files, bool withoutText, int width = 521, int height = 249);

private:
    GdiOracle(std::string wine, std::string program, std::string prefix) : wine_(std::move(wine)), program_(std::move(program)), prefix_(std::move(prefix)) {}
    std::filesystem::path WorkFolder() const;
    std::string wine_, program_, prefix_;
    int batch_ = 0;
};

// A metafile's bytes with every text record left without its characters (an ExtTextOut keeps its
// opaque box), as the oracle plays them with `withoutText`: what is compared outside text.
std::string WithoutText(const std::string& metafile);
// A metafile's bytes with each font's face name replaced by `face` of it and, where `quality` is
// not negative, its quality byte by `quality`: both sides then draw the same font files with the
// same smoothing.
std::string WithFonts(const std::string& metafile, const std::function<QString(const QString&)>& face, int quality = -1);

// Text by its pixels: each side's drawing of a file with its text and without; the pixels where
// the two differ by more than `levels` in a channel are that side's text.
struct TextAgreement {
    long theirPixels = 0, ourPixels = 0;
    double near = 1;     // of the system's text pixels, the share with one of ours at most a pixel away
    double same = 1;     // ... with one of ours at the same pixel
    double ourNear = 1;  // of our text pixels, the share with one of the system's at most a pixel away
};
TextAgreement CompareText(const QImage& ours, const QImage& oursBare, const QImage& theirs, const QImage& theirsBare, int levels = 24);

// How closely `ours` follows `theirs` on `background`: of the pixels that either draws in a
// colour other than the background, the share where both agree within `levels` a channel.
// 1 when neither draws anything.
double InkAgreement(const QImage& ours, const QImage& theirs, QRgb background, int levels = 8);
