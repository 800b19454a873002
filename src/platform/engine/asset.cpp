/*
 * Serves named assets from a cache keyed by type and name, and runs the type's registered loader
 * on a miss.
 */
#include "platform/engine/asset.h"

namespace platform {

std::map<std::type_index, Assets::Loader>& Assets::Loaders() {
  // Created on first use, so loaders may register during static initialization.
  static std::map<std::type_index, Loader> m;
  return m;
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& Assets::Cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> m;
  return m;
}

std::shared_ptr<Asset> Assets::LoadAny(std::type_index t, const char* kind, const Json& desc, LoadContext& ctx,
                                       std::string* error) {
  if (desc.is_string()) {
    auto it = Cache().find({t, desc.get<std::string>()});
    if (it != Cache().end()) return it->second;
  }
  auto l = Loaders().find(t);
  if (l == Loaders().end()) {
    if (error) *error = std::string("no loader for ") + kind + " assets";
    return nullptr;
  }
  auto a = l->second(desc, ctx, error);
  // Inline descriptions are not cached and run the loader each time. Failures are not cached
  // either, so a later request tries again.
  if (a && desc.is_string()) {
    if (a->name.empty()) a->name = desc.get<std::string>();
    Cache()[{t, desc.get<std::string>()}] = a;
  }
  return a;
}

}  // namespace platform
