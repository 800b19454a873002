// Shared set-up of the media tests: a fresh engine with the media types registered, an audio
// mixer, and an optional scratch content folder for asset files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/media/media.h"

namespace media_test {

// A content folder of its own under the system temp dir, removed afterwards.
class TempContent {
 public:
  TempContent() {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("sb_media_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void Write(const std::string& relative, const std::string& text) const {
    auto file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

class MediaTest : public ::testing::Test {
 protected:
  explicit MediaTest(std::filesystem::path contentDir = SB_CONTENT_DIR) {
    platform::ProcessStaticBase::ResetAll();
    platform::Assets::Clear();
    platform::Log::Clear();
    platform::RegisterMediaTypes();
    engine_ = std::make_unique<platform::Engine>(platform::EngineOptions{std::move(contentDir)});
    mixer_ = std::make_unique<platform::AudioMixer>();
  }
  ~MediaTest() override {
    mixer_.reset();
    engine_.reset();
    platform::Assets::Clear();
  }

  platform::Engine& engine() { return *engine_; }
  platform::AudioMixer& mixer() { return *mixer_; }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }
  // Loads an asset the way a scene field would; fails the test with the loader's message.
  template <typename A>
  std::shared_ptr<A> Load(const platform::Json& desc) {
    platform::LoadContext ctx;
    std::string error;
    auto a = platform::Assets::Load<A>(desc, ctx, &error);
    EXPECT_TRUE(a) << error;
    return a;
  }
  template <typename A>
  std::string LoadError(const platform::Json& desc) {
    platform::LoadContext ctx;
    std::string error;
    auto a = platform::Assets::Load<A>(desc, ctx, &error);
    EXPECT_FALSE(a) << "loaded although it should not: " << desc.dump();
    return error;
  }

 private:
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::AudioMixer> mixer_;
};

struct ScratchFolder {
  TempContent content;
};

// The same, on a scratch content folder (made before the engine, as the base order ensures).
class MediaContentTest : protected ScratchFolder, public MediaTest {
 protected:
  MediaContentTest() : MediaTest(content.dir()) {}
};

}  // namespace media_test
