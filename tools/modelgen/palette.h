// The small palette every model is painted from: a few shades per material, so that the models
// read as one set.
#pragma once

#include <cstdint>

namespace modelgen {

struct Rgb {
  uint8_t r = 255, g = 255, b = 255;
};

namespace pal {
// Paint is white on the parts the game tints (a vehicle's body takes its material's colour).
inline constexpr Rgb kPaint{255, 255, 255};
inline constexpr Rgb kPaintShade{214, 218, 224};
inline constexpr Rgb kGlass{46, 66, 88};
inline constexpr Rgb kGlassLight{96, 128, 156};
inline constexpr Rgb kRubber{34, 34, 36};
inline constexpr Rgb kTread{52, 52, 56};
inline constexpr Rgb kPlastic{58, 60, 66};
inline constexpr Rgb kSteel{150, 154, 160};
inline constexpr Rgb kChrome{214, 218, 226};
inline constexpr Rgb kGold{222, 176, 58};
inline constexpr Rgb kDark{24, 26, 30};
inline constexpr Rgb kHeadlight{255, 246, 214};
inline constexpr Rgb kTaillight{220, 30, 30};
inline constexpr Rgb kIndicator{255, 150, 20};
inline constexpr Rgb kPlate{236, 232, 210};
inline constexpr Rgb kWater{70, 140, 210};
inline constexpr Rgb kWood{150, 104, 62};
inline constexpr Rgb kRed{200, 36, 32};
inline constexpr Rgb kBlue{40, 90, 190};
inline constexpr Rgb kYellow{240, 190, 30};
inline constexpr Rgb kGreen{60, 150, 70};
inline constexpr Rgb kOrange{236, 120, 30};
inline constexpr Rgb kSeat{40, 36, 34};
inline constexpr Rgb kLeather{120, 62, 36};
// People.
inline constexpr Rgb kSkin{232, 184, 148};
inline constexpr Rgb kSkinDark{150, 100, 70};
inline constexpr Rgb kHair{60, 40, 26};
inline constexpr Rgb kHairBlond{214, 170, 90};
inline constexpr Rgb kDenim{52, 78, 130};
inline constexpr Rgb kBoot{48, 36, 28};
inline constexpr Rgb kEye{20, 20, 24};
inline constexpr Rgb kWhite{246, 246, 246};
}  // namespace pal

}  // namespace modelgen
