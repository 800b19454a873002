#include "platform/render/font_lookup.h"

#include <fontconfig/fontconfig.h>

namespace platform::render {

std::filesystem::path FindFontFile(bool bold, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return std::filesystem::path();
  };
  if (!FcInit()) return fail("fontconfig did not start");
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return fail("fontconfig: out of memory");
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // The text renderer reads TrueType outlines only.
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::filesystem::path file;
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  if (file.empty()) return fail("fontconfig found no sans-serif TrueType font (install fonts-dejavu-core)");
  return file;
}

}  // namespace platform::render
