// Object templates (content/templates/*.json): object descriptions spawned at run time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/type_registry.h"

namespace platform {

struct TemplateData {
  std::string path;  // as named in content, e.g. "vehicles/van0"
  std::string file;  // file it came from
  Json object;       // the object description
};

// A template field value: `"vehicles/van0"` or `{"template": "vehicles/van0"}` in scene data.
class Template {
 public:
  Template() = default;
  explicit Template(std::shared_ptr<const TemplateData> d) : data_(std::move(d)) {}
  bool valid() const { return data_ != nullptr; }
  explicit operator bool() const { return valid(); }
  const std::string& path() const;
  const TemplateData* data() const { return data_.get(); }
  bool operator==(const Template& o) const { return data_ == o.data_; }

 private:
  std::shared_ptr<const TemplateData> data_;
};

class TemplateLibrary {
 public:
  void SetContentDir(std::filesystem::path dir) { dir_ = std::move(dir); }
  // Parsed once and cached. Null with `error` set when the file is missing or not JSON.
  std::shared_ptr<const TemplateData> Get(const std::string& path, std::string* error);
  std::vector<std::string> ListAll() const;  // every template path under content/templates
  void Clear() { cache_.clear(); }

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::shared_ptr<const TemplateData>> cache_;
};

// Content files are small; anything larger is a mistake or an attack, and is refused before it is read.
inline constexpr std::uintmax_t kMaxContentFileBytes = 8u << 20;

// Reads a whole file as text: regular files only, so that a FIFO or a device neither blocks nor
// reads without end, and at most `maxBytes` ("<kind> holds at most ..." when larger). Throws
// LoadError with the file name.
std::string ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string_view kind);
// Reads an open descriptor (standard input, say) to its end, refusing more than `maxBytes`.
// Throws LoadError with `name`.
std::string ReadAllFrom(int fd, const std::string& name, std::uintmax_t maxBytes);

// Reads a content JSON file (comments allowed): regular files only, at most kMaxContentFileBytes.
// Throws LoadError with the file name.
Json ReadContentJson(const std::filesystem::path& file);
// Parses content JSON text read from `file` (named in errors) with the same limits.
Json ParseContentJson(std::string_view text, const std::string& file);

}  // namespace platform
