// Transform: position, rotation and scale of a SceneObject relative to its parent.
#pragma once

#include <cmath>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace platform {

class Transform final : public Component {
 public:
  // Local pose, relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
  void SetLocalEulerAngles(const Vec3& e) {
    localRotation_ = EulerToQuat(e);
    Touch();
  }

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
  }
  Mat4 localToWorld() const;
  // The local pose as a matrix: localToWorld() is the parent's times this.
  Mat4 localMatrix() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void Translate(const Vec3& d, bool worldSpace = false);
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  // Rotate in local space by a turn already made a unit quaternion, for callers that turn many
  // transforms by the same angles each frame (a row of coins, a car's wheels): no Euler angles to
  // convert, and one Newton step in place of a square root and a division keeps the length at one.
  void RotateLocal(const Quat& turn) {
    Quat r = localRotation_ * turn;
    float n2 = glm::dot(r, r);
    // Far from unit length (a rotation written raw) the step would not converge: normalise.
    localRotation_ = std::abs(n2 - 1) < 1e-3f ? r * (1.5f - 0.5f * n2) : glm::normalize(r);
    Touch();
  }
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Differs from every value it had before once the local pose, scale or parent was written (even
  // with the same value); never shared by two transforms. Lets a watcher skip comparing values.
  uint64_t version() const { return version_; }
  // The versions of watched transforms side by side, indexed by their watch slots: a watcher of
  // many transforms reads them from this one small table instead of visiting each transform.
  // Valid until the next WatchSlot call (the table grows); slot 0 is never handed out.
  static const uint64_t* WatchedVersions() { return WatchTable().data(); }
  // This transform's slot in that table, given on the first call and kept while it lives.
  uint32_t WatchSlot() const;
  ~Transform() override;
  // Keeps the world pose when worldPositionStays, else keeps the local pose.
  void SetParent(Transform* p, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  Transform* Find(std::string_view path) const;  // "A/B" below this transform
  Transform* root();
  bool IsChildOf(const Transform* p) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);

 private:
  friend class SceneObject;
  friend class Engine;
  friend class SceneBuilder;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = NextVersion();
  mutable uint32_t watchSlot_ = 0;

  // Never freed: transforms that outlive static destruction still give their slots back.
  static std::vector<uint64_t>& WatchTable() {
    static auto* table = new std::vector<uint64_t>(1);
    return *table;
  }
  static std::vector<uint32_t>& FreeWatchSlots() {
    static auto* slots = new std::vector<uint32_t>();
    return *slots;
  }

  static uint64_t NextVersion() {
    static uint64_t last = 0;
    return ++last;
  }
  void Touch() {
    version_ = NextVersion();
    if (watchSlot_) WatchTable()[watchSlot_] = version_;
  }
  void SetParentPointer(Transform* p) {
    parent_ = p;
    Touch();
    NoteHierarchyChange();
  }
};

}  // namespace platform
