// Looks texts up in the translation table and switches the language at run time. Every menu load
// makes a new manager, which starts in English.
#pragma once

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

  static constexpr int kLanguageCount = 5;

  static void Describe(platform::TypeInfo<LocalizationManager>& t);

  // The text of a key in the current language; empty when the table has none.
  std::string GetLocalizedData(const std::string& key);
  void ChangeLanguage();

 protected:
  void OnCreate() override;
};
