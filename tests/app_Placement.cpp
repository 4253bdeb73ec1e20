// Where the window opens among the monitors' work areas: left alone while any of it shows,
// otherwise moved onto the nearest work area.
#include "app/Placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace k802 {

void PrintTo(const TScreenRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

// A window of the tool's outer size at (left, top).
TScreenRect Window(int left, int top) {
    return {left, top, left + 461, top + 267};
}

// A 1920 x 1080 monitor whose task bar takes the bottom 40 pixels, and a 1280 x 1024 one to its
// left, at negative coordinates, with its task bar on the left.
const TScreenRect kMain{0, 0, 1920, 1040};
const TScreenRect kLeft{-1280 + 60, -200, 0, 824};

TEST(Placement, ShownWindowsStayAndHiddenOnesMoveOntoTheNearestWorkArea) {
    struct Row {
        const char* name;
        TScreenRect window;
        std::vector<TScreenRect> areas;
        TScreenRect expected;
    };
    const Row rows[] = {
        {"inside", Window(50, 50), {kMain}, Window(50, 50)},
        {"partly inside, over the right edge", Window(1800, 900), {kMain}, Window(1800, 900)},
        {"one pixel inside the top left", Window(-460, -266), {kMain}, Window(-460, -266)},
        // Touching is not showing: the rectangles' right and bottom edges lie outside them.
        {"just left of it, touching", Window(-461, 50), {kMain}, Window(0, 50)},
        {"left of it", Window(-5000, 300), {kMain}, Window(0, 300)},
        {"above it", Window(700, -5000), {kMain}, Window(700, 0)},
        {"below it, in the task bar", Window(700, 1040), {kMain}, Window(700, 1040 - 267)},
        {"far away, up and left", Window(-5000, -5000), {kMain}, Window(0, 0)},
        {"far away, down and right", Window(90000, 90000), {kMain}, Window(1920 - 461, 1040 - 267)},
        {"on the second monitor, at negative coordinates",
         Window(-900, -100),
         {kMain, kLeft},
         Window(-900, -100)},
        {"left of the second monitor: onto it, not the main one",
         Window(-5000, 0),
         {kMain, kLeft},
         Window(kLeft.left, 0)},
        {"above the second monitor", Window(-700, -3000), {kMain, kLeft}, Window(-700, -200)},
        {"saved on the second monitor, since removed", Window(-900, -100), {kMain}, Window(0, 0)},
        // Too small to hold the window: its top left corner shows, so does its title bar.
        {"a work area smaller than the window",
         Window(-5000, -5000),
         {{0, 0, 400, 200}},
         Window(0, 0)},
        {"no monitor known", Window(-5000, -5000), {}, Window(-5000, -5000)},
        {"only empty work areas", Window(-5000, -5000), {{0, 0, 0, 0}}, Window(-5000, -5000)},
        // Coordinates whose difference does not fit an int.
        {"at the far end of the coordinates",
         Window(-2147483000, 2147482000),
         {kMain},
         Window(0, 1040 - 267)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PlaceWindow(r.window, r.areas), r.expected);
    }
}

} // namespace
} // namespace k802
