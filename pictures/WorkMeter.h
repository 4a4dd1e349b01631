// SPDX-License-Identifier: MIT
#pragma once
// The work a picture may take, as time, beside the memory budget.
//
// Every loop in pictures/ whose length outside data decides (flattening curves, building and
// combining regions, gathering paths, filling, matching fonts, decoding and inflating rows,
// stretching, blending, raster operations) holds a WorkMeter and charges it *before* each chunk
// of its work, from that chunk's real size: the points it will emit, the rows and rectangles it
// will touch, the bytes it will inflate. A spent meter raises WorkSpent, and the picture stops
// with what it has drawn or decoded so far. A loop over outside data that can run long without
// a meter in hand is a fault; searching pictures/ for "for (" and "while (" finds them all.
//
// The unit is filling one pixel of the surface; the costs below say what other work is worth in
// it, as bench/bench_work measured them (release build), so that a whole budget of any of them
// takes about the same time: under a second on a 2-core machine.
#include <cstddef>

inline constexpr double kPictureWork = double(1 << 29);

// What each kind of work costs, in pixels filled.
namespace work_cost {
inline constexpr double kPixel = 1;             // a pixel filled, or decoded from a bitmap's rows
inline constexpr double kCopiedPixel = 4;       // a pixel converted, keyed, blended or inflated into RGBA
inline constexpr double kPatternPixel = 4;      // a pixel filled with a hatch or a pattern
inline constexpr double kEdgeRow = 128;         // a row an edge of a filled or stroked shape spans
inline constexpr double kDash = 2048;           // a dash a dashed line is cut into, and stroked
inline constexpr double kPoint = 32;            // a point a shape is built or flattened into, or a path holds
inline constexpr double kRegionRow = 48;        // a row of a polygon made into a region, per edge it crosses
inline constexpr double kRegionRect = 64;       // a rectangle a region operation reads or writes
inline constexpr double kFont = 200'000;        // a font made and matched
inline constexpr double kGlyph = 50'000;        // a glyph hinted and rendered, besides its pixels
inline constexpr double kInflatedByte = 3;      // a byte inflated from compressed data
inline constexpr double kRecord = 64;           // what any record costs, drawn or not
inline constexpr double kClipSpan = 4;          // a span the toolkit builds for a clip region: a row of one of its rectangles, or a row of the surface
inline constexpr double kJpegScanPixel = 0.25;  // a pixel one scan of a JPEG passes over, for each of its components
inline constexpr double kJpegPixel = 8;         // a pixel a JPEG decoder puts out: transformed, upsampled, converted
// What a JPEG picture's own decoding may take beside the meter: its pixels put out, and passed
// over by as many scans as an ordinary progressive picture has.
inline constexpr double kJpegOwnScans = 10;
}  // namespace work_cost

// The meter ran out: the picture ends where it is.
struct WorkSpent {};

namespace picture_work {
// The meter a picture gets: kPictureWork unless a fuzz target sets a smaller one (its sanitizers
// make every unit several times slower). Pictures are read and drawn on one thread only.
inline double& BudgetInForce() {
    static double budget = kPictureWork;
    return budget;
}
inline double Budget() { return BudgetInForce(); }
inline void SetBudget(double units) { BudgetInForce() = units; }
}  // namespace picture_work

class WorkMeter {
public:
    WorkMeter() : budget_(picture_work::Budget()) {}
    explicit WorkMeter(double budget) : budget_(budget) {}
    // Pays for work about to be done; WorkSpent when it does not fit what is left.
    void Charge(double units) {
        if (!TryCharge(units)) throw WorkSpent{};
    }
    // Charge without raising, for loops that cannot let an exception through: false (and the
    // meter spent) where it does not fit.
    bool TryCharge(double units) {
        if (!(units <= budget_ - spent_)) {
            spent_ = budget_;
            exhausted_ = true;
            return false;
        }
        spent_ += units;
        return true;
    }
    double Spent() const { return spent_; }
    double Budget() const { return budget_; }
    // Whether a charge was refused: the work stopped because of the meter.
    bool Exhausted() const { return exhausted_; }

private:
    double budget_;
    double spent_ = 0;
    bool exhausted_ = false;
};
