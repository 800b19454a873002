/*
 * Sends a pointer press either to the ad overlays or to the game's input and UI. Down hit-tests
 * the overlay layout and remembers the outcome until Up, so a press that began on an overlay keeps
 * its moves and release from the game, even after the pointer has left the overlay. Touch skips
 * the overlays and feeds the input alone.
 */
#include "platform/pointer/pointer_router.h"

#include "platform/sdk/ads_hub.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace platform {

const char* Describe(PressLanding where) {
  switch (where) {
    case PressLanding::Game: return "the game";
    case PressLanding::AdClose: return "the ad card's close button";
    case PressLanding::AdCard:
    case PressLanding::AdBackdrop: return "the ad card";
    case PressLanding::Banner: return "a banner";
  }
  return "?";
}

namespace {
// The object of the first selectable above (or on) the graphic under the pointer.
SceneObject* SelectableUnder(UiSystem& ui, Vec2 p) {
  Graphic* g = ui.Raycast(p);
  for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (dynamic_cast<Selectable*>(c.get())) return &t->gameObject();
  return nullptr;
}
}  // namespace

PointerRouter::PointerRouter(sdk::AdsHub* ads, Input* input, UiSystem* ui) : ads_(ads), input_(input), ui_(ui) {}

Vec2 PointerRouter::screenSize() const { return ui_ ? ui_->screenSize() : UiSystem::ActiveScreenSize(); }

OverlayLayout PointerRouter::overlays() const { return LayoutOverlays(screenSize(), ads_); }

PressLanding PointerRouter::LandingAt(Vec2 p) const {
  OverlayLayout l = overlays();
  // A showing card takes the whole screen: banners are not tested, and a press beside the card
  // lands on the backdrop. The close button lies inside the card, so it is tested first.
  if (l.card) {
    if (l.closeButton.Contains(p)) return PressLanding::AdClose;
    return l.cardRect.Contains(p) ? PressLanding::AdCard : PressLanding::AdBackdrop;
  }
  for (const UiRect& r : l.banners)
    if (r.Contains(p)) return PressLanding::Banner;
  return PressLanding::Game;
}

PressLanding PointerRouter::Down(Vec2 p) {
  PressLanding where = LandingAt(p);
  held_ = true;
  overlayPress_ = where != PressLanding::Game;
  switch (where) {
    case PressLanding::AdClose: ads_->SkipShownAd(); break;
    case PressLanding::AdCard: ads_->ClickShownAd(); break;
    case PressLanding::Banner: ads_->ClickBanner(); break;
    case PressLanding::AdBackdrop: break;
    case PressLanding::Game:
      if (input_) input_->PointerDown(p.x, p.y);
      if (ui_) {
        press_.pressed = SelectableUnder(*ui_, p);
        press_.over = true;
        ui_->PointerDown(p);
      }
      break;
  }
  return where;
}

void PointerRouter::Move(Vec2 p) {
  if (heldOnOverlay()) return;
  if (input_) input_->PointerMove(p.x, p.y);
  // Moves with nothing held still reach the input, but not the UI.
  if (!held_ || !ui_) return;
  if (SceneObject* o = press_.pressed.get()) press_.over = ui_->ScreenRectOf(*o).Contains(p);
  ui_->PointerMove(p);
}

void PointerRouter::Up(Vec2 p) {
  // Read before the next line clears the flags it depends on.
  bool overlay = heldOnOverlay();
  held_ = overlayPress_ = false;
  if (overlay) return;
  if (input_) input_->PointerUp(p.x, p.y);
  if (ui_) ui_->PointerUp(p);
  press_ = {};
}

void PointerRouter::Touch(int id, PointerEvent::Type phase, Vec2 p) {
  if (!input_) return;
  switch (phase) {
    case PointerEvent::Type::Down: input_->PointerDown(p.x, p.y, id); break;
    case PointerEvent::Type::Move: input_->PointerMove(p.x, p.y, id); break;
    case PointerEvent::Type::Up: input_->PointerUp(p.x, p.y, id); break;
  }
}

void PointerRouter::Reset() {
  // Forgets the press without sending a release to the input or the UI.
  held_ = overlayPress_ = false;
  press_ = {};
}

}  // namespace platform
