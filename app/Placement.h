// Where the window opens: at its saved position, unless no monitor would show any of it there.
#pragma once

#include <vector>

namespace k802 {

// A rectangle in screen coordinates; right and bottom lie just outside it.
struct TScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TScreenRect&) const = default;
};

// The window's rectangle once placed among the monitors' work areas (the screen less the task
// bar). A window that shares any pixel with a work area stays where it is, even partly off
// screen, as the user may have put it there. One that shares none (its monitor was removed, or
// k802.dat was edited by hand) moves onto the nearest work area, as little as it takes to lie
// inside it, and to its top left corner when it is too big. No work areas: unchanged.
TScreenRect PlaceWindow(const TScreenRect& window, const std::vector<TScreenRect>& workAreas);

} // namespace k802
