#include "platform/engine/required.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/process_state.h"

namespace platform {
namespace {
// Places already logged this run; a relaunch logs them again.
ProcessStatic<std::set<std::pair<std::string, int>>> logged;

// The path from the source tree's "src/" on, however the compiler was handed the file.
std::string_view SourcePath(std::string_view file) {
  size_t at = file.rfind("src/");
  return at == std::string_view::npos ? file : file.substr(at);
}
}  // namespace

bool MissingRequired(const char* expr, const char* file, int line) {
  const std::string_view where = SourcePath(file);
  if (logged.get().emplace(std::string(where), line).second)
    Log::Warning("required reference {} is missing ({}:{})", expr, where, line);
  return false;
}

}  // namespace platform
