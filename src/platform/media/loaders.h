// The asset loaders of the media layer, registered together by RegisterMediaTypes().
#pragma once

namespace platform::media_detail {

void RegisterTextureLoaders();
void RegisterMaterialLoader();
void RegisterMeshLoader();
void RegisterAudioClipLoader();

}  // namespace platform::media_detail
