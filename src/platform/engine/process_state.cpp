/*
 * Collects process-wide values in a function-local list, ready whichever of them is constructed
 * first, for one joint reset.
 */
#include "platform/engine/process_state.h"

#include <vector>

namespace platform {
namespace {
std::vector<ProcessStaticBase*>& All() {
  static std::vector<ProcessStaticBase*> all;
  return all;
}
}  // namespace

ProcessStaticBase::ProcessStaticBase() { All().push_back(this); }

void ProcessStaticBase::ResetAll() {
  for (auto* s : All()) s->Reset();
}

}  // namespace platform
