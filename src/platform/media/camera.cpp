/*
 * Keeps a list of the live cameras, picks the main one from it, and converts between world space,
 * screen pixels and the renderer's matrices. Both pixel conversions build on the transform's axes,
 * the vertical field of view and the aspect ratio, so a point in front of the camera projects to
 * the pixel whose ray passes through it. The default screen size is shared by the whole process.
 */
#include "platform/media/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {
ProcessStatic<Vec2> gScreenSize{Vec2(1280, 720)};
}

Vec2 Camera::ScreenSize() { return gScreenSize.get(); }
void Camera::SetScreenSize(Vec2 size) { gScreenSize = size; }

namespace {
// Every camera alive in the process: there are one or two, so main() looks through these rather
// than through the scene.
std::vector<Camera*>& LiveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera::Camera() { LiveCameras().push_back(this); }
Camera::~Camera() { std::erase(LiveCameras(), this); }

Camera* Camera::main() {
  Engine* e = Engine::TryGet();
  if (!e) return nullptr;
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  // The list is in construction order, so scene order has to come from Precedes(). Tagged and
  // untagged candidates are kept apart because a tagged camera wins wherever it sits.
  for (Camera* cam : LiveCameras()) {
    if (!cam->isActiveAndEnabled() || !e->Holds(cam->gameObject())) continue;
    if (cam->gameObject().CompareTag("MainCamera")) {
      if (!tagged || e->Precedes(cam->gameObject(), tagged->gameObject())) tagged = cam;
    } else if (!first || e->Precedes(cam->gameObject(), first->gameObject())) {
      first = cam;
    }
  }
  return tagged ? tagged : first;
}

Camera::Ray Camera::ScreenPointToRay(Vec2 px, Vec2 screenSize) const {
  const Transform& t = transform();
  float w = std::max(screenSize.x, 1.f), h = std::max(screenSize.y, 1.f);
  float tanHalf = std::tan(glm::radians(fieldOfView) / 2);
  // Pixels map to -1..1 across the screen: x = 960 of 1280 gives nx = 0.5.
  float nx = px.x / w * 2 - 1, ny = px.y / h * 2 - 1;
  Vec3 fwd = t.forward();
  Vec3 dir = glm::normalize(fwd + t.right() * (nx * tanHalf * (w / h)) + t.up() * (ny * tanHalf));
  Ray r;
  r.direction = dir;
  // Dividing by the cosine to the view axis puts the origin on the flat near plane: with near 0.3,
  // a ray 60 degrees off axis starts 0.6 along itself.
  r.origin = t.position() + dir * (nearClipPlane / glm::dot(dir, fwd));
  return r;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
  const Transform& t = transform();
  float w = std::max(screenSize.x, 1.f), h = std::max(screenSize.y, 1.f);
  float tanHalf = std::tan(glm::radians(fieldOfView) / 2);
  Vec3 d = world - t.position();
  float x = glm::dot(d, t.right()), y = glm::dot(d, t.up()), z = glm::dot(d, t.forward());
  // Keeps the divisions below finite for a point level with the camera, without losing the sign of
  // a negative depth.
  if (std::abs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
  float nx = x / (z * tanHalf * (w / h)), ny = y / (z * tanHalf);
  return {(nx + 1) / 2 * w, (ny + 1) / 2 * h, z};
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  Vec3 r = t.right(), u = t.up(), f = t.forward(), p = t.position();
  // Rows: right, up, backward; the world's left-handed frame becomes GL's right-handed view.
  Mat4 v(1);
  v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z;
  v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z;
  v[0][2] = -f.x, v[1][2] = -f.y, v[2][2] = -f.z;
  v[3][0] = -glm::dot(r, p);
  v[3][1] = -glm::dot(u, p);
  v[3][2] = glm::dot(f, p);
  return v;
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

}  // namespace platform
