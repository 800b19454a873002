// Constants shared by the gameplay components: tags, material property names, text fragments and
// reusable waits.
#pragma once

#include "platform/engine/routine.h"

namespace game {

// Has only static members, so it is used without an instance.
struct StaticObjects {
  // Tags are matched as text, so the spelling here and in the scene data must agree.
  static constexpr const char* Player = "Player";
  static constexpr const char* Vehicle = "Vehicle";
  static constexpr const char* ParkingPoint = "ParkingPoint";
  static constexpr const char* Coin = "Coin";
  static constexpr const char* Gift = "Gift";
  static constexpr const char* Dirt = "Dirt";
  static constexpr const char* _Color = "_Color";
  static constexpr const char* _MainTex = "_MainTex";
  static constexpr const char* EndPoint = "EndPoint";
  static constexpr const char* Checkpoint = "Checkpoint";
  static constexpr const char* nextRefillText = "Next Refill In  ";
  static constexpr const char* colonText = " : ";
  // The spaces belong to the fragments: 50 followed by this one reads "50 %".
  static constexpr const char* percentage = " %";
  // One object serves all users of a wait; const keeps one routine from changing it for the
  // others.
  static inline const platform::Seconds waitOneSecond{1};
  static inline const platform::Seconds waitHalfSecond{0.5};
  static inline const platform::Seconds wait_01Seconds{0.01};
  static inline const platform::EndOfFrame waitFrame{};
  static inline const platform::PhysicsStep waitFixedUpdate{};
};

}  // namespace game
