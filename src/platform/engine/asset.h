// Shared assets (materials, meshes, textures, sprites, audio clips). The media layer registers one
// loader per asset type; the scene loader asks for assets by name or inline description.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/engine/type_registry.h"

namespace platform {

class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;  // asset name: the content path without extension, or a generated name
};

// Each asset type names its kind: template <> struct AssetTraits<Material> { static constexpr const char* kind =
// "material"; };
template <typename A>
struct AssetTraits;

class Assets {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const Json& desc, LoadContext& ctx, std::string* error)>;

  template <typename A>
  static void RegisterLoader(Loader l) {
    Loaders()[typeid(A)] = std::move(l);
  }
  // Named assets are loaded once per process state and shared by every user.
  template <typename A>
  static std::shared_ptr<A> Load(const Json& desc, LoadContext& ctx, std::string* error) {
    std::shared_ptr<Asset> a = LoadAny(typeid(A), AssetTraits<A>::kind, desc, ctx, error);
    auto p = std::dynamic_pointer_cast<A>(a);
    if (a && !p && error) *error = std::string("asset is not a ") + AssetTraits<A>::kind;
    return p;
  }
  template <typename A>
  static std::shared_ptr<A> Find(const std::string& name) {
    auto it = Cache().find({typeid(A), name});
    return it == Cache().end() ? nullptr : std::dynamic_pointer_cast<A>(it->second);
  }
  template <typename A>
  static void Put(std::shared_ptr<A> a) {
    Cache()[{typeid(A), a->name}] = a;
  }
  // Forget every cached asset (a relaunch starts fresh).
  static void Clear() { Cache().clear(); }

 private:
  static std::shared_ptr<Asset> LoadAny(std::type_index t, const char* kind, const Json& desc, LoadContext& ctx,
                                        std::string* error);
  static std::map<std::type_index, Loader>& Loaders();
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& Cache();
};

}  // namespace platform
