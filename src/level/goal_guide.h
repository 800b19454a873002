// GoalGuide: shows a new player where the current goal is and when it has been reached. Over the
// goal (the parking marker the current task has shown, or on foot the zone the walk ends in)
// stands a tall glowing beacon that can be seen from across the town; while the goal is off screen
// an arrow at the edge of the screen points the way, with the distance. Reaching a goal bursts,
// chimes and, when it wins the level, brings the camera round the vehicle. It reads the level; it
// changes nothing the level relies on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/texture.h"
#include "platform/ui/rect_transform.h"

namespace platform {
class Camera;
class ParticleSystem;
class RectTransform;
class Text;
class Image;
}  // namespace platform

namespace game {

class GameManager;

class GoalGuide final : public platform::Component {
 public:
  platform::Ref<platform::Transform> beacon;   // moved over the goal; hidden without one
  platform::Ref<platform::Transform> chevron;  // a part of the beacon that bobs up and down
  // The tall part of the beacon; hidden while the vehicle stands on the goal, so as not to veil it.
  platform::Ref<platform::SceneObject> column;
  float columnClearance = 4.5f;  // metres from the goal within which the column hides
  // What moves to the screen edge and shows while the goal is off screen: a dark plate that
  // carries the arrow and the distance, so that both read over any background.
  platform::Ref<platform::Image> pointer;
  platform::Ref<platform::Image> arrow;  // takes the arrow sprites; unset: the pointer itself
  // Eight arrows, pointing right first and turning anticlockwise by 45 degrees.
  std::vector<std::shared_ptr<platform::Sprite>> pointerSprites;
  platform::Ref<platform::Text> distanceText;  // "42 m", beside the arrow
  platform::Ref<platform::ParticleSystem> burst;
  std::shared_ptr<platform::AudioClip> reachedClip;
  platform::Ref<platform::Camera> camera;  // unset: the main camera
  // The HUD's buttons and panels the arrow and its distance must stay clear of (those shown at
  // the time); the visible ad banners count too.
  std::vector<platform::Ref<platform::SceneObject>> keepClearOf;
  // Half the width and the height of the box round the player's vehicle (and its trailer) that
  // the pointer keeps off, in metres.
  platform::Vec3 vehicleExtent{1.4f, 2.6f, 3.2f};
  float edgeMargin = 12;    // pixels of a 720-line screen, scaled with it, kept from the screen's edge
  float reachedRadius = 8;  // metres: a goal that goes away with the vehicle this near was reached
  float rescanInterval = 0.25f;
  float orbitDistance = 10, orbitHeight = 4.5f, orbitSpeed = 25;  // the camera round a win

  static void Describe(platform::TypeInfo<GoalGuide>& t);

  bool hasGoal() const { return goal_.get() != nullptr; }
  platform::Vec3 goalPosition() const { return goalAt_; }
  int reachedCount() const { return reached_; }
  bool orbiting() const { return orbiting_; }

 protected:
  void OnCreate() override;
  void Update() override;
  void LateUpdate() override;

 private:
  static platform::Transform* Walker(const GameManager* gm);
  platform::SceneObject* FindGoal(const platform::Vec3& from) const;
  void Reached(const platform::Vec3& at, bool chime);
  void ShowBeacon(const platform::Vec3& vehicleAt);
  void ShowPointer(const platform::Vec3& from);
  // Where the arrow's middle may stand on a screen of that size: [lo, hi].
  void ArrowRoom(platform::Vec2 screen, platform::Vec2& lo, platform::Vec2& hi) const;
  platform::UiRect Footprint() const;
  // What the pointer must keep clear of, each grown by the margin.
  std::vector<platform::UiRect> Obstacles(platform::Vec2 screen, float margin) const;
  // The player's vehicle (with what it tows) on screen, in the UI's pixels; false when it is not
  // wholly in front of the camera.
  bool VehicleOnScreen(const platform::Camera& cam, platform::Vec2 screen, platform::UiRect& out) const;

  platform::Ref<platform::SceneObject> goal_;
  bool goalReached_ = false;  // the current goal has had its moment
  bool driving_ = false;      // the player has the vehicle (not parked, washed or in a cut scene) or walks
  bool walking_ = false;      // the current task is on foot
  platform::Vec3 goalAt_{0, 0, 0};
  int lastTask_ = -1;
  float sinceScan_ = 0;
  float clock_ = 0;
  int reached_ = 0;
  bool wasOver_ = false;
  bool orbiting_ = false;
  platform::Vec3 orbitAt_{0, 0, 0};
  platform::Ref<platform::Transform> orbitTarget_;
  float orbitAngle_ = 0;
};

}  // namespace game
