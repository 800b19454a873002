/*
 * Keeps each written line in one process-wide list and prints to standard error those at or above
 * the echo level.
 */
#include "platform/engine/log.h"

#include <cstdio>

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
  // Levels compare in declaration order: with the echo level at Warning, an Info line is stored
  // but not printed. The explicit length is needed because a string_view need not end in a null.
  if (level >= Echo()) std::fprintf(stderr, "[%s] %.*s\n", ToString(level), int(text.size()), text.data());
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
