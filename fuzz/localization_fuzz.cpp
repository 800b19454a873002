// libFuzzer target: any bytes as one language's catalogue (the first byte picks which of the five),
// read through libgettextpo next to four good catalogues, merged into the language table and
// checked, with every placeholder of every text filled. Errors are expected; crashes, hangs, leaks
// and sanitizer reports are not.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "menus/localization_data.h"

using namespace game;

namespace {
const char* kGood =
    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgctxt \"play\"\nmsgid \"Play\"\nmsgstr \"Play\"\n\n"
    "msgctxt \"coins\"\nmsgid \"You Got {amount} Coins\"\nmsgstr \"You Got {amount} Coins\"\n";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetEchoLevel(platform::LogLevel::Exception);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t language = data[0] % LocalizationData::kLanguageCount;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  static const PoCatalog good = platform::ParsePoCatalog(kGood, "good.po");
  std::array<PoCatalog, LocalizationData::kLanguageCount> catalogs;
  for (size_t l = 0; l < catalogs.size(); ++l)
    catalogs[l] = l == language ? platform::ParsePoCatalog(text, "fuzz.po") : good;
  std::vector<std::string> errors;
  const LocalizationData table = LocalizationData::FromCatalogs(catalogs, &errors);
  const std::vector<std::string> faults = table.Check({"play", "coins", "quit"});
  // At most a handful of faults per language of each item, and "quit", which no catalogue holds.
  if (faults.size() > table.localizationItems.size() * (3 * LocalizationData::kLanguageCount + 2) + 1) __builtin_trap();
  for (const LocalizationItem& item : table.localizationItems) {
    if (item.values.size() != size_t(LocalizationData::kLanguageCount)) __builtin_trap();
    for (const std::string& v : item.values) {
      std::vector<std::pair<std::string, std::string>> args;
      for (const std::string& p : PlaceholdersOf(v)) args.emplace_back(p.substr(1, p.size() - 2), "10,000");
      (void)FillPlaceholders(v, args);
    }
  }
  platform::Log::Clear();
  return 0;
}
