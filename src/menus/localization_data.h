// The table of translated UI texts: one entry per key, one string per language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

SB_ENUM(Languages, English = 0, French = 1, Spanish = 2, Italian = 3, German = 4)

struct LocalizationItem {
  std::string key;
  // Index = language; an empty string keeps the text as authored.
  std::vector<std::string> values;

  static void Describe(platform::TypeInfo<LocalizationItem>& t) {
    t.field("key", &LocalizationItem::key).field("values", &LocalizationItem::values);
  }
};

struct LocalizationData {
  std::vector<LocalizationItem> localizationItems;

  static void Describe(platform::TypeInfo<LocalizationData>& t) {
    t.field("localizationItems", &LocalizationData::localizationItems);
  }

  // The packaged table "LocalizationData" of the content folder. Errors of the file are listed in
  // `errors`; what could be read is returned.
  static LocalizationData Load(const std::filesystem::path& contentDir, std::vector<std::string>* errors = nullptr);
  // The same from the file's text; `file` names it in the errors.
  static LocalizationData Parse(std::string_view text, const std::string& file, std::vector<std::string>* errors = nullptr);
  // Faults of the table: a key twice, a key without all five languages, a key the texts use that
  // the table lacks.
  std::vector<std::string> Check(const std::vector<std::string>& usedKeys) const;
};
