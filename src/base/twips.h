#pragma once

#include <QRect>
#include <cmath>

// Window positions and sizes are kept in twips, as the settings file stores them;
// 15 twips make one pixel on the screen the layout was drawn for.
namespace twips {

constexpr int perPixel = 15;

inline int toPixels(double twips) {
    return int(std::lround(twips / perPixel));
}
inline int fromPixels(int pixels) {
    return pixels * perPixel;
}
inline QRect toPixelRect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace twips
