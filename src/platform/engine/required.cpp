#include "platform/engine/required.h"

#include <set>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/process_state.h"

namespace platform {
namespace {
// Places already logged this run; a relaunch logs them again.
ProcessStatic<std::set<std::pair<std::string, int>>> logged;
}  // namespace

bool MissingRequired(const char* expr, const char* file, int line) {
  if (logged.get().emplace(file, line).second)
    Log::Warning("required reference {} is missing ({}:{})", expr, file, line);
  return false;
}

}  // namespace platform
