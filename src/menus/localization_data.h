// The table of translated texts: one entry per key, one string per language. Translators keep it
// as gettext catalogues, content/po/<language>.po, one per language: each entry's context
// (msgctxt) is the key, its msgid the English text and its msgstr the text in that language.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_texts.h"
#include "platform/engine/engine.h"
#include "platform/services/po_catalog.h"

namespace game {

SB_ENUM(Languages, English = 0, French = 1, Spanish = 2, Italian = 3, German = 4)

struct LocalizationItem {
  std::string key;
  // Index = language; an empty string keeps the text as authored.
  std::vector<std::string> values;
  // The English text each language's catalogue translated (its msgid), index = language; empty
  // where that catalogue has no entry for the key. A msgid that differs from the English
  // catalogue's is a translation of an older wording.
  std::vector<std::string> sources;

  static void Describe(platform::TypeInfo<LocalizationItem>& t) {
    t.field("key", &LocalizationItem::key).field("values", &LocalizationItem::values);
  }
};

using platform::PoCatalog;
using platform::PoEntry;

struct LocalizationData {
  std::vector<LocalizationItem> localizationItems;

  static constexpr int kLanguageCount = 5;
  // The catalogue file of each language, by `Languages` value: "en", "fr", "es", "it", "de".
  static const std::array<const char*, kLanguageCount> kLanguageCodes;
  static const std::array<const char*, kLanguageCount> kLanguageNames;  // "English", "French"...
  static std::filesystem::path PoFolder(const std::filesystem::path& contentDir) { return contentDir / "po"; }
  static std::filesystem::path TemplateFile(const std::filesystem::path& contentDir) {
    return PoFolder(contentDir) / "servicebay.pot";
  }

  static void Describe(platform::TypeInfo<LocalizationData>& t) {
    t.field("localizationItems", &LocalizationData::localizationItems);
  }

  // The five catalogues of the content folder. Errors of the files are listed in `errors`; what
  // could be read is returned, keys in the order the English catalogue lists them.
  static LocalizationData Load(const std::filesystem::path& contentDir, std::vector<std::string>* errors = nullptr);
  // The table from catalogues already read, by language (a missing one counts as empty).
  static LocalizationData FromCatalogs(const std::array<PoCatalog, kLanguageCount>& catalogs,
                                       std::vector<std::string>* errors = nullptr);

  // Faults of the table: a key twice, a key that a language lacks or leaves untranslated, a
  // translation of an older English text, a translation that drops or adds a placeholder, and a
  // key the texts use that the table lacks.
  std::vector<std::string> Check(const std::vector<std::string>& usedKeys) const;

  const LocalizationItem* Find(std::string_view key) const;
};

// The placeholders of a text ("{amount}"), sorted, each as often as it occurs.
std::vector<std::string> PlaceholdersOf(std::string_view text);

}  // namespace game
