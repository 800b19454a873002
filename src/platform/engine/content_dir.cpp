#include "platform/engine/content_dir.h"

#ifndef SB_BUILT_IN_CONTENT_DIR
#error "SB_BUILT_IN_CONTENT_DIR is set by the build for this file only"
#endif

namespace platform {
std::filesystem::path BuiltInContentDir() { return SB_BUILT_IN_CONTENT_DIR; }
}  // namespace platform
