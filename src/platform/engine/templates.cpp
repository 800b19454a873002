#include "platform/engine/templates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

const std::string& Template::path() const {
  // The function returns a reference, so a Template without data needs a string that outlives the
  // call.
  static const std::string none;
  return data_ ? data_->path : none;
}

std::string ReadAllFrom(int fd, const std::string& name, std::uintmax_t maxBytes) {
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt a read before any byte arrives; that is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw LoadError(name + ": cannot read: " + std::strerror(errno));
    if (n == 0) break;
    text.append(buf, size_t(n));
    if (text.size() > maxBytes)  // a stream, or a file that grew while being read
      throw LoadError(name + ": more than " + std::to_string(maxBytes) + " bytes");
  }
  return text;
}

std::string ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string_view kind) {
  const std::string name = file.string();
  // Non-blocking, and checked on the open descriptor: a FIFO must neither block the open nor be
  // swapped in after the check.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw LoadError(name + ": cannot open the file: " + std::strerror(errno));
  // Closes the descriptor on every way out, including the throws below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw LoadError(name + ": not a regular file");
  // Refuses by the reported size before reading anything; a file of exactly maxBytes passes.
  if (std::uintmax_t(st.st_size) > maxBytes)
    throw LoadError(name + ": " + std::to_string(st.st_size) + " bytes; " + std::string(kind) + " holds at most " +
                    std::to_string(maxBytes) + " bytes");
  return ReadAllFrom(fd, name, maxBytes);
}

Json ReadContentJson(const std::filesystem::path& file) {
  return ParseContentJson(ReadRegularFile(file, kMaxContentFileBytes, "a content file"), file.string());
}

Json ParseLimitedJson(std::string_view text, bool allowComments) {
  const auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxContentDepth)
      throw LoadError("nested more than " + std::to_string(kMaxContentDepth) + " levels deep");
    return true;
  };
  try {
    return Json::parse(text, limitDepth, true, allowComments);
  } catch (const Json::exception& e) {
    // Also a number too large for a double ("1e400"), which the parser reports as out of range.
    throw LoadError("not valid JSON: " + EchoText(e.what(), 200));
  }
}

Json ParseContentJson(std::string_view text, const std::string& file) {
  try {
    return ParseLimitedJson(text, /*allowComments=*/true);
  } catch (const LoadError& e) {
    throw LoadError(file + ": " + e.what());
  }
}

std::shared_ptr<const TemplateData> TemplateLibrary::Get(const std::string& path, std::string* error) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  // The empty test comes first because front() needs a character. A leading '/' would make the
  // path join below drop dir_.
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
    if (error) *error = "bad template path \"" + EchoText(path) + "\"";
    return nullptr;
  }
  auto file = dir_ / "templates" / (path + ".json");
  try {
    Json j = ReadContentJson(file);
    auto d = std::make_shared<TemplateData>();
    d->path = path;
    d->file = file.string();
    // The description may sit under an "object" key or be the whole file.
    d->object = j.contains("object") ? j["object"] : j;
    // Stored only once complete. A failed load leaves no entry, so a later call tries the file
    // again.
    cache_[path] = d;
    return d;
  } catch (const LoadError& e) {
    if (error) *error = "template \"" + EchoText(path) + "\": " + e.what();
    return nullptr;
  }
}

std::vector<std::string> TemplateLibrary::ListAll() const {
  std::vector<std::string> out;
  auto root = dir_ / "templates";
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return out;
  // Without exceptions: a symlink loop, a FIFO or an unreadable entry is listed and fails to load
  // with its reason, never an abort of the whole listing.
  std::filesystem::recursive_directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::filesystem::directory_entry& e = *it;
    if (e.path().extension() != ".json") continue;
    std::error_code typeError;
    if (e.is_directory(typeError)) continue;  // anything else named *.json is a template to check
    out.push_back(e.path().lexically_relative(root).replace_extension("").generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
