/*
 * Turns the bot's intentions into pointer events, with at most one press held at a time. Tap, Hold
 * and Drag first ask Reaches whether the object would take the press, then go through Press and
 * Release, which share the held state and last position. Hold, Drag and Sweep are called once per
 * frame and continue the press they began.
 */
#include "bot/hands.h"

#include <algorithm>

#include "platform/ui/ui_system.h"

namespace bot {

using platform::SceneObject;
using platform::Vec2;

// Compares the object that takes presses for o with the one found at p, so it also works when the
// press is taken by an object other than o itself.
bool Hands::Reaches(Vec2 p, SceneObject& o, bool drag) const {
  auto* ui = platform::UiSystem::Current();
  if (!ui || !o.activeInHierarchy() || pointer_.LandingAt(p) != platform::PressLanding::Game) return false;
  SceneObject* taker = platform::UiSystem::PressTargetOf(o, drag);
  return taker && ui->PressTargetAt(p, drag) == taker;
}

void Hands::Press(Vec2 p) {
  Release();
  pointer_.Down(p);
  held_ = true;
  at_ = p;
}

void Hands::Release() {
  if (held_) pointer_.Up(at_);
  held_ = sweeping_ = false;
  holding_ = nullptr;
}

bool Hands::Tap(SceneObject& o) {
  auto* ui = platform::UiSystem::Current();
  if (!ui) return false;
  if (auto r = ui->Clickable(o); !r) return false;
  Vec2 c = ui->ScreenCenterOf(o);
  if (!Reaches(c, o, false)) return false;
  Press(c);
  Release();
  return true;
}

bool Hands::Hold(SceneObject& o) {
  // A running hold is kept without testing again whether something now covers the object.
  if (held_ && holding_.get() == &o) return true;
  auto* ui = platform::UiSystem::Current();
  if (!ui) return false;
  Vec2 c = ui->ScreenCenterOf(o);
  if (!Reaches(c, o, false)) return false;
  Press(c);
  // Set after Press, because Press calls Release, which clears it.
  holding_ = &o;
  return true;
}

bool Hands::Drag(SceneObject& o) {
  auto* ui = platform::UiSystem::Current();
  if (!ui) return false;
  platform::UiRect r = ui->ScreenRectOf(o);
  const float left = r.min.x + r.size().x * 0.15f, right = r.max.x - r.size().x * 0.15f, y = r.center().y;
  if (!held_ || holding_.get() != &o) {
    if (!Reaches({left, y}, o, true)) return false;
    Press({left, y});
    holding_ = &o;
    direction_ = 1;
  }
  // Each move goes past the drag threshold's worth of pixels, so every frame is a drag event.
  float step = std::max(platform::UiSystem::kDragThreshold * 1.5f, (right - left) / 12);
  float x = at_.x + step * direction_;
  // Turns back before leaving the middle 70%. For ends 130 and 270 and a step of 15, a pointer at
  // 265 would reach 280, so it goes to 250 instead.
  if (x > right || x < left) {
    direction_ = -direction_;
    x = at_.x + step * direction_;
  }
  at_ = {x, y};
  pointer_.Move(at_);
  return true;
}

void Hands::Sweep(Vec2 min, Vec2 max) {
  const float stepX = (max.x - min.x) / 16, stepY = (max.y - min.y) / 10;
  if (!sweeping_) {
    Press(min);
    sweeping_ = true;
    direction_ = 1;
    return;
  }
  Vec2 p = at_;
  p.x += stepX * direction_;
  // At a row's end x is clamped, the direction flips and y moves up a tenth of the height; past
  // the top it starts again at min.y.
  if (p.x > max.x || p.x < min.x) {
    direction_ = -direction_;
    p.x = std::clamp(p.x, min.x, max.x);
    p.y += stepY;
    if (p.y > max.y) p.y = min.y;
  }
  at_ = p;
  pointer_.Move(p);
}

bool Hands::CloseAd() {
  platform::OverlayLayout l = pointer_.overlays();
  if (!l.card) return false;
  Release();
  // Pressed directly, since Reaches accepts only points that land on the game.
  Vec2 c = l.closeButton.center();
  pointer_.Down(c);
  pointer_.Up(c);
  return true;
}

}  // namespace bot
