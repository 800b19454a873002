/*
 * Keeps one GL object set per mesh or texture, found by the asset's address and checked against a
 * weak reference and a revision number. A lookup uploads only when the entry is new, its address
 * has passed to another asset, or the revision differs; otherwise it returns what is there. The
 * weak references keep no asset alive, so entries of dead assets stay until a sweep or a clear.
 * Everything here, the destructor included, makes GL calls and needs the context current.
 */
#include "platform/render/gpu_cache.h"

#include <vector>

namespace platform::render {

GpuCache::~GpuCache() { Clear(); }

namespace {
// An address can be reused after its asset is freed, so a matching key alone proves nothing. The
// entry counts only while its weak reference still leads to this same object.
bool SameOwner(const std::weak_ptr<Mesh>& w, const Mesh* p) { return !w.expired() && w.lock().get() == p; }
bool SameOwner(const std::weak_ptr<Texture>& w, const Texture* p) { return !w.expired() && w.lock().get() == p; }

void FreeMesh(GpuCache::MeshEntry& e) {
  if (e.vao) glDeleteVertexArrays(1, &e.vao);
  if (e.vbo) glDeleteBuffers(1, &e.vbo);
  if (e.ibo) glDeleteBuffers(1, &e.ibo);
  e.vao = e.vbo = e.ibo = 0;
}
}  // namespace

// The attribute layout is recorded once, when the vertex array is made; later uploads only replace
// the contents of the same buffers, so the pointers stay valid. A vertex is 12 floats: position at
// 0, normal at 3, UV at 6, colour at 8.
void GpuCache::UploadMesh(MeshEntry& e, const Mesh& m) {
  if (!e.vao) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(kVertexColorLocation);
    glVertexAttribPointer(kVertexColorLocation, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
  } else {
    // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so only the
    // latter is bound again before glBufferData.
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  }
  // Vertices are interleaved; a missing normal, UV or colour array reads as up / zero / white.
  size_t n = m.vertices.size();
  std::vector<float> data(n * kVertexFloats);
  // An array counts only if its length equals the vertex count: 23 normals for 24 vertices are
  // ignored altogether, and all 24 get the default.
  bool hasNormals = m.normals.size() == n, hasUvs = m.uvs.size() == n, hasColors = m.colors.size() == n;
  for (size_t i = 0; i < n; ++i) {
    float* d = &data[i * kVertexFloats];
    const Vec3& p = m.vertices[i];
    Vec3 nn = hasNormals ? m.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = hasUvs ? m.uvs[i] : Vec2(0, 0);
    Color c = hasColors ? m.colors[i] : Color{};
    d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z, d[6] = uv.x, d[7] = uv.y;
    d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
  }
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
  // Indices past the vertex array would read outside the buffer: such a mesh draws nothing.
  bool sound = true;
  for (uint32_t i : m.indices)
    if (i >= n) {
      sound = false;
      break;
    }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sound ? GLsizeiptr(m.indices.size() * sizeof(uint32_t)) : 0,
               sound ? m.indices.data() : nullptr, GL_DYNAMIC_DRAW);
  e.indexCount = sound ? GLsizei(m.indices.size()) : 0;
  e.revision = m.revision();
  ++meshUploads_;
}

// Each path leaves the vertex array bound, because uploading binds it too. An entry taken over
// from a dead mesh keeps its GL names and just gets new contents. The reference stays valid until
// Sweep or Clear erases the entry, even if other meshes are added.
GpuCache::MeshEntry& GpuCache::BindMesh(const std::shared_ptr<Mesh>& mesh) {
  MeshEntry& e = meshes_[mesh.get()];
  if (!SameOwner(e.owner, mesh.get())) {
    e.owner = mesh;
    UploadMesh(e, *mesh);
  } else if (e.revision != mesh->revision()) {
    UploadMesh(e, *mesh);
  } else {
    glBindVertexArray(e.vao);
  }
  return e;
}

void GpuCache::UploadTexture(TextureEntry& e, const Texture& t) {
  if (!e.id) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A texture that changes after its first upload (painting) is sampled without mip levels:
  // rebuilding them on every change costs more than the copy itself.
  e.changing = e.changing || e.width != 0;
  // A texture with no size or too few bytes (a 2x2 one needs 16) is replaced by a single magenta
  // texel, so GL never reads past the pixel array.
  bool valid = t.width > 0 && t.height > 0 && t.rgba.size() >= size_t(t.width) * size_t(t.height) * 4;
  static const uint8_t kMagenta[4] = {255, 0, 255, 255};
  int w = valid ? t.width : 1, h = valid ? t.height : 1;
  const void* pixels = valid ? static_cast<const void*>(t.rgba.data()) : kMagenta;
  bool point = t.filter == TextureFilter::Point;
  // Only smoothly filtered, repeating textures get mip levels. Once a texture changes it falls
  // back to GL_LINEAR, which reads level 0 alone, so older smaller levels no longer matter.
  bool mips = !point && t.wrap == TextureWrap::Repeat && !e.changing;
  // Row 0 of a Texture is its bottom row, which is also where GL starts.
  if (mips)
    gl::UploadWithMips(w, h, static_cast<const uint8_t*>(pixels));
  else if (w == e.width && h == e.height)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  e.width = w;
  e.height = h;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point  ? GL_NEAREST
                  : mips ? GL_LINEAR_MIPMAP_LINEAR
                         : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  e.revision = t.revision;
  ++textureUploads_;
}

// Returns a name, not a binding: an up-to-date texture is not bound here, while an upload leaves
// its texture bound to the active unit. Callers therefore bind the result themselves.
GLuint GpuCache::TextureId(const std::shared_ptr<Texture>& texture) {
  if (!texture) return White();
  TextureEntry& e = textures_[texture.get()];
  if (!SameOwner(e.owner, texture.get())) {
    e.owner = texture;
    // Zeroing the size makes the new owner's upload count as a first one, with fresh storage and
    // mip levels allowed again.
    e.width = e.height = 0;
    e.changing = false;
    UploadTexture(e, *texture);
  } else if (e.revision != texture->revision) {
    UploadTexture(e, *texture);
  }
  return e.id;
}

// Made on first request and kept until Clear. Nearest filtering matters because the default
// minifying filter expects mip levels, and this texture has only level 0.
GLuint GpuCache::White() {
  if (!white_) {
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

// Looks only at the weak references; the keys may point at freed memory and are never followed.
// Erasing returns the next iterator, so the loop advances by itself only when an entry stays.
void GpuCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      FreeMesh(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Zeroing the white texture's name lets the cache be used again afterwards, and makes a second
// call harmless.
void GpuCache::Clear() {
  for (auto& [k, e] : meshes_) FreeMesh(e);
  meshes_.clear();
  for (auto& [k, e] : textures_) glDeleteTextures(1, &e.id);
  textures_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

}  // namespace platform::render
