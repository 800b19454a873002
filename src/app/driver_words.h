// Small readers of script words shared by the driver's command files.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "app/driver.h"

namespace app::words {

// Words carry a leading \x01 when they were quoted.
inline std::string Plain(const std::string& w) { return !w.empty() && w[0] == '\x01' ? w.substr(1) : w; }

inline void Need(const std::vector<std::string>& args, size_t n, const char* usage) {
  if (args.size() < n) throw ScriptError(std::string("usage: ") + usage);
}

inline double Number(const std::string& w, const char* what) {
  std::string s = Plain(w);
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (s.empty() || *end) throw ScriptError(std::string(what) + " must be a number, got \"" + s + "\"");
  return d;
}

inline int Int(const std::string& w, const char* what) {
  std::string s = Plain(w);
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end) throw ScriptError(std::string(what) + " must be an integer, got \"" + s + "\"");
  return int(v);
}

}  // namespace app::words
