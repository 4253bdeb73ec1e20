// Colour and line-type codes: list positions to codes, and the screen colour of a colour code.
#include "exchange/JwwGaibu.h"

#include "util/MyFunc.h"

#include <climits>

namespace k802 {

namespace {

struct TScreenColour {
    int r, g, b;
};

// Codes 1..9, the basic colours.
constexpr TScreenColour kBasic[9] = {
    {0, 192, 192}, {0, 0, 0},     {0, 192, 0},   {192, 192, 0},   {192, 0, 192},
    {0, 0, 255},   {0, 128, 128}, {255, 0, 128}, {255, 128, 255},
};

// Codes 101..116, the extended colours.
constexpr TScreenColour kExtended[16] = {
    {0, 0, 0},     {255, 0, 0},    {0, 255, 0},     {0, 0, 255},     {255, 255, 0}, {255, 0, 255},
    {0, 255, 255}, {0, 0, 0},      {192, 0, 128},   {192, 128, 64},  {255, 128, 0}, {128, 192, 128},
    {0, 128, 255}, {128, 64, 255}, {192, 192, 192}, {128, 128, 128},
};

} // namespace

int TJGdata::GetColorItems(int col) const {
    if (col <= 0) return CurCol;
    if (col <= 9) return col;
    // A position so large that its code would overflow gets the largest code, which has no colour.
    return col > INT_MAX - 91 ? INT_MAX : col + 91;
}

int TJGdata::GetLtypeItems(int ltp) const {
    if (ltp <= 0) return CurLtp;
    if (ltp <= 9) return ltp;
    if (ltp <= 18) return ltp + 1;
    return ltp > INT_MAX - 12 ? INT_MAX : ltp + 12;
}

int TJGdata::GetColorDisp(int col) {
    const TScreenColour* c = nullptr;
    if (col >= 1 && col <= 9)
        c = &kBasic[col - 1];
    else if (col >= 101 && col <= 116)
        c = &kExtended[col - 101];
    return c ? MakeRGB(c->r, c->g, c->b) : 0;
}

} // namespace k802
