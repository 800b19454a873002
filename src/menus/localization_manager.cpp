/*
 * Holds the translations by key and answers lookups in the chosen language. OnCreate loads the
 * table into a map and starts with language 0; ChangeLanguage takes the dropdown's choice and
 * tells the listeners, which can then ask GetLocalizedData for their texts again.
 */
#include "menus/localization_manager.h"

void LocalizationManager::Describe(platform::TypeInfo<LocalizationManager>& t) {
  t.field("language", &LocalizationManager::language)
      .field("dropdown", &LocalizationManager::dropdown)
      .field("currentLanguage", &LocalizationManager::currentLanguage);
  t.method("GetLocalizedData", &LocalizationManager::GetLocalizedData).method("ChangeLanguage", &LocalizationManager::ChangeLanguage);
}

void LocalizationManager::OnCreate() {
  instance = this;
  std::vector<std::string> errors;
  localizationData = LocalizationData::Load(platform::Engine::Get().contentDir(), &errors);
  for (const std::string& e : errors) platform::Log::Error("localization: {}", e);
  for (const LocalizationItem& item : localizationData.localizationItems) {
    // emplace does not overwrite, so the first entry of a repeated key is the one that stays.
    if (!localData.emplace(item.key, item.values).second) {
      platform::Log::Error("localization: the key \"{}\" is in the table twice; the entries from there on are left out", item.key);
      break;
    }
  }
  currentLanguage = 0;
}

// An unknown key and a language the entry has no value for both give an empty string, the same as
// an entry left empty in the table.
std::string LocalizationManager::GetLocalizedData(const std::string& key) {
  auto it = localData.find(key);
  if (it == localData.end() || currentLanguage < 0 || size_t(currentLanguage) >= it->second.size()) return {};
  return it->second[size_t(currentLanguage)];
}

void LocalizationManager::ChangeLanguage() {
  const int v = dropdown ? dropdown->value() : 0;
  if (v >= 0 && v < kLanguageCount) {
    currentLanguage = v;
    language = Languages(v);
  } else {
    language = Languages::English;
  }
  // The listeners are called last, so a lookup made from one of them already uses the index set
  // above.
  if (onLanguageChange.get().listenerCount() > 0) onLanguageChange.get().Invoke();
}
