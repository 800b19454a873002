/*
 * Sends every log line to an in-memory list, to standard error if its level is high enough, and to
 * a file while one is open. Searches read only the list, so they also find lines that were not
 * echoed or that a full file refused. The file's handle, path and byte count share one
 * non-recursive mutex, so code holding it must not call another function here that takes it.
 */
#include "platform/engine/log.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

namespace platform {
namespace {
std::vector<LogLine>& Store() {
  static std::vector<LogLine> lines;
  return lines;
}
LogLevel& Echo() {
  static LogLevel level = LogLevel::Info;
  return level;
}

struct LogFile {
  std::FILE* file = nullptr;
  std::filesystem::path path;
  std::uintmax_t written = 0;
  bool full = false;
};
LogFile& File() {
  static LogFile f;
  return f;
}
std::mutex& FileMutex() {
  static std::mutex m;
  return m;
}

void WriteToFile(LogLevel level, std::string_view text) {
  std::lock_guard lock(FileMutex());
  LogFile& f = File();
  if (!f.file || f.full) return;
  char stamp[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  // Once set, `full` stays set until the file is closed or replaced, so a later, shorter line that
  // would still fit is dropped too.
  if (f.written + text.size() > Log::kMaxFileBytes) {
    std::fprintf(f.file, "%s [warning] the log file is full; later lines go to standard error only\n", stamp);
    f.full = true;
  } else {
    // The precision bounds the read, because a string_view need not end in a null character.
    int n = std::fprintf(f.file, "%s [%s] %.*s\n", stamp, ToString(level), int(text.size()), text.data());
    if (n > 0) f.written += std::uintmax_t(n);
  }
  std::fflush(f.file);
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  Store().push_back({level, std::string(text)});
  // The comparison relies on LogLevel being declared from least to most severe.
  if (level >= Echo()) std::fprintf(stderr, "[%s] %.*s\n", ToString(level), int(text.size()), text.data());
  WriteToFile(level, text);
}

bool Log::OpenFile(const std::filesystem::path& folder, std::string* error) {
  namespace fs = std::filesystem;
  // Must come before the lock below: CloseFile takes the same mutex and would deadlock under it.
  CloseFile();
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path current = folder / "servicebay.log";
  // Two earlier runs are kept: .1 is the run before this one, .2 the one before that.
  fs::rename(folder / "servicebay.log.1", folder / "servicebay.log.2", ec);
  // Runs after .1 has moved to .2, since a rename replaces its target. On a first run both renames
  // fail harmlessly, and `ec` is not read.
  fs::rename(current, folder / "servicebay.log.1", ec);
  std::FILE* file = std::fopen(current.c_str(), "we");
  if (!file) {
    if (error) *error = "cannot write " + current.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  std::lock_guard lock(FileMutex());
  File() = LogFile{file, current, 0, false};
  return true;
}

void Log::CloseFile() {
  std::lock_guard lock(FileMutex());
  LogFile& f = File();
  if (f.file) std::fclose(f.file);
  // Also empties the path, so FilePath reports no file.
  f = LogFile{};
}

std::filesystem::path Log::FilePath() {
  std::lock_guard lock(FileMutex());
  return File().path;
}

const std::vector<LogLine>& Log::Lines() { return Store(); }

bool Log::Contains(std::string_view fragment) {
  for (const auto& l : Store())
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void Log::Clear() { Store().clear(); }
void Log::SetEchoLevel(LogLevel level) { Echo() = level; }
LogLevel Log::EchoLevel() { return Echo(); }

}  // namespace platform
