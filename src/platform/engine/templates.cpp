#include "platform/engine/templates.h"

#include <fstream>
#include <sstream>

namespace platform {

const std::string& Template::path() const {
  static const std::string none;
  return data_ ? data_->path : none;
}

Json ReadContentJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw LoadError(file.string() + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str(), nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    throw LoadError(file.string() + ": not valid JSON: " + e.what());
  }
}

std::shared_ptr<const TemplateData> TemplateLibrary::Get(const std::string& path, std::string* error) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
    if (error) *error = "bad template path \"" + path + "\"";
    return nullptr;
  }
  auto file = dir_ / "templates" / (path + ".json");
  try {
    Json j = ReadContentJson(file);
    auto d = std::make_shared<TemplateData>();
    d->path = path;
    d->file = file.string();
    d->object = j.contains("object") ? j["object"] : j;
    cache_[path] = d;
    return d;
  } catch (const LoadError& e) {
    if (error) *error = "template \"" + path + "\": " + e.what();
    return nullptr;
  }
}

std::vector<std::string> TemplateLibrary::ListAll() const {
  std::vector<std::string> out;
  auto root = dir_ / "templates";
  if (!std::filesystem::exists(root)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    auto rel = std::filesystem::relative(e.path(), root).replace_extension("");
    out.push_back(rel.generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
