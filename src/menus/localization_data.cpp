#include "menus/localization_data.h"

#include <set>

#include "platform/engine/templates.h"

LocalizationData LocalizationData::Load(const std::filesystem::path& contentDir, std::vector<std::string>* errors) {
  const std::filesystem::path file = contentDir / "LocalizationData.json";
  std::string text;
  try {
    text = platform::ReadRegularFile(file, platform::kMaxContentFileBytes, "a language table");
  } catch (const platform::LoadError& e) {
    if (errors) errors->push_back(std::string(e.what()) + " (cannot be read)");
    return {};
  }
  return Parse(text, file.string(), errors);
}

LocalizationData LocalizationData::Parse(std::string_view text, const std::string& file, std::vector<std::string>* errors) {
  LocalizationData data;
  platform::Json j;
  try {
    j = platform::ParseLimitedJson(text, /*allowComments=*/true);
  } catch (const platform::LoadError& e) {
    if (errors) errors->push_back(file + ": is not JSON (" + e.what() + ")");
    return data;
  }
  platform::LoadContext ctx;
  ctx.file = file;
  try {
    platform::CodecOf<LocalizationData>()->Load(&data, j, ctx);
  } catch (const std::exception& e) {
    ctx.Error(e.what());
  }
  if (errors) errors->insert(errors->end(), ctx.errors.begin(), ctx.errors.end());
  return data;
}

std::vector<std::string> LocalizationData::Check(const std::vector<std::string>& usedKeys) const {
  std::vector<std::string> errors;
  std::set<std::string> keys;
  for (const LocalizationItem& item : localizationItems) {
    if (!keys.insert(item.key).second) errors.push_back("LocalizationData: the key \"" + item.key + "\" is in the table twice");
    if (item.values.size() != 5)
      errors.push_back("LocalizationData: \"" + item.key + "\" has " + std::to_string(item.values.size()) + " languages, not 5");
  }
  for (const std::string& k : usedKeys)
    if (!keys.count(k)) errors.push_back("LocalizedText: the key \"" + k + "\" is not in LocalizationData");
  return errors;
}
