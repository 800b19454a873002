/*
 * Picks the app's base folders and reads, writes and deletes files by relative name inside one of
 * them. ResolveXdgFolder chooses and creates a folder; DataFiles then turns each name into a path
 * with PathOf, whose empty result means the name was refused and the call must stop. Reads share
 * ReadWhole with its size cap, and writes share WriteAtomic, which fills a temporary file and
 * renames it over the target. Failures come back as false or nullopt, not as a path or partial
 * data.
 */
#include "platform/services/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "platform/engine/log.h"
#include "platform/engine/templates.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::optional<fs::path> NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to an empty string counts as unset, so the caller moves on to its next choice.
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

// Through the content files' reader: a FIFO or device put in the folder neither blocks nor reads
// without end, and a file past the cap is refused before it is read.
template <typename Container>
std::optional<Container> ReadWhole(const fs::path& path) {
  std::error_code ec;
  // A missing file gives nullopt without a log line, while a file that exists but is refused by
  // the reader is logged as an Error.
  if (!fs::exists(path, ec)) return std::nullopt;
  try {
    std::string text = ReadRegularFile(path, kMaxDataFileBytes, "a data file");
    if constexpr (std::is_same_v<Container, std::string>)
      return text;
    else
      return Container(text.begin(), text.end());
  } catch (const LoadError& e) {
    Log::Error("data files: {}", e.what());
    return std::nullopt;
  }
}

// write may take fewer bytes than asked, so the loop moves on by n: if 60 of 100 bytes go out, the
// next call sends the other 40. An interrupted call is repeated. On other errors errno is left for
// the caller to report.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

fs::path ResolveXdgFolder(XdgKind kind, const std::optional<std::string>& chosen) {
  struct Rule {
    const char* variable;
    const char* underHome;
    const char* what;
  };
  // Indexed by the value of XdgKind, so the rows must stay in the order Data, Config, State.
  static constexpr Rule kRules[] = {{"XDG_DATA_HOME", ".local/share", "data folder"},
                                    {"XDG_CONFIG_HOME", ".config", "config folder"},
                                    {"XDG_STATE_HOME", ".local/state", "state folder"}};
  const Rule& rule = kRules[int(kind)];
  fs::path folder;
  // A chosen folder is used as given, with no "servicebay" added. An empty one counts as not
  // given.
  if (chosen && !chosen->empty()) {
    folder = *chosen;
  } else if (auto xdg = NonEmptyEnv(rule.variable); xdg && xdg->is_absolute()) {
    // A relative XDG_*_HOME is invalid by the XDG rules and is ignored.
    folder = *xdg / "servicebay";
  } else if (auto home = NonEmptyEnv("HOME")) {
    folder = *home / rule.underHome / "servicebay";
  } else {
    // A relative name such as "servicebay-data", which lands in the current working directory once
    // made absolute below.
    folder = std::string("servicebay-") + (kind == XdgKind::Data     ? "data"
                                           : kind == XdgKind::Config ? "config"
                                                                     : "state");
    Log::Warning("{}: neither {} nor HOME is set; using {}", rule.what, rule.variable, fs::absolute(folder).string());
  }

  std::error_code ec;
  folder = fs::absolute(folder, ec);
  // A failure is logged but the path is still returned, so callers can't take a returned path as
  // proof that the folder exists.
  fs::create_directories(folder, ec);
  if (ec) Log::Error("{}: cannot create {}: {}", rule.what, folder.string(), ec.message());
  return folder;
}

fs::path ResolveDataFolder(const std::optional<std::string>& dataDirArg) {
  return ResolveXdgFolder(XdgKind::Data, dataDirArg);
}

DataFiles::DataFiles(fs::path folder) : folder_(std::move(folder)) {}

fs::path DataFiles::PathOf(std::string_view name) const {
  const fs::path rel(name);
  // A NUL is refused because the C calls that open the file would stop reading the path there and
  // use a shorter name than the one checked.
  bool ok = !name.empty() && !rel.has_root_path() && name.find('\0') == std::string_view::npos;
  // Whole segments are compared: "a..b.json" passes, while "icons/../a.json" is refused although
  // it would end up inside the folder.
  for (const auto& part : rel)
    if (part == "..") ok = false;
  if (!ok) {
    Log::Error("data files: refused file name \"{}\" (must be a relative name inside {})", name, folder_.string());
    return {};
  }
  return folder_ / rel;
}

bool DataFiles::Exists(std::string_view name) const {
  const fs::path path = PathOf(name);
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::optional<std::string> DataFiles::ReadText(std::string_view name) const {
  const fs::path path = PathOf(name);
  if (path.empty()) return std::nullopt;
  return ReadWhole<std::string>(path);
}

std::optional<std::vector<uint8_t>> DataFiles::ReadBytes(std::string_view name) const {
  const fs::path path = PathOf(name);
  if (path.empty()) return std::nullopt;
  return ReadWhole<std::vector<uint8_t>>(path);
}

bool DataFiles::WriteText(std::string_view name, std::string_view text) const {
  return WriteAtomic(name, text.data(), text.size());
}

bool DataFiles::WriteBytes(std::string_view name, std::span<const uint8_t> bytes) const {
  return WriteAtomic(name, bytes.data(), bytes.size());
}

bool DataFiles::WriteAtomic(std::string_view name, const void* data, size_t size) const {
  const fs::path path = PathOf(name);
  if (path.empty()) return false;
  const fs::path dir = path.parent_path();
  std::error_code ec;
  // Creates subfolders on demand, such as "icons" for "icons/a.png". The result isn't checked here
  // because a missing folder makes the open below fail.
  fs::create_directories(dir, ec);

  // The temporary lives next to the target so the rename stays on one file system.
  static std::atomic<unsigned> counter{0};
  // For "a.json", process 42 and counter 0 this gives ".a.json.tmp-42-0". The process id separates
  // programs and the counter separates threads, so two writers don't share a temporary.
  const fs::path tmp =
      dir / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));

  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("data files: cannot write {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  // The contents must reach the disk before the rename, or a power loss could leave the new name
  // on an incomplete file.
  bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
  // Saved now because close and unlink may change errno before it is logged. A close error
  // replaces it only when nothing failed earlier.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    Log::Error("data files: cannot write {}: {}", path.string(), std::strerror(err));
    return false;
  }
  // Makes the rename itself survive a power loss.
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  // Failing to open or sync the directory does not change the result, since the new file is
  // already in place.
  return true;
}

bool DataFiles::Delete(std::string_view name) const {
  const fs::path path = PathOf(name);
  if (path.empty()) return false;
  std::error_code ec;
  // A missing file or a directory gives false without a log line, so this never removes a folder.
  if (!fs::is_regular_file(path, ec)) return false;
  const bool removed = fs::remove(path, ec);
  if (ec) Log::Error("data files: cannot delete {}: {}", path.string(), ec.message());
  return removed;
}

}  // namespace platform
