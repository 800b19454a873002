// The media layer: materials, meshes, textures and sprites, audio clips and sources with the
// mixer, animators, particle systems, cameras and lights.
#pragma once

#include "platform/media/animator.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/media/limb_rig.h"
#include "platform/media/material.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/model_gallery.h"
#include "platform/media/particle_system.h"
#include "platform/media/texture.h"

namespace platform {

// Registers the media components and records by their scene-data names and the loaders of
// the media asset kinds. Safe to call more than once.
void RegisterMediaTypes();

}  // namespace platform
