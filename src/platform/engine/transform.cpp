/*
 * Computes world poses by walking up the parent chain on each read; nothing world-space is cached,
 * so a moved parent needs no update pass over its children. World setters convert their value into
 * the parent's space, store only the local pose and call Touch(), which gives the transform a new
 * version and copies it to its watch slot if it has one. SetParent() also keeps the child lists
 * and the engine's root and active state in step with the parent pointer.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace platform {

uint32_t Transform::WatchSlot() const {
  if (!watchSlot_) {
    std::vector<uint64_t>& table = WatchTable();
    std::vector<uint32_t>& free = FreeWatchSlots();
    if (free.empty()) {
      // The table starts with one entry, so the first slot is 1 and 0 can mean "none yet".
      watchSlot_ = uint32_t(table.size());
      table.push_back(version_);
    } else {
      watchSlot_ = free.back();
      free.pop_back();
      // A reused slot still holds its former owner's version, so it is overwritten at once.
      table[watchSlot_] = version_;
    }
  }
  return watchSlot_;
}

Transform::~Transform() {
  if (watchSlot_) FreeWatchSlots().push_back(watchSlot_);
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// Multiplied per axis with rotations ignored, so it is only approximate when a rotated child sits
// under an unevenly scaled parent.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  Touch();
}

Mat4 Transform::localMatrix() const {
  // Translation, rotation and scale written into the matrix directly: the same floats as
  // translate * rotate * scale, without two general products per level.
  Mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = glm::vec4(localPosition_, 1);
  return m;
}

Mat4 Transform::localToWorld() const { return parent_ ? parent_->localToWorld() * localMatrix() : localMatrix(); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
  Vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint() from the root down: with position 1 and scale 2 on an axis, 3 maps to 7,
// and back as (7 - 1) / 2 = 3.
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
  // A zero scale has no inverse; that axis yields 0 instead of infinity or NaN.
  auto safe = [](float s) { return s == 0 ? 0.f : 1.f / s; };
  return v * Vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

void Transform::Translate(const Vec3& d, bool worldSpace) {
  SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
  Quat q = EulerToQuat(e);
  if (worldSpace)
    SetRotation(q * rotation());
  else {
    localRotation_ = glm::normalize(localRotation_ * q);
    Touch();
  }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  // Normalising a zero axis would put NaN into the pose.
  if (glm::length(axis) == 0) return;
  Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  Vec3 up = worldUp;
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // quatLookAtLH keeps +z forward and +y up, our convention.
  SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_ || p == this) return;
  if (p && p->IsChildOf(this)) return;  // would make a cycle
  // The world pose must be read before the pointer changes, since these getters go through
  // parent_.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasRoot = parent_ == nullptr;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  SetParentPointer(p);
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = p ? p->lossyScale() : Vec3(1);
    // World scale 6 under a parent of scale 2 becomes local 3; under a zero scale the world value
    // is kept.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    Touch();
  }
  SceneObject& o = gameObject();
  if (auto* e = Engine::TryGet(); e && o.inScene_) {
    // Only a move between root and non-root concerns the engine's roots.
    if (wasRoot != (p == nullptr)) e->ReparentRoot(&o, p == nullptr);
    if (p) o.persistent_ = p->gameObject().persistent_;
    bool parentActive = !p || p->gameObject().activeInHierarchy();
    bool nowActive = parentActive && o.activeSelf();
    if (nowActive != o.activeInHierarchy()) e->OnActiveChanged(&o, nowActive);
  }
}

// An empty path returns this transform; among children of equal name the first wins.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject().name() == seg) {
        next = c;
        break;
      }
    t = next;
  }
  return const_cast<Transform*>(t);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so the index counts the other siblings: with three children, 9
  // becomes 2, the last place.
  i = std::clamp(i, 0, int(s.size()));
  s.insert(s.begin() + i, this);
  NoteHierarchyChange();
}

}  // namespace platform
