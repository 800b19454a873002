#include "menus/localization_data.h"

#include <fstream>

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
