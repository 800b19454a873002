// Steps through UTF-8 text by character, so that text shown piece by piece never shows half a
// character. Bytes that do not form a valid sequence count as one character each.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Index just past the character that starts at `i` (i < text.size()).
inline size_t Utf8Next(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  size_t end = i + 1;
  while (end < i + length && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end;
}

// The largest character boundary at or before `i`.
inline size_t Utf8Floor(std::string_view text, size_t i) {
  if (i >= text.size()) return text.size();
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace platform
