// Driver commands for the keyboard, gamepad buttons, named axes and the primary pointer.
#include "app/driver_table.h"
#include "platform/input/input.h"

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
      {"key",
       "key <name> down|up",
       {Form({AnyWord("name"), Keyword("down|up")})},
       [](Driver& d, const Args& a) { In(d).SetKey(a.text(0), a.text(1) == "down"); }},
      // A gamepad button, as the window hands it on: the key it stands for.
      {"pad",
       "pad a|b|back|start|up|down|left|right down|up",
       {Form({Keyword(platform::kPadButtons), Keyword("down|up")})},
       [](Driver& d, const Args& a) { In(d).SetKey(platform::PadButtonKey(a.text(0)), a.text(1) == "down"); }},
      {"axis",
       "axis <name> <value>",
       {Form({AnyWord("name"), Num(K::Number, "value")})},
       [](Driver& d, const Args& a) { In(d).SetAxisOverride(a.text(0), float(a.number(1))); }},
      {"pointer",
       "pointer <x> <y> down|move|up",
       {Form({Num(K::Number, "x"), Num(K::Number, "y"), Keyword("down|move|up")})},
       [](Driver& d, const Args& a) {
         // The same path as the window's pointer: ad overlays first, then input and the UI.
         platform::PointerRouter& router = d.process().pointer();
         platform::Vec2 p{float(a.number(0)), float(a.number(1))};
         const std::string& what = a.text(2);
         if (what == "down")
           router.Down(p);
         else if (what == "move")
           router.Move(p);
         else
           router.Up(p);
       }},
  };
}

}  // namespace app
