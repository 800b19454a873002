// Starts one headless run of the game (engine, store, services, layers) on a throw-away data
// folder, with the wall clock under the test's control.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/game_process.h"
#include "common/content_dir.h"
#include "platform/services/wall_clock.h"

namespace testing_support {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::WallClock::Get().UseManualTime(platform::ParseLocalIso("2026-06-01T12:00:00").value());
    Relaunch();
  }
  void TearDown() override {
    game.reset();
    platform::WallClock::Get().UseSystemTime();
  }
  // Orderly exit (when running) and a fresh run on the same data folder.
  void Relaunch(bool orderly = true) {
    if (game) {
      if (orderly)
        game->Quit();
      else
        game->Crash();
    }
    app::LaunchOptions o;
    o.dataFolder = data.path();
    o.contentDir = contentDir();
    game = std::make_unique<app::GameProcess>(o);
    // Tests never ping the internet: the connection check gets a quick local answer instead.
    game->network().OverridePing(30);
    Relaunched();
  }
  // Each new run, before its launch (a fixture's store set-up goes here).
  virtual void Relaunched() {}
  virtual std::filesystem::path contentDir() { return SB_CONTENT_DIR; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game->Frame(1.0 / 60);
  }
  void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
  platform::Engine& engine() { return game->engine(); }
  platform::PrefsStore& prefs() { return game->prefs(); }

  TempDir data;
  std::unique_ptr<app::GameProcess> game;
};

}  // namespace testing_support
