/*
 * Checks what the device service does with links, toasts, vibrations and settings. Most link tests
 * replace the launcher with one that stores the argument vector, so they see exactly what would be
 * run without starting a process. Two further tests use the built-in launcher and point PATH at a
 * temporary folder, once with a fake opener and once with none. Throughout, a link the game asked
 * for is recorded even if it is refused or cannot be opened. The last tests separate what a
 * relaunch clears from what it keeps.
 */
#include "platform/services/device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/content_dir.h"
#include "platform/engine/log.h"
#include "test_support.h"

namespace {

using platform::Device;
using Argv = std::vector<std::string>;

class DeviceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening has to be switched on, or links are recorded and go no further.
    device.SetDesktopOpen(true);
    device.SetLauncher([this](const Argv& argv) { launched.push_back(argv); });
  }
  Device device;
  std::vector<Argv> launched;
};

TEST_F(DeviceLinkTest, ShellCharactersReachTheOpenerAsOneArgument) {
  // A shell would split this at the semicolon and the space and run the part in brackets. As one
  // element of the vector it stays plain text.
  const std::string url = "https://example.com/a;touch /tmp/x$(id)";
  device.OpenURL(url);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (Argv{"xdg-open", url}));
  EXPECT_EQ(device.lastOpened(), url);
  EXPECT_EQ(device.openedCount(), 1);
}

TEST_F(DeviceLinkTest, StoreLinksOpenAsTheStoresWebPage) {
  device.OpenURL("market://details?id=com.servicebay.game");
  // The record keeps the link as the game gave it, while the target is the address it was turned
  // into.
  EXPECT_EQ(device.lastOpened(), "market://details?id=com.servicebay.game");
  EXPECT_EQ(device.lastTarget(), "https://play.google.com/store/apps/details?id=com.servicebay.game");

  device.SetStoreHost("store.test");
  // The package is still the default one, so the host is all that changes between the two
  // launches.
  device.OpenURL("market://details?id=" + device.packageId());
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], (Argv{"xdg-open", "https://play.google.com/store/apps/details?id=com.servicebay.game"}));
  EXPECT_EQ(launched[1], (Argv{"xdg-open", "https://store.test/store/apps/details?id=com.servicebay.game"}));
}

TEST_F(DeviceLinkTest, OnlyWebLinksAreHandedOver) {
  // Near misses matter here: "httpx" starts like a web scheme, "http:example.com" lacks the
  // slashes, and "--help" would be an option to the opener. A market link is refused too unless it
  // is a details link.
  const char* links[] = {
      "mailto:a@example.com", "file:///etc/passwd",      "market://search?q=cars", "javascript:alert(1)", "--help",
      "httpx://example.com",  "ftp://example.com/a.txt", "http:example.com"};
  for (const char* link : links) device.OpenURL(link);
  EXPECT_TRUE(launched.empty());
  // Refused links still count as opened from the game's side, all eight of them.
  EXPECT_EQ(device.openedCount(), int(std::size(links)));
  EXPECT_EQ(device.lastOpened(), "http:example.com");

  // The scheme is compared without regard to case.
  device.OpenURL("HTTP://example.com/");
  EXPECT_EQ(launched.size(), 1u);
}

TEST_F(DeviceLinkTest, NothingIsHandedOverWhileDesktopOpeningIsOff) {
  device.SetDesktopOpen(false);
  device.OpenURL("https://example.com/");
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(device.lastOpened(), "https://example.com/");
}

// The default opener, with a stand-in xdg-open first on PATH that writes down what it was given.
TEST(DeviceLauncherTest, DefaultOpenerGetsTheArgumentVectorWithoutAShell) {
  testing_support::TempDir dir;
  const auto record = dir.path() / "args";
  // The script writes one argument per line to a ".part" file and then renames it, so the record
  // appears complete or not at all. It calls mv by its full path because PATH will hold nothing
  // but this folder.
  const auto script =
      dir.Write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() +
                                    ".part'\n/bin/mv '" + record.string() + ".part' '" + record.string() + "'\n");
  chmod(script.c_str(), 0755);
  // Copied into a string, because the pointer from getenv may not stay valid once setenv changes
  // the variable.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.path() / "bin").c_str(), 1);

  Device device;
  device.SetDesktopOpen(true);
  const std::string url = "https://example.com/a;touch " + (dir.path() / "pwned").string() + "$(id) `id` | id";
  device.OpenURL(url);
  setenv("PATH", oldPath.c_str(), 1);
  // The opener runs on its own; the launch counts as running until a Poll notices that it has
  // ended.
  ASSERT_EQ(device.runningLaunches(), 1u);

  ASSERT_TRUE(sbtest::PollUntil([&] { device.Poll(); }, [&] { return device.runningLaunches() == 0; }));
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  // One line means one argument: had the address been split, there would be several.
  EXPECT_EQ(got.str(), url + "\n");
  // If any part of the address had been run as a command, touch would have left a file of this
  // name here.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("pwned"), std::string::npos) << entry.path();
}

TEST(DeviceLauncherTest, MissingOpenerIsLoggedNotFatal) {
  platform::Log::Clear();
  testing_support::TempDir dir;
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // An empty folder as the whole search path, so there is no opener to find. The link is still
  // counted, but no launch is left running.
  setenv("PATH", dir.path().c_str(), 1);
  Device device;
  device.SetDesktopOpen(true);
  device.OpenURL("https://example.com/");
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(device.openedCount(), 1);
  EXPECT_EQ(device.runningLaunches(), 0u);
  EXPECT_TRUE(platform::Log::Contains("cannot start xdg-open"));
}

TEST(DeviceTest, ToastsAndVibrationsAreRecordedUntilReset) {
  Device device;
  std::vector<int> rumble;
  device.SetHapticListener([&](int ms) { rumble.push_back(ms); });
  device.Toast("Not Enough Coins");
  device.Toast("Energy Already Full");
  // Without an argument the vibration lasts 50 ms, as the listener's record shows.
  device.Vibrate();
  device.Vibrate(200);
  device.OpenURL("https://example.com/");
  EXPECT_EQ(device.lastToast(), "Energy Already Full");
  EXPECT_EQ(device.toastCount(), 2);
  EXPECT_EQ(device.toasts(), (std::vector<std::string>{"Not Enough Coins", "Energy Already Full"}));
  EXPECT_EQ(device.hapticCount(), 2);
  EXPECT_EQ(rumble, (std::vector<int>{50, 200}));

  device.ResetRecords();
  EXPECT_EQ(device.toastCount(), 0);
  EXPECT_EQ(device.lastToast(), "");
  EXPECT_EQ(device.hapticCount(), 0);
  EXPECT_EQ(device.openedCount(), 0);
  EXPECT_EQ(device.lastOpened(), "");
}

TEST(DeviceTest, RelaunchForgetsWhatTheGameSetButKeepsSettings) {
  Device device;
  EXPECT_EQ(device.packageId(), "com.servicebay.game");
  device.SetPackageId("com.example.other");
  device.SetStoreHost("store.test");
  device.SetScreenSize(800, 600);
  // Until it is set explicitly, the safe area covers the whole screen and follows its size.
  EXPECT_FLOAT_EQ(device.safeArea().width, 800);
  EXPECT_FLOAT_EQ(device.safeArea().height, 600);
  device.SetSafeArea({0, 20, 800, 560});
  device.Quit();
  device.SetQualityLevel(1);
  device.SetKeepAwake(true);
  device.SetTargetFrameRate(30);
  device.Toast("hi");

  device.ResetProcessState();
  EXPECT_FALSE(device.quitRequested());
  // Compared with a fresh Device, so the test does not depend on what the default level is.
  EXPECT_EQ(device.qualityLevel(), Device().qualityLevel());
  EXPECT_FALSE(device.keepAwake());
  EXPECT_EQ(device.targetFrameRate(), -1);
  EXPECT_EQ(device.toastCount(), 0);
  // From here on come the settings that must survive: package, store host, screen size and safe
  // area.
  EXPECT_EQ(device.packageId(), "com.example.other");
  EXPECT_EQ(device.storeHost(), "store.test");
  EXPECT_EQ(device.screenSize().width, 800);
  EXPECT_FLOAT_EQ(device.safeArea().y, 20);
}

}  // namespace
