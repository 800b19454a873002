/*
 * Picks the painters' pointer: an installed source first, then the input layer, then the UI
 * system, and otherwise a released pointer at the origin.
 */
#include "platform/packages/painting/paint_pointer.h"

#include "platform/engine/process_state.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace platform {
namespace {
ProcessStatic<PaintPointerSource>& Source() {
  static ProcessStatic<PaintPointerSource> source;
  return source;
}
}  // namespace

void SetPaintPointerSource(PaintPointerSource source) { Source() = std::move(source); }

PaintPointer CurrentPaintPointer() {
  // An empty std::function tests false and falls through to the input layer.
  if (auto& s = Source().get()) return s();
  if (Input::Current()) return {Input::GetMouseButton(0), Vec2(Input::mousePosition())};
  if (UiSystem* ui = UiSystem::Current()) return {ui->pointerPressed(), UiSystem::CurrentPointer().position};
  return {};
}

}  // namespace platform
