#include "platform/engine/asset.h"

namespace platform {

std::map<std::type_index, Assets::Loader>& Assets::Loaders() {
  static std::map<std::type_index, Loader> m;
  return m;
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& Assets::Cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> m;
  return m;
}

std::shared_ptr<Asset> Assets::LoadAny(std::type_index t, const char* kind, const Json& spec, LoadContext& ctx,
                                       std::string* error) {
  if (spec.is_string()) {
    auto it = Cache().find({t, spec.get<std::string>()});
    if (it != Cache().end()) return it->second;
  }
  auto l = Loaders().find(t);
  if (l == Loaders().end()) {
    if (error) *error = std::string("no loader for ") + kind + " assets";
    return nullptr;
  }
  auto a = l->second(spec, ctx, error);
  if (a && spec.is_string()) {
    if (a->name.empty()) a->name = spec.get<std::string>();
    Cache()[{t, spec.get<std::string>()}] = a;
  }
  return a;
}

}  // namespace platform
