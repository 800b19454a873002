/*
 * Merges the per-language gettext catalogues into one table and lists its faults. Load reads a
 * file per language code and FromCatalogs joins the entries by key, with one slot per language in
 * values and sources; Check then compares the languages of an entry, using PlaceholdersOf to find
 * lost or invented placeholders. Slots run in the order of the language codes, the same as the
 * Languages values, so a language added or moved has to change in all of these. A fault becomes a
 * message in a list and the work goes on.
 */
#include "menus/localization_data.h"

#include <algorithm>
#include <map>
#include <set>

namespace game {

const std::array<const char*, LocalizationData::kLanguageCount> LocalizationData::kLanguageCodes = {"en", "fr", "es",
                                                                                                    "it", "de"};
const std::array<const char*, LocalizationData::kLanguageCount> LocalizationData::kLanguageNames = {
    "English", "French", "Spanish", "Italian", "German"};

LocalizationData LocalizationData::Load(const std::filesystem::path& contentDir, std::vector<std::string>* errors) {
  std::array<PoCatalog, kLanguageCount> catalogs;
  for (int l = 0; l < kLanguageCount; ++l) {
    const std::filesystem::path file = PoFolder(contentDir) / (std::string(kLanguageCodes[size_t(l)]) + ".po");
    catalogs[size_t(l)] = platform::ReadPoCatalog(file, file.string());
  }
  return FromCatalogs(catalogs, errors);
}

LocalizationData LocalizationData::FromCatalogs(const std::array<PoCatalog, kLanguageCount>& catalogs,
                                                std::vector<std::string>* errors) {
  LocalizationData data;
  std::map<std::string, size_t, std::less<>> index;
  for (int l = 0; l < kLanguageCount; ++l) {
    const PoCatalog& c = catalogs[size_t(l)];
    if (errors) errors->insert(errors->end(), c.errors.begin(), c.errors.end());
    for (const PoEntry& e : c.entries) {
      // The map holds positions rather than pointers, since the vector may move its items as it
      // grows. A new key gets the position of the item pushed next.
      auto [it, added] = index.emplace(e.key, data.localizationItems.size());
      if (added) {
        LocalizationItem item;
        item.key = e.key;
        // A slot left blank stands for a language whose catalogue has no such entry.
        item.values.assign(kLanguageCount, "");
        item.sources.assign(kLanguageCount, "");
        data.localizationItems.push_back(std::move(item));
      }
      LocalizationItem& item = data.localizationItems[it->second];
      // A filled source means this same language has already given the key. The repeat gets an
      // item of its own, so that Check can report it, and the map keeps pointing at the first.
      if (!item.sources[size_t(l)].empty()) {
        // The library keeps one entry per context and msgid; one key with two msgids gets here.
        data.localizationItems.push_back(
            {e.key, std::vector<std::string>(kLanguageCount), std::vector<std::string>(kLanguageCount)});
        // Reached through back(), as the push may have left the item reference dangling.
        data.localizationItems.back().values[size_t(l)] = e.text;
        data.localizationItems.back().sources[size_t(l)] = e.source;
        continue;
      }
      item.values[size_t(l)] = e.text;
      item.sources[size_t(l)] = e.source;
    }
  }
  return data;
}

const LocalizationItem* LocalizationData::Find(std::string_view key) const {
  // For a repeated key the first item wins.
  for (const LocalizationItem& item : localizationItems)
    if (item.key == key) return &item;
  return nullptr;
}

std::vector<std::string> PlaceholdersOf(std::string_view text) {
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    size_t j = i + 1;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
    // At least one letter, digit or underscore is needed: "{amount}" counts, "{}" and "{a b}" do
    // not. After a miss the scan goes on from the next character, so "{{a}" still gives "{a}".
    if (j < text.size() && text[j] == '}' && j > i + 1) {
      found.emplace_back(text.substr(i, j - i + 1));
      i = j;
    }
  }
  // Sorting lets Check compare lists whatever the word order of a translation, and set_difference
  // needs it.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> LocalizationData::Check(const std::vector<std::string>& usedKeys) const {
  std::vector<std::string> errors;
  std::set<std::string, std::less<>> keys;
  for (const LocalizationItem& item : localizationItems) {
    const std::string q = "\"" + item.key + "\"";
    if (!keys.insert(item.key).second) {
      errors.push_back("LocalizationData: the key " + q + " is in the table twice");
      continue;
    }
    if (item.values.size() != size_t(kLanguageCount)) {
      errors.push_back("LocalizationData: " + q + " has " + std::to_string(item.values.size()) + " languages, not 5");
      continue;
    }
    // An item without a full set of sources, a field Describe leaves out, skips the msgid checks.
    const bool fromCatalogs = item.sources.size() == size_t(kLanguageCount);
    const std::string& english = fromCatalogs && !item.sources[0].empty() ? item.sources[0] : item.values[0];
    // A blank English text falls back on its msgid, so the other languages are still checked.
    const std::vector<std::string> wanted = PlaceholdersOf(item.values[0].empty() ? english : item.values[0]);
    for (int l = 0; l < kLanguageCount; ++l) {
      const std::string lang = kLanguageNames[size_t(l)];
      const std::string file = std::string(kLanguageCodes[size_t(l)]) + ".po";
      if (fromCatalogs && item.sources[size_t(l)].empty()) {
        errors.push_back("LocalizationData: " + q + " is missing in " + lang + " (" + file + ")");
        continue;
      }
      const std::string& v = item.values[size_t(l)];
      if (v.empty()) {
        errors.push_back("LocalizationData: " + q + " has no " + lang + " text (" + file + ")");
        continue;
      }
      if (fromCatalogs && l == 0 && v != item.sources[0])
        errors.push_back("LocalizationData: the English text of " + q + " reads \"" + v + "\" but its msgid is \"" +
                         item.sources[0] + "\" (" + file + ")");
      if (fromCatalogs && l > 0 && !item.sources[0].empty() && item.sources[size_t(l)] != item.sources[0])
        errors.push_back("LocalizationData: the " + lang + " text of " + q + " translates \"" +
                         item.sources[size_t(l)] + "\", not the English \"" + item.sources[0] + "\" (" + file + ")");
      const std::vector<std::string> got = PlaceholdersOf(v);
      if (got == wanted) continue;
      std::vector<std::string> dropped, added;
      // Repeats count: with "{amount}" twice in English and once in the translation, one
      // "{amount}" is dropped.
      std::set_difference(wanted.begin(), wanted.end(), got.begin(), got.end(), std::back_inserter(dropped));
      std::set_difference(got.begin(), got.end(), wanted.begin(), wanted.end(), std::back_inserter(added));
      auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (const auto& p : v) s += (s.empty() ? "" : ", ") + p;
        return s;
      };
      if (!dropped.empty())
        errors.push_back("LocalizationData: the " + lang + " text of " + q + " drops " + join(dropped) + " (" + file +
                         ")");
      if (!added.empty())
        errors.push_back("LocalizationData: the " + lang + " text of " + q + " adds " + join(added) + " (" + file +
                         ")");
    }
  }
  // The set also holds entries found faulty above, so a key is named here only when the table
  // lacks it entirely.
  for (const std::string& k : usedKeys)
    if (!keys.count(k)) errors.push_back("LocalizedText: the key \"" + k + "\" is not in LocalizationData");
  return errors;
}

}  // namespace game
