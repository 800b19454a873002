// libFuzzer target: any bytes as the language table's file, through its read and its check. Errors are expected; crashes, hangs,
// leaks and sanitizer reports are not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "menus/localization_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetEchoLevel(platform::LogLevel::Exception);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  const LocalizationData table = LocalizationData::Parse(text, "LocalizationData.json", &errors);
  std::vector<std::string> keys;
  for (const LocalizationItem& item : table.localizationItems) keys.push_back(item.key);
  keys.push_back("play");
  const std::vector<std::string> faults = table.Check(keys);
  // Only "play" can be missing, so every fault but that one is of an item the table holds.
  if (faults.size() > 2 * table.localizationItems.size() + 1) __builtin_trap();
  platform::Log::Clear();
  return 0;
}
