// The layout table at other DPIs: how a pixel is rounded, and that the controls keep their places
// relative to each other when every edge is rounded on its own.
#include "app/Layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k802 {

void PrintTo(const TClientRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

// The DPIs Windows offers (100 % to 300 %), with 108 (112.5 %), which leaves a fraction on almost
// every edge.
constexpr int kDpis[] = {96, 108, 120, 144, 168, 192, 240, 288};

TEST(Layout, ScaleToDpiRoundsToTheNearestPixel) {
    struct Row {
        int pixels, dpi, scaled;
    };
    const Row rows[] = {
        {455, 96, 455},  // 100 %: the table as it is
        {0, 192, 0},     // nothing stays nothing
        {455, 144, 683}, // 682.5: a half pixel goes up
        {238, 144, 357}, // 150 %: the client area's height
        {455, 192, 910}, // 200 %
        {455, 120, 569}, // 568.75
        {13, 120, 16},   // 16.25: the window's font at 125 %
        {19, 108, 21},   // 21.375: the title's font at 112.5 %
        {1, 144, 2},     // 1.5
        {1, 120, 1},     // 1.25
    };
    for (const Row& r : rows)
        EXPECT_EQ(ScaleToDpi(r.pixels, r.dpi), r.scaled) << r.pixels << " px at " << r.dpi;
}

bool Inside(const TClientRect& inner, const TClientRect& outer) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

TEST(Layout, ControlsStayInsideTheirParentsAndThePanelsTileTheWindowAtEveryDpi) {
    for (const int dpi : kDpis) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        const TClientRect client = ClientRect(IDC_NONE, dpi);
        for (const TLayoutRow& row : kLayout) {
            const TClientRect r = ClientRect(row.id, dpi);
            EXPECT_TRUE(r.left < r.right && r.top < r.bottom) << row.name;
            EXPECT_TRUE(Inside(r, ClientRect(row.parent, dpi)))
                << row.name << " " << testing::PrintToString(r) << " is not inside its parent "
                << testing::PrintToString(ClientRect(row.parent, dpi));
            if (dpi == kLayoutDpi && row.parent == IDC_NONE) {
                EXPECT_EQ(r, (TClientRect{row.x, row.y, row.x + row.w, row.y + row.h})) << row.name;
            }
        }
        // The two panels fill the client area between them, with no gap and no overlap.
        const TClientRect top = ClientRect(IDC_PANEL1, dpi);
        const TClientRect bottom = ClientRect(IDC_PANEL2, dpi);
        EXPECT_EQ(top, (TClientRect{0, 0, client.right, bottom.top}));
        EXPECT_EQ(bottom, (TClientRect{0, top.bottom, client.right, client.bottom}));
    }
}

TEST(Layout, ClientRectAddsTheParentsPositions) {
    struct Row {
        TControlId id;
        int dpi;
        TClientRect rect;
    };
    const Row rows[] = {
        {IDC_LABEL3, 96, {16, 148, 54, 164}},      // in GroupBox2 at (8, 96)
        {IDC_BUTTON2, 96, {100, 201, 230, 236}},   // in Panel2 at (0, 197)
        {IDC_CHECKBOX2, 144, {204, 90, 350, 116}}, // (136, 60)-(233, 77), times 1.5
        {IDC_NONE, 144, {0, 0, 683, 357}},
    };
    for (const Row& r : rows) EXPECT_EQ(ClientRect(r.id, r.dpi), r.rect) << r.id << " at " << r.dpi;
}

} // namespace
} // namespace k802
