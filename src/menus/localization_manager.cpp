/*
 * Decides the starting language, holds the loaded texts by key and tells listeners when the
 * language changes. OnCreate publishes the manager, loads the table and picks the stored language
 * or the system's; later lookups read the text at currentLanguage, which ChangeLanguage sets from
 * the dropdown. Describe also installs the lookup through which code texts reach the manager, so
 * it has to run before those can be translated.
 */
#include "menus/localization_manager.h"

#include <cstdlib>
#include <string_view>

#include "core/game_texts.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

void LocalizationManager::Describe(platform::TypeInfo<LocalizationManager>& t) {
  // The texts code writes read the live manager's table.
  ProvideTextLookup([](const std::string& key) {
    // Looked up on each call, because a scene load replaces the manager; an empty string is the
    // answer when there is none.
    LocalizationManager* m = LocalizationManager::instance.get().get();
    return m ? m->GetLocalizedData(key) : std::string();
  });
  t.field("language", &LocalizationManager::language)
      .field("dropdown", &LocalizationManager::dropdown)
      .field("currentLanguage", &LocalizationManager::currentLanguage);
  t.method("GetLocalizedData", &LocalizationManager::GetLocalizedData)
      .method("ChangeLanguage", &LocalizationManager::ChangeLanguage);
}

namespace {
// "fr", "fr_CA", "fr_FR.UTF-8@euro" -> French; -1 for a language the game lacks.
int LanguageOfLocaleName(std::string_view name) {
  // Cut at the first separator: "fr_CA" gives "fr", and a name without one is taken whole.
  const size_t end = name.find_first_of("_.@-");
  const std::string_view code = name.substr(0, end);
  for (int l = 0; l < LocalizationData::kLanguageCount; ++l)
    if (code == LocalizationData::kLanguageCodes[size_t(l)]) return l;
  return -1;
}
}  // namespace

Languages LocalizationManager::SystemLanguage(const Environment& env) {
  if (const char* list = env("LANGUAGE"); list && *list) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      // A language the game lacks is passed over here: "pt:de" gives German.
      const int l = LanguageOfLocaleName(rest.substr(0, colon));
      if (l >= 0) return Languages(l);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = env(name);
    if (!v || !*v) continue;
    const int l = LanguageOfLocaleName(v);
    // Unlike the list above, the first variable set decides even when its language is lacking:
    // LC_ALL "C" beats LANG "fr_FR" and gives English.
    return l >= 0 ? Languages(l) : Languages::English;
  }
  return Languages::English;
}

Languages LocalizationManager::StartLanguage() {
  auto& prefs = platform::Prefs();
  if (prefs.Has(kLanguageKey)) {
    const int stored = prefs.GetInt(kLanguageKey, 0);
    // A stored number outside the five languages is ignored, and the system decides.
    if (stored >= 0 && stored < kLanguageCount) return Languages(stored);
  }
  return SystemLanguage([](const char* name) { return std::getenv(name); });
}

void LocalizationManager::OnCreate() {
  instance = this;
  std::vector<std::string> errors;
  localizationData = LocalizationData::Load(platform::Engine::Get().contentDir(), &errors);
  for (const std::string& e : errors) platform::Log::Error("localization: {}", e);
  for (const LocalizationItem& item : localizationData.localizationItems) {
    if (!localData.emplace(item.key, item.values).second) {
      platform::Log::Error("localization: the key \"{}\" is in the table twice; the entries from there on are left out",
                           item.key);
      break;
    }
  }
  currentLanguage = int(StartLanguage());
  language = Languages(currentLanguage);
  // Shows the language without setting off the dropdown's change event.
  if (auto* d = dropdown.get()) d->SetValueWithoutNotify(currentLanguage);
}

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
    platform::Prefs().SetInt(kLanguageKey, v);
  } else {
    language = Languages::English;
  }
  // Comes last, since listeners fetch their texts by currentLanguage and would otherwise get the
  // old language.
  if (onLanguageChange.get().listenerCount() > 0) onLanguageChange.get().Invoke();
}

}  // namespace game
