// Shared set-up of the media tests: a fresh engine with the media types registered, an audio
// mixer, and an optional scratch content folder for asset files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/content_dir.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_builder.h"
#include "platform/media/media.h"

namespace media_test {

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
  // Builds object descriptions as a scene file would: the roots, adopted and running, or none
  // with the load errors in `errors`.
  std::vector<platform::SceneObject*> Build(const platform::Json& objects, std::vector<std::string>& errors) {
    platform::LoadContext ctx;
    ctx.file = "test";
    platform::SceneBuilder b(*engine_, ctx);
    std::vector<platform::SceneObject*> roots;
    for (auto& o : objects)
      if (platform::SceneObject* r = b.Build(o, nullptr)) roots.push_back(r);
    b.ResolveRefs(roots);
    errors = ctx.errors;
    if (!errors.empty()) {
      for (auto* r : roots) platform::SceneBuilder::Discard(r);
      return {};
    }
    engine_->Activate(roots);
    return roots;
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
  testing_support::TempDir content;
};

// The same, on a scratch content folder (made before the engine, as the base order ensures).
class MediaContentTest : protected ScratchFolder, public MediaTest {
 protected:
  MediaContentTest() : MediaTest(content.path()) {}
};

}  // namespace media_test
