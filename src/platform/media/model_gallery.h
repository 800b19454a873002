// ModelGallery: shows one model at a time in front of the scene's camera, framed three-quarters
// from the front, for the gallery script (scripts/gallery) that pictures every model.
//
// Scene data: {"type": "ModelGallery", "camera": {"ref": "/Camera"}}. `Show("vehicles/van0")`
// replaces what was shown; a model that cannot be built is logged as an error and nothing shows.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace platform {

class ModelGallery final : public Component {
 public:
  Ref<Transform> camera;
  float fieldOfView = 40;  // the camera's, degrees

  void Show(std::string model);
  SceneObject* shown() const { return shown_.get(); }

  static void Describe(TypeInfo<ModelGallery>& t) {
    t.field("camera", &ModelGallery::camera)
        .field("fieldOfView", &ModelGallery::fieldOfView)
        .method("Show", &ModelGallery::Show);
  }

 private:
  Ref<SceneObject> shown_;
};

}  // namespace platform
