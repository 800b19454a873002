// GPU copies of meshes and textures: uploaded on first use, uploaded again when the asset's
// revision moves on, and freed once the asset itself is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/media/mesh.h"
#include "platform/media/texture.h"
#include "platform/render/gl_util.h"

namespace platform::render {

class GpuCache {
 public:
  struct MeshEntry {
    std::weak_ptr<Mesh> owner;
    uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t instanceLayout = 0;  // whose instance buffer the array's instance attributes point into
  };
  struct TextureEntry {
    std::weak_ptr<Texture> owner;
    uint64_t revision = 0;
    GLuint id = 0;
    int width = 0, height = 0;
    bool changing = false;  // re-uploaded since the first upload
  };

  GpuCache() = default;
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // Floats per vertex in a mesh's buffer, and where its colour is read (locations 3 to 11 are
  // the instance attributes).
  static constexpr int kVertexFloats = 12;
  static constexpr GLuint kVertexColorLocation = 12;
  // The mesh's vertex array (positions 0, normals 1, UVs 2, colours 12), bound on return.
  MeshEntry& BindMesh(const std::shared_ptr<Mesh>& mesh);
  GLuint TextureId(const std::shared_ptr<Texture>& texture);
  // A 1 x 1 white texture for untextured draws.
  GLuint White();
  // Frees what belonged to assets that no longer exist.
  void Sweep();
  void Clear();

  uint64_t meshUploads() const { return meshUploads_; }
  uint64_t textureUploads() const { return textureUploads_; }
  size_t meshCount() const { return meshes_.size(); }
  size_t textureCount() const { return textures_.size(); }

 private:
  void UploadMesh(MeshEntry& e, const Mesh& m);
  void UploadTexture(TextureEntry& e, const Texture& t);

  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture*, TextureEntry> textures_;
  GLuint white_ = 0;
  uint64_t meshUploads_ = 0, textureUploads_ = 0;
};

}  // namespace platform::render
