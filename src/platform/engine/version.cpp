/*
 * Returns the version string the build supplies as SB_VERSION.
 */
#include "platform/engine/version.h"

#ifndef SB_VERSION
#error "SB_VERSION is set by the build for this file only"
#endif

namespace platform {
const char* GameVersion() { return SB_VERSION; }
}  // namespace platform
