// Driver commands for the keyboard, named axes and the primary pointer.
#include "app/driver_table.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace app {

namespace {
platform::Input& In(Driver& d) {
  d.process();
  auto* in = platform::Input::Current();
  if (!in) throw ScriptError("input is not running");
  return *in;
}
}  // namespace

std::vector<CommandRow> InputCommands() {
  using K = NumberKind;
  return {
      {"key", "key <name> down|up", {Form({AnyWord("name"), Keyword("down|up")})},
       [](Driver& d, const Args& a) { In(d).SetKey(a.text(0), a.text(1) == "down"); }},
      {"axis", "axis <name> <value>", {Form({AnyWord("name"), Num(K::Number, "value")})},
       [](Driver& d, const Args& a) { In(d).SetAxisOverride(a.text(0), float(a.number(1))); }},
      {"pointer", "pointer <x> <y> down|move|up", {Form({Num(K::Number, "x"), Num(K::Number, "y"), Keyword("down|move|up")})},
       [](Driver& d, const Args& a) {
         platform::Input& in = In(d);
         float x = float(a.number(0)), y = float(a.number(1));
         const std::string& what = a.text(2);
         auto* ui = platform::UiSystem::Current();
         if (what == "down") {
           in.PointerDown(x, y);
           if (ui) ui->PointerDown({x, y});
         } else if (what == "move") {
           in.PointerMove(x, y);
           if (ui) ui->PointerMove({x, y});
         } else {
           in.PointerUp(x, y);
           if (ui) ui->PointerUp({x, y});
         }
       }},
  };
}

}  // namespace app
