/*
 * Resolves a regular or bold face to a font file path: the Emscripten build checks a fixed packed
 * path, other builds query fontconfig. Either way failure is an empty path, with the reason
 * written only when error is non-null.
 */
#include "platform/render/font_lookup.h"

#ifdef __EMSCRIPTEN__
#include <system_error>
#else
#include <fontconfig/fontconfig.h>
#endif

namespace platform::render {

#ifdef __EMSCRIPTEN__
// A page has no fonts of the system's to search: the build packs the faces at /fonts.
std::filesystem::path FindFontFile(bool bold, std::string* error) {
  std::filesystem::path file = bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
  std::error_code ec;
  // Passing ec keeps a failed lookup from throwing; it just counts as no file.
  if (std::filesystem::is_regular_file(file, ec)) return file;
  if (error) *error = file.string() + " is not packed with the page";
  return {};
}
#else

std::filesystem::path FindFontFile(bool bold, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return std::filesystem::path();
  };
  if (!FcInit()) return fail("fontconfig did not start");
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return fail("fontconfig: out of memory");
  // Values added under one key keep their order, so the second family is only a fallback for the
  // first.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // The text renderer reads TrueType outlines only.
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  // Fontconfig expects both substitutions, the user's rules before the defaults, to be done before
  // matching.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::filesystem::path file;
  if (match) {
    FcChar8* path = nullptr;
    // The string belongs to match, so it is copied into file before match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  if (file.empty()) return fail("fontconfig found no sans-serif TrueType font (install fonts-dejavu-core)");
  return file;
}
#endif

}  // namespace platform::render
