/*
 * Finds the folder that holds the game's content and remembers the choice for the process. The
 * lookup offers candidates in order to one lambda, which records each and keeps the first that
 * fits. The remembered path sits behind a mutex and is filled on first use unless one was set
 * before.
 */
#include "platform/engine/content_dir.h"

#include <cstdlib>
#include <mutex>

#ifndef SB_INSTALLED_CONTENT_DIR
#error "SB_INSTALLED_CONTENT_DIR is set by the build for this file only"
#endif
#ifndef SB_DATA_SUBDIR
#error "SB_DATA_SUBDIR (the data folder relative to the install prefix) is set by the build for this file only"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {
// Levels above the executable's folder searched for the data folder: bin/ in an installed tree,
// src/app/ or tests/<folder>/<sub>/ in the build tree.
constexpr int kLevelsUp = 4;

bool HoldsContent(const fs::path& dir) {
  // With an error code, a missing or unreadable folder counts as no match instead of throwing.
  std::error_code ec;
  return fs::is_directory(dir / "scenes", ec);
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

std::mutex gMutex;
std::optional<fs::path> gChosen;
}  // namespace

fs::path InstalledContentDir() { return SB_INSTALLED_CONTENT_DIR; }

ContentLookup FindContentDir(const std::optional<fs::path>& chosen) {
  ContentLookup r;
  auto consider = [&](const char* from, const fs::path& dir) {
    if (r.found) return;
    r.tried.push_back(std::string(from) + ": " + dir.string());
    if (HoldsContent(dir)) r.found = dir;
  };
  if (chosen) {
    consider("--content-dir", *chosen);
    return r;
  }
  if (const char* env = std::getenv("SERVICEBAY_DATADIR"); env && *env) consider("$SERVICEBAY_DATADIR", fs::path(env));
  const fs::path sub = fs::path(SB_DATA_SUBDIR);
  // An absolute subfolder would replace the folder it is joined to, so only a relative one is
  // searched. From /opt/x/bin the loop tries that folder, /opt/x, /opt and /, then stops at the
  // root.
  if (fs::path dir = ExecutableDir(); !dir.empty() && sub.is_relative())
    for (int up = 0; up <= kLevelsUp && !r.found; ++up, dir = dir.parent_path()) {
      consider("next to the executable", dir / sub / "servicebay" / "content");
      if (dir == dir.root_path()) break;
    }
  consider("install prefix", InstalledContentDir());
  return r;
}

const fs::path& DefaultContentDir() {
  std::lock_guard lock(gMutex);
  if (!gChosen) gChosen = FindContentDir(std::nullopt).found.value_or(InstalledContentDir());
  return *gChosen;
}

void UseContentDir(fs::path dir) {
  std::lock_guard lock(gMutex);
  gChosen = std::move(dir);
}

}  // namespace platform
