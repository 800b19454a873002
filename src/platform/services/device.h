// Facts about the device and the application, and the things the game asks the device to do
// (open a link, show a toast, vibrate, quit). Everything is recorded so that tests and the
// automation driver can read it; only the windowed backend makes links, toasts and rumble real.
#pragma once

#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// In screen pixels, origin at the bottom left.
struct ScreenRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

class Device {
 public:
  // Receives the argument vector of the desktop opener, argv[0] being the program.
  using Launcher = std::function<void(const std::vector<std::string>& argv)>;

  Device() = default;
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // --- links ---
  // Records the link as given. Its desktop form (store links become the store's web page) is handed
  // to the launcher when desktop opening is on and that form is http or https.
  void OpenURL(std::string url);
  const std::string& lastOpened() const { return lastOpened_; }
  int openedCount() const { return static_cast<int>(opened_.size()); }
  const std::vector<std::string>& opened() const { return opened_; }
  // Desktop form of the last link opened.
  const std::string& lastTarget() const { return lastTarget_; }
  // "market://details?id=X" becomes "https://<storeHost>/store/apps/details?id=X"; other links stay.
  std::string DesktopForm(const std::string& url) const;

  void SetStoreHost(std::string host) { storeHost_ = std::move(host); }
  const std::string& storeHost() const { return storeHost_; }
  void SetDesktopOpen(bool on) { desktopOpen_ = on; }
  bool desktopOpen() const { return desktopOpen_; }
  // An empty launcher restores the default: xdg-open started with posix_spawnp, reaped in Poll.
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
  // Desktop openers started by the default launcher that have not been reaped yet.
  std::size_t runningLaunches() const { return children_.size(); }

  // --- toast ---
  void Toast(std::string text);
  const std::string& lastToast() const { return lastToast_; }
  int toastCount() const { return static_cast<int>(toasts_.size()); }
  const std::vector<std::string>& toasts() const { return toasts_; }

  // --- haptics ---
  void Vibrate(int ms = 50);
  int hapticCount() const { return hapticCount_; }
  int lastVibrateMs() const { return lastVibrateMs_; }
  // Called on every Vibrate with its length, e.g. to rumble a gamepad.
  void SetHapticListener(std::function<void(int ms)> listener) { hapticListener_ = std::move(listener); }

  // --- application facts ---
  const std::string& packageId() const { return packageId_; }
  void SetPackageId(std::string id) { packageId_ = std::move(id); }
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  int qualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int level) { qualityLevel_ = level; }
  ScreenSize screenSize() const { return screen_; }
  // Also sets the safe area to the whole screen; a backend with notches sets it afterwards.
  void SetScreenSize(int width, int height);
  ScreenRect safeArea() const { return safeArea_; }
  void SetSafeArea(ScreenRect area) { safeArea_ = area; }
  bool keepAwake() const { return keepAwake_; }
  void SetKeepAwake(bool on) { keepAwake_ = on; }
  // A tilt sensor (accelerometer) to steer with; a desktop has none unless its backend finds one.
  bool hasTiltSensor() const { return hasTiltSensor_; }
  void SetHasTiltSensor(bool on) { hasTiltSensor_ = on; }
  // -1: the platform's default rate.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // --- desktop facts ---
  // The level controller's developer keys (P, O, M) work only when asked for (--developer,
  // and in automation scripts unless they turn them off).
  bool developerKeys() const { return developerKeys_; }
  void SetDeveloperKeys(bool on) { developerKeys_ = on; }
  // Whether the game's window has the keyboard focus; every loss counts, so a frame that reads
  // the counter sees a loss even when focus came back within the same frame.
  bool focused() const { return focused_; }
  int focusLosses() const { return focusLosses_; }
  void SetFocused(bool focused) {
    if (focused_ && !focused) ++focusLosses_;
    focused_ = focused;
  }
  // Display settings of the settings panel, applied and kept by the windowed backend: vsync, and
  // a frame cap (0: none beyond the game's own rate).
  bool vsync() const { return vsync_; }
  void SetVsync(bool on) { vsync_ = on; }
  int frameCap() const { return frameCap_; }
  void SetFrameCap(int fps) { frameCap_ = fps < 0 ? 0 : fps; }

  // Clears the recorded links, toasts and vibrations and their counters.
  void ResetRecords();
  // For a relaunch: the records, the quit request and what the game set (quality, keep-awake,
  // frame rate) go back to a fresh start. Settings and the screen stay.
  void ResetProcessState();

  // Reaps finished desktop openers. Never waits.
  void Poll();

 private:
  void Launch(const std::vector<std::string>& argv);

  std::vector<std::string> opened_;
  std::string lastOpened_;
  std::string lastTarget_;
  std::string storeHost_ = "play.google.com";
  bool desktopOpen_ = false;
  Launcher launcher_;
  std::vector<pid_t> children_;

  std::vector<std::string> toasts_;
  std::string lastToast_;

  int hapticCount_ = 0;
  int lastVibrateMs_ = 0;
  std::function<void(int)> hapticListener_;

  std::string packageId_ = "com.servicebay.game";
  bool developerKeys_ = false;
  bool focused_ = true;
  int focusLosses_ = 0;
  bool vsync_ = false;
  int frameCap_ = 0;
  bool quitRequested_ = false;
  int qualityLevel_ = 3;
  ScreenSize screen_{1280, 720};
  ScreenRect safeArea_{0, 0, 1280, 720};
  bool keepAwake_ = false;
  bool hasTiltSensor_ = false;
  int targetFrameRate_ = -1;
};

}  // namespace platform
