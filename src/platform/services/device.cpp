/*
 * Carries out and records what the game asks of the device. OpenURL stores the link, rewrites it
 * with DesktopForm and, if desktop opening is on and the result is a web link, passes it to the
 * custom launcher or to Launch. Launch starts a child process and keeps its pid in children_, and
 * Poll has to run afterwards to collect the exit status. The two reset methods leave running
 * children alone.
 */
#include "platform/services/device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/services/browser.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kStorePrefix = "market://details?id=";

bool IsWebLink(const std::string& url) {
  const auto colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

}  // namespace

Device::~Device() {
  // Openers that are still running are left to finish on their own; collect the ones that are done.
  Poll();
}

std::string Device::DesktopForm(const std::string& url) const {
  if (url.starts_with(kStorePrefix))
    return "https://" + storeHost_ + "/store/apps/details?id=" + url.substr(kStorePrefix.size());
  return url;
}

void Device::OpenURL(std::string url) {
  lastTarget_ = DesktopForm(url);
  lastOpened_ = url;
  opened_.push_back(std::move(url));
  // The records above are made even for a link that is not opened.
  if (!desktopOpen_ || !IsWebLink(lastTarget_)) return;
#ifdef __EMSCRIPTEN__
  if (!launcher_) return browser::OpenInNewTab(lastTarget_);
#endif
  const std::vector<std::string> argv{"xdg-open", lastTarget_};
  if (launcher_)
    launcher_(argv);
  else
    Launch(argv);
}

void Device::Launch(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
  // A page starts no programs; links go to a new tab (OpenURL).
  Log::Warning("opening a link: {} cannot be started in a browser", argv.empty() ? "" : argv[0]);
#else
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which must stay alive and unchanged until
  // posix_spawnp has returned.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The opener must not read the game's standard input: scripts may arrive there.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (err != 0) {
    Log::Warning("opening a link: cannot start {}: {}", argv[0], std::strerror(err));
    return;
  }
  children_.push_back(pid);
#endif
}

void Device::Poll() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;
    if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
      Log::Warning("opening a link: xdg-open exited with status {}", WEXITSTATUS(status));
    // ECHILD means there is no such child left to wait for, so its pid is dropped; after another
    // error it stays for the next Poll.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

void Device::Toast(std::string text) {
  lastToast_ = text;
  toasts_.push_back(std::move(text));
}

void Device::Vibrate(int ms) {
  ++hapticCount_;
  lastVibrateMs_ = ms;
  if (hapticListener_) hapticListener_(ms);
}

void Device::SetScreenSize(int width, int height) {
  screen_ = {width, height};
  safeArea_ = {0, 0, float(width), float(height)};
}

void Device::ResetRecords() {
  opened_.clear();
  lastOpened_.clear();
  lastTarget_.clear();
  toasts_.clear();
  lastToast_.clear();
  hapticCount_ = 0;
  lastVibrateMs_ = 0;
}

void Device::ResetProcessState() {
  ResetRecords();
  // The defaults are read from a new object, so they are written down only in the class; its
  // destructor polls an empty list.
  const Device fresh;
  quitRequested_ = fresh.quitRequested_;
  qualityLevel_ = fresh.qualityLevel_;
  keepAwake_ = fresh.keepAwake_;
  targetFrameRate_ = fresh.targetFrameRate_;
}

}  // namespace platform
