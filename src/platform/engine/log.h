// The engine log: four levels, printed to standard error and kept in memory so that scripts and
// tests can ask whether a line was written.
#pragma once

#include <fmt/format.h>

#include <cstddef>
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
};

const char* ToString(LogLevel level);

}  // namespace platform
