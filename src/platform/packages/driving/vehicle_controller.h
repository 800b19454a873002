// VehicleController: a drivable car on a Rigidbody. Each fixed step one ray per wheel finds the
// ground; a spring and damper hold the body up, and the tyres push along and across the ground
// (drive, brakes, grip), so the car really rolls, steers, skids and collides. Inputs come from the
// keyboard, the gamepad and the on-screen DrivingPanel while `canControl` is set, or from code.
//
// Content: the object carries a Rigidbody (mass in kg), a BoxCollider for the body (kept clear
// of the ground by the wheels) and this component; the object's origin is best at axle height,
// which keeps the centre of mass low. The four wheel transforms are visual only (no colliders);
// their authored positions are the wheel centres at mid travel.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/process_state.h"

namespace platform {

class Mesh;
class MeshFilter;
class Rigidbody;
struct Contact;

SB_ENUM(DriveWheels, Rear, Front, All)

class VehicleController final : public Component {
 public:
  enum Wheel { FL = 0, FR = 1, RL = 2, RR = 3 };

  // ---- driving ----
  float motorForce = 6000;    // N at the driven wheels, full throttle
  float reverseForce = 3500;  // N when reversing
  float brakeForce = 9000;    // N over all four wheels
  // A full brake slows the car at least this much (m/s²), whatever it weighs; the tyres' grip
  // is the only other limit.
  float brakeDeceleration = 9;
  // Drag of the engine with the throttle released, on the driven wheels (m/s²): with the rolling
  // resistance, a car left to roll slows at over 4 m/s² and stops within a few car lengths.
  float engineBraking = 4;
  float handbrakeForce = 5000;     // N on the rear wheels (held fully, the rear wheels lock)
  float maxSpeed = 110;            // km/h forwards
  float maxReverseSpeed = 25;      // km/h backwards
  float steerAngle = 35;           // degrees of the front wheels at full lock
  float highSpeedSteerAngle = 12;  // lock left at maxSpeed
  float steerSpeed = 4;            // full locks per second the wheels turn at
  DriveWheels driveWheels = DriveWheels::Rear;
  float grip = 1.1f;                 // tyre friction coefficient
  float handbrakeGrip = 0.8f;        // fraction of rear sideways grip left with the handbrake held
  float rollingResistance = 0.025f;  // of each wheel's load, against its rolling
  float airDrag = 0.35f;             // N per (m/s)^2
  // Reverse engages after the brake has held the car at a standstill this long.
  float reverseDelay = 0.25f;
  // With no player control and no code inputs the brakes hold the car still.
  bool brakeWhenIdle = true;

  // ---- suspension ----
  float wheelRadius = 0.35f;
  float suspensionDistance = 0.3f;   // travel, centred on the authored wheel position
  float suspensionFrequency = 1.6f;  // Hz of each corner's spring with a quarter of the mass on it
  float suspensionDamping = 0.45f;   // fraction of critical damping
  // Where the suspension sits for a wheel that has no visual transform (metres).
  float wheelBase = 2.6f;
  float trackWidth = 1.6f;

  // ---- visuals ----
  Ref<Transform> wheelFL, wheelFR, wheelRL, wheelRR;

  // ---- control ----
  bool canControl = true;  // player inputs reach the car only while set
  float speed = 0;         // km/h at the last fixed step (for scripts; written by the car)

  // ---- damage ----
  bool useDamage = true;
  Ref<MeshFilter> bodyMesh;        // the mesh that dents
  float minImpactSpeed = 2;        // m/s along the contact normal below which nothing dents
  float damageMultiplier = 0.03f;  // metres of dent per m/s of impact above the threshold
  float damageRadius = 0.6f;       // mesh-local units around a contact point
  float maxDamage = 0.25f;         // largest distance of a vertex from its rest position
  bool repairing = false;          // set: the dents ease out, then this clears
  float repairSpeed = 2;           // fraction of the remaining dent removed per second

  // Process-wide on-screen steering mode: 0 buttons, 1 tilt, 2 steering wheel.
  static ProcessStatic<int> mobileControlMode;
  static void SetMobileControlMode(int mode) { mobileControlMode = mode; }

  ~VehicleController() override;

  static void Describe(TypeInfo<VehicleController>& t);

  // Inputs written by code (an autopilot, a cut scene), used instead of the player's until
  // ClearInputs, whatever canControl says. throttle -1..1 (below 0 reverses), brake and
  // handbrake 0..1, steer -1..1.
  void SetInputs(float throttle, float brake, float steer, float handbrake);
  void ClearInputs();
  bool hasCodeInputs() const { return codeInputs_; }

  // What the car used in the last fixed step (after reverse and idle braking were worked out).
  float throttleInput() const { return throttle_; }
  float brakeInput() const { return brake_; }
  float steerInput() const { return steer_; }
  float handbrakeInput() const { return handbrake_; }
  bool reversing() const { return reversing_; }
  // How hard the tyres scrub in the last fixed step, 0..1: hard braking, a locked wheel or a
  // sideways slide at speed (what a tyre squeal follows).
  float skid() const { return skid_; }

  float speedKmh() const;      // ground speed, always >= 0
  float forwardSpeed() const;  // m/s along the body's forward axis, negative backwards
  int groundedWheels() const;
  bool IsGrounded() const { return groundedWheels() > 0; }

  Transform* wheel(int i) const;
  void SetWheelsVisible(bool visible);
  bool wheelsVisible() const;

  // Damage.
  bool IsDamaged() const { return damaged_; }
  void Repair();  // the body mesh gets its rest shape back at once
  void StartRepair() { repairing = damaged_; }
  // Dents the body mesh around world-space contact points; `normal` points into the car.
  void Deform(const std::vector<Vec3>& worldPoints, Vec3 normal, float impactSpeed);

  // Upright, keeping only the heading; lifted by `lift`; still.
  void ResetUpright(float lift);
  void ResetVehicle() { ResetUpright(3); }

  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnContactStart(const Contact& c) override;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  struct WheelState {
    Vec3 mount{0, 0, 0};            // wheel centre at mid travel, vehicle-local
    Quat baseRotation{1, 0, 0, 0};  // wheel rotation relative to the vehicle when authored
    float extension = 0;            // offset of the wheel centre from mid travel along -up (metres)
    float spin = 0;                 // degrees
    float spinRate = 0;             // degrees per second
    bool grounded = false;
    bool captured = false;
  };
  void CaptureWheels();
  void GatherPlayer(float& drive, float& steer, float& handbrake) const;
  void ResolvePedals(float drive, float forwardSpeed, float dt);
  void UpdateWheelVisuals();
  Rigidbody* body();
  std::shared_ptr<Mesh> DamageMesh();
  bool DamagedForScripts() { return damaged_; }
  void SetModeForScripts(int mode) { SetMobileControlMode(mode); }

  Ref<Rigidbody> body_;
  std::array<WheelState, 4> wheels_{};
  bool wheelsCaptured_ = false;

  bool codeInputs_ = false;
  float codeThrottle_ = 0, codeBrake_ = 0, codeSteer_ = 0, codeHandbrake_ = 0;
  float throttle_ = 0, brake_ = 0, steer_ = 0, handbrake_ = 0;
  float steerActual_ = 0;
  float skid_ = 0;
  bool reversing_ = false;
  float standstillBrakeTime_ = 0;

  std::vector<Vec3> restVertices_;
  bool damaged_ = false;
};

}  // namespace platform
