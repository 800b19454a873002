#include "platform/media/media.h"

#include "platform/media/loaders.h"

namespace platform {

void RegisterMediaTypes() {
  TypeRegistry::Register<AnimatorParameter>("AnimatorParameter");
  TypeRegistry::Register<AnimatorCondition>("AnimatorCondition");
  TypeRegistry::Register<AnimatorTransition>("AnimatorTransition");
  TypeRegistry::Register<MeshFilter>("MeshFilter");
  TypeRegistry::Register<MeshRenderer>("MeshRenderer");
  TypeRegistry::Register<Camera>("Camera");
  TypeRegistry::Register<Light>("Light");
  TypeRegistry::Register<AudioSource>("AudioSource");
  TypeRegistry::Register<Animator>("Animator");
  TypeRegistry::Register<ParticleSystem>("ParticleSystem");
  TypeRegistry::Register<LimbMotionRule>("LimbMotionRule");
  TypeRegistry::Register<LimbRig>("LimbRig");
  TypeRegistry::Register<ModelGallery>("ModelGallery");

  media_detail::RegisterTextureLoaders();
  media_detail::RegisterMaterialLoader();
  media_detail::RegisterMeshLoader();
  media_detail::RegisterAudioClipLoader();
}

}  // namespace platform
