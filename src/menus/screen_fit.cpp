/*
 * Derives the canvas's matching axis and the safe-area anchors from the current sizes, at start
 * and again in each LateUpdate, so a resized window or turned device is followed.
 */
#include "menus/screen_fit.h"

#include "platform/services/device.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"

namespace game {

void ScreenFit::Fit() {
  const platform::Vec2 screen = platform::UiSystem::ActiveScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  if (platform::Canvas* c = canvas.get()) {
    const float ref = c->referenceResolution.x / c->referenceResolution.y;
    // Wider than the layout: fit the height; narrower (a phone held upright): fit the width.
    c->matchWidthOrHeight = screen.x / screen.y >= ref ? 1.f : 0.f;
  }
  platform::RectTransform* r = safeArea.get();
  if (!r || !platform::HasServices()) return;
  const platform::ScreenRect area = platform::DeviceFacts().safeArea();
  const platform::ScreenSize size = platform::DeviceFacts().screenSize();
  if (area.width <= 0 || area.height <= 0 || size.width <= 0 || size.height <= 0) return;
  // Anchors are fractions of the screen: an area starting at x 100 and 1800 wide, on a screen 2000
  // wide, spans 0.05 to 0.95.
  r->anchorMin = {area.x / float(size.width), area.y / float(size.height)};
  r->anchorMax = {(area.x + area.width) / float(size.width), (area.y + area.height) / float(size.height)};
  // With no extra size or offset the rectangle fills exactly its anchors.
  r->sizeDelta = {0, 0};
  r->anchoredPosition = {0, 0};
}

}  // namespace game
