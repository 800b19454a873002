// CharacterController3P: a walking character on a dynamic Rigidbody (rotation is held upright by
// the controller). It walks where the keys, axes and stick point, relative to its camera's
// heading, runs with Shift, jumps with Space from the ground, and turns to face where it goes.
// Code can steer it with SetMove. Without a Rigidbody it moves its transform directly.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class Rigidbody;

class CharacterController3P final : public Component {
 public:
  float walkSpeed = 2;  // m/s
  float runSpeed = 5;
  float turnSpeed = 540;  // degrees per second
  float jumpSpeed = 4.5f;
  float groundCheck = 0.2f;  // how far below the feet still counts as standing
  bool usePlayerInput = true;
  // Moves are relative to this camera's heading; unset: a ThirdPersonCamera aimed at us, else world axes.
  Ref<Transform> cameraTransform;
  bool isGrounded = false;  // written by the character
  bool isMoving = false;    // written by the character

  static void Describe(TypeInfo<CharacterController3P>& t);

  // Move input from code: x right, z forward, -1..1; used instead of the player's until ClearMove.
  void SetMove(float x, float z);
  void ClearMove() { codeMove_ = false; }
  void Jump() { jumpRequested_ = true; }
  void SetRunning(bool run) { codeRun_ = run; }

  void FixedUpdate() override;
  void Update() override;

 private:
  Rigidbody* body();
  Transform* CameraFrame();
  bool ProbeGround(const Vec3& feet);

  Ref<Rigidbody> body_;
  bool codeMove_ = false;
  Vec2 move_{0, 0};
  bool codeRun_ = false;
  bool jumpRequested_ = false;
};

}  // namespace platform
