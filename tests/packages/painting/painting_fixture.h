// A fresh engine with the media, UI and painting types, and a body to paint: a 2 x 2 quad facing
// a camera, whose UVs cover the left half of a 64 x 64 white texture.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/media.h"
#include "platform/packages/painting/painting.h"
#include "platform/ui/ui.h"

namespace painting_test {

using namespace platform;

inline std::shared_ptr<Mesh> LeftHalfQuad() {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m->uvs = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}};
  m->indices = {0, 2, 1, 0, 3, 2};
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

inline const Color kRed{1, 0, 0, 1};
inline const Color kWhite{1, 1, 1, 1};

class PaintingTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;
  static constexpr uint64_t kBodyTexels = kSize / 2 * kSize;

  PaintingTest() {
    ProcessStaticBase::ResetAll();
    Log::Clear();
    RegisterMediaTypes();
    RegisterUiTypes();
    RegisterPaintingTypes();
    engine_ = std::make_unique<Engine>();
    Camera::SetScreenSize({1280, 720});

    original = Texture::Create(kSize, kSize, kWhite);
    shared = std::make_shared<Material>();
    shared->SetMainTexture(original);

    body = engine_->CreateObject("Body");
    body->AddComponent<MeshFilter>()->SetMesh(LeftHalfQuad());
    body->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    paintable = body->AddComponent<PaintableTexture>();
    counter = body->AddComponent<ChangeCounter>();
    counter->color = kRed;
  }
  ~PaintingTest() override {
    engine_.reset();
    SetPaintPointerSource(nullptr);
  }

  const Texture& painted() { return *paintable->texture(); }
  static bool IsWhite(const Color& c) { return c == kWhite; }

  // Texels of the painted copy outside the body that are no longer white.
  int ChangedOutsideMask() {
    int n = 0;
    const auto& mask = paintable->mask();
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (!mask[size_t(y) * kSize + x] && !IsWhite(painted().GetPixel(x, y))) ++n;
    return n;
  }

  void Frame() { engine_->Frame(1.0 / 60); }

  std::unique_ptr<Engine> engine_;
  std::shared_ptr<Texture> original;
  std::shared_ptr<Material> shared;
  SceneObject* body = nullptr;
  PaintableTexture* paintable = nullptr;
  ChangeCounter* counter = nullptr;
};

}  // namespace painting_test
