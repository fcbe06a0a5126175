#pragma once
// The page's colours as they reach the screen (sRGB), for pixel checks.

#include "screenshot.hpp"

namespace velmarin::testing::palette {

inline const Rgb kBlue600{0x15, 0x5d, 0xfc};
inline const Rgb kBlue700{0x14, 0x47, 0xe6};   // hovered
inline const Rgb kGreen800{0x01, 0x66, 0x30};  // hovered
inline const Rgb kGreen700{0x00, 0x82, 0x36};
inline const Rgb kRed700{0xc1, 0x00, 0x07};
inline const Rgb kWhite{255, 255, 255};

// The same colours in the desktop's dark style, and the page behind them.
namespace dark {
inline const Rgb kBlue600{0x8e, 0xc5, 0xff};
inline const Rgb kBlue700{0xbe, 0xdb, 0xff};  // hovered
inline const Rgb kGreen700{0x05, 0xdf, 0x72};
inline const Rgb kGreen800{0x7b, 0xf1, 0xa8};  // hovered
inline const Rgb kPage{0x03, 0x07, 0x12};
}  // namespace dark

inline const Rgb kBlack{0, 0, 0};

// Per channel, for rounding in the colour conversions.
constexpr double kTolerance = 8;

}  // namespace velmarin::testing::palette
