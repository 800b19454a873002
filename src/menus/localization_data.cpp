#include "menus/localization_data.h"

#include <fstream>
#include <set>

LocalizationData LocalizationData::Load(const std::filesystem::path& contentDir, std::vector<std::string>* errors) {
  LocalizationData data;
  const std::filesystem::path file = contentDir / "LocalizationData.json";
  auto fail = [&](const std::string& why) {
    if (errors) errors->push_back(file.string() + ": " + why);
  };
  std::ifstream in(file);
  if (!in) {
    fail("cannot be read");
    return data;
  }
  platform::Json j = platform::Json::parse(in, nullptr, false, true);
  if (j.is_discarded()) {
    fail("is not JSON");
    return data;
  }
  platform::LoadContext ctx;
  ctx.file = file.string();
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
