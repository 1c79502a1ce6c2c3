// Files carried inside the executable, generated at build time: the page,
// deflated, and the window icon as raw pixels.
#pragma once

#include <cstddef>

namespace tarnwick::assets {

// dist/index.html in zlib format, and its size once inflated.
extern const unsigned char page_deflated[];
extern const std::size_t page_deflated_size;
extern const std::size_t page_size;

// The 32 × 32 window icon, four bytes per pixel: red, green, blue, alpha.
extern const unsigned char window_icon_rgba[];
extern const std::size_t window_icon_rgba_size;

}  // namespace tarnwick::assets
