// The asset loaders of the media layer, registered together by RegisterMediaTypes().
#pragma once

#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/media/asset_json.h"

namespace platform::media_detail {

void RegisterTextureLoaders();
void RegisterMaterialLoader();
void RegisterMeshLoader();
void RegisterAudioClipLoader();

// An asset is written either as the name of a content file or as an inline description. The
// loader reports its failure through *error (nullptr back), naming the asset when it was named;
// an inline asset is named after where it was written.
template <typename A, typename FromName, typename FromDescription>
std::shared_ptr<A> LoadNamedOrInline(const Json& desc, LoadContext& ctx, std::string* error, const char* kind,
                                     FromName fromName, FromDescription fromDescription) {
  try {
    std::shared_ptr<A> a;
    if (desc.is_string()) {
      std::string name = desc.get<std::string>();
      try {
        a = fromName(name);
      } catch (const LoadError& e) {
        throw LoadError(std::string(kind) + " \"" + name + "\": " + e.what());
      }
      a->name = name;
    } else {
      a = fromDescription(desc);
      a->name = InlineName(desc, kind, ctx);
    }
    return a;
  } catch (const LoadError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

}  // namespace platform::media_detail
