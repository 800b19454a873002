// The engine log: four levels, printed to standard error and kept in memory so that scripts and
// tests can ask whether a line was written; the player's game also keeps it in a file.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);

  template <typename... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <typename... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
  }
  template <typename... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
  }
  template <typename... A>
  static void Exception(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Exception, fmt::format(f, std::forward<A>(a)...));
  }

  // Lines written since the last Clear (the start of the current process state).
  static const std::vector<LogLine>& Lines();
  static bool Contains(std::string_view fragment);
  static void Clear();
  // Lowest level that is echoed to standard error (everything is kept in memory regardless).
  static void SetEchoLevel(LogLevel level);
  static LogLevel EchoLevel();

  // Every line from now on also goes to `folder`/servicebay.log (time-stamped, written through at
  // once, so a crash keeps what came before it). The logs of the two runs before stay beside it
  // as servicebay.log.1 and .2; older ones go. False (and why) when the file cannot be opened.
  static bool OpenFile(const std::filesystem::path& folder, std::string* error);
  static void CloseFile();
  // The open log file; empty when there is none.
  static std::filesystem::path FilePath();
  // A file stops taking lines at this size (a runaway loop must not fill the disk).
  static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
};

const char* ToString(LogLevel level);

}  // namespace platform
