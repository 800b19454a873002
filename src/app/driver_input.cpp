// Driver commands for the keyboard, named axes and the primary pointer.
#include "app/driver.h"
#include "app/driver_words.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace app {

namespace {
using namespace words;


platform::Input& In() {
  auto* in = platform::Input::Current();
  if (!in) throw ScriptError("input is not running");
  return *in;
}
}  // namespace

void RegisterInputCommands() {
  Driver::AddCommand("key", [](Driver& d, const std::vector<std::string>& a) {
    if (a.size() < 2) throw ScriptError("usage: key <name> down|up");
    d.process();
    std::string state = Plain(a[1]);
    if (state != "down" && state != "up") throw ScriptError("key: down or up");
    In().SetKey(Plain(a[0]), state == "down");
  });
  Driver::AddCommand("axis", [](Driver& d, const std::vector<std::string>& a) {
    if (a.size() < 2) throw ScriptError("usage: axis <name> <value>");
    d.process();
    In().SetAxisOverride(Plain(a[0]), float(Number(a[1], "axis value")));
  });
  Driver::AddCommand("pointer", [](Driver& d, const std::vector<std::string>& a) {
    if (a.size() < 3) throw ScriptError("usage: pointer <x> <y> down|move|up");
    d.process();
    float x = float(Number(a[0], "x")), y = float(Number(a[1], "y"));
    std::string what = Plain(a[2]);
    auto* ui = platform::UiSystem::Current();
    if (what == "down") {
      In().PointerDown(x, y);
      if (ui) ui->PointerDown({x, y});
    } else if (what == "move") {
      In().PointerMove(x, y);
      if (ui) ui->PointerMove({x, y});
    } else if (what == "up") {
      In().PointerUp(x, y);
      if (ui) ui->PointerUp({x, y});
    } else {
      throw ScriptError("pointer: down, move or up");
    }
  });
}

}  // namespace app
