// Looks texts up in the translation table and switches the language at run time. Every scene
// load makes a new manager; it starts in the language the player chose last (the profile's
// "Language"), or on a first run in the system's language when the game has it, else English.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "menus/localization_data.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/ui_event.h"

class LocalizationManager final : public platform::Component {
 public:
  static inline platform::ProcessStatic<platform::Ref<LocalizationManager>> instance;
  // Raised after a language change.
  static inline platform::ProcessStatic<platform::UiEvent> onLanguageChange;
  Languages language = Languages::English;
  platform::Ref<platform::Dropdown> dropdown;
  std::map<std::string, std::vector<std::string>> localData;
  LocalizationData localizationData;
  int currentLanguage = 0;

  static constexpr int kLanguageCount = LocalizationData::kLanguageCount;
  // The profile key of the chosen language (a `Languages` value).
  static constexpr const char* kLanguageKey = "Language";

  static void Describe(platform::TypeInfo<LocalizationManager>& t);

  // The text of a key in the current language; empty when the table has none.
  std::string GetLocalizedData(const std::string& key);
  void ChangeLanguage();

  // The language of a locale environment, read as gettext reads it: the first of LANGUAGE's
  // colon-separated list that the game has; else the first set of LC_ALL, LC_MESSAGES and LANG
  // decides ("de_AT.UTF-8" is German, "C" is English). English when none names one of the five.
  using Environment = std::function<const char*(const char*)>;
  static Languages SystemLanguage(const Environment& env);
  // The language a new manager starts in: the stored choice, else the system's.
  static Languages StartLanguage();

 protected:
  void OnCreate() override;
};
