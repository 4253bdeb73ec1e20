/*
 * Checks three code tables of TJGdata. Two map a position in the colour or line-type list to a
 * code, with the host's current value at position 0 and below. The third gives the screen colour
 * each colour code shows. Each row streams its input into the failure message.
 */
#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

#include <gtest/gtest.h>

#include <climits>

namespace k802 {
namespace {

TEST(Codes, ColourListPositions) {
    struct Row {
        int position, code;
    };
    // From 10 on a position maps to position + 91 (25 gives 116). The top value stays at INT_MAX
    // instead of wrapping.
    const Row rows[] = {
        {INT_MIN, 5},
        {-5, 5},
        {0, 5}, // the host's current colour
        {1, 1},
        {9, 9},
        {10, 101},
        {25, 116},
        {26, 117},
        {INT_MAX - 91, INT_MAX},
        {INT_MAX, INT_MAX}, // no overflow past the last code
    };
    TJGdata g;
    g.CurCol = 5;
    for (const Row& r : rows) EXPECT_EQ(g.GetColorItems(r.position), r.code) << r.position;
}

TEST(Codes, LineTypeListPositions) {
    struct Row {
        int position, code;
    };
    // Positions 10 to 18 map to position + 1, and from 19 on to position + 12 (50 gives 62).
    const Row rows[] = {
        {-1, 4},  {0, 4},   {1, 1},
        {9, 9},                                 // current, then types 1..9
        {10, 11}, {14, 15},                     // random lines
        {15, 16}, {18, 19},                     // double-length types
        {19, 31}, {50, 62}, {INT_MAX, INT_MAX}, // SXF types
    };
    TJGdata g;
    g.CurLtp = 4;
    for (const Row& r : rows) EXPECT_EQ(g.GetLtypeItems(r.position), r.code) << r.position;
}

TEST(Codes, ScreenColours) {
    struct Row {
        int code, r, g, b;
    };
    const Row rows[] = {
        {1, 0, 192, 192},   {2, 0, 0, 0},        {5, 192, 0, 192},    {8, 255, 0, 128},
        {9, 255, 128, 255}, {101, 0, 0, 0},      {102, 255, 0, 0},    {104, 0, 0, 255},
        {108, 0, 0, 0},     {110, 192, 128, 64}, {114, 128, 64, 255}, {116, 128, 128, 128},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TJGdata::GetColorDisp(r.code), MakeRGB(r.r, r.g, r.b)) << r.code;
    // MakeRGB(255, 0, 0) equals 255, so red sits in the lowest byte.
    EXPECT_EQ(TJGdata::GetColorDisp(102), 255);
    // These codes fall outside 1..9 and 101..116 and all show black.
    for (int code : {INT_MIN, -1, 0, 10, 11, 100, 117, INT_MAX})
        EXPECT_EQ(TJGdata::GetColorDisp(code), 0) << code;
}

} // namespace
} // namespace k802
