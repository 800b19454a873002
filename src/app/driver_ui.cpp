// Driver commands and conditions that press, drag and read what the screen shows, and hear it.
#include <cmath>
#include <sstream>

#include "app/driver_table.h"
#include "core/sound_manager.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/material.h"
#include "platform/pointer/focus_navigator.h"
#include "platform/pointer/pointer_router.h"
#include "platform/ui/ui.h"

using namespace game;

namespace app {

using platform::Json;

namespace {

// A missing UI is a ScriptError; ExpectFailure is for a screen that is there but not in the state
// the command needs.
platform::UiSystem& Ui() {
  auto* ui = platform::UiSystem::Current();
  if (!ui) throw ScriptError("the UI is not running");
  return *ui;
}

// A press where a player would press: the point must reach `want` through the pointer router,
// not an ad overlay or another widget drawn over it.
void ExpectReaches(Driver& d, const std::string& expected, platform::Vec2 p, platform::SceneObject* want, bool drag) {
  // Two layers are checked in the order the pointer meets them: first whether the router would
  // pass the point to the game, then which object in the UI takes it.
  platform::PressLanding where = d.process().pointer().LandingAt(p);
  if (where != platform::PressLanding::Game) throw ExpectFailure{expected, platform::Describe(where)};
  platform::UiSystem& ui = Ui();
  platform::SceneObject* hit = ui.PressTargetAt(p, drag);
  if (hit == want) return;
  std::string at = " at (" + ShowNumber(p.x) + ", " + ShowNumber(p.y) + ")";
  if (hit) throw ExpectFailure{expected, "a press on " + hit->path() + at};
  // Nothing takes a press here, so the topmost graphic is looked up just to say what is in the
  // way. Without one the message reads like "nothing at (10, 20)".
  platform::Graphic* top = ui.Raycast(p);
  throw ExpectFailure{expected, top ? top->gameObject().path() + at + ", which takes no presses" : "nothing" + at};
}

// The checks come before the first router call, so a refused click sends no pointer event. Down
// and Up then go out at the same point with no Move between them.
void ClickAsPlayer(Driver& d, platform::SceneObject& o, const std::string& name) {
  platform::UiSystem& ui = Ui();
  std::string expected = "a press on " + name;
  if (platform::UiResult r = ui.Clickable(o); !r) throw ExpectFailure{expected, r.error};
  platform::Vec2 c = ui.ScreenCenterOf(o);
  ExpectReaches(d, expected, c, platform::UiSystem::PressTargetOf(o), false);
  platform::PointerRouter& router = d.process().pointer();
  router.Down(c);
  router.Up(c);
}

platform::SceneObject& ActiveTarget(Driver& d, const std::string& target, const std::string& expected) {
  platform::SceneObject* o = d.Target(target);
  if (!o->activeInHierarchy()) throw ExpectFailure{expected, target + " is not active"};
  return *o;
}

// Null when the object has no T; the callers turn that into a ScriptError, since the script named
// the wrong kind of object.
template <typename T>
T* WidgetOn(Driver& d, const std::string& target) {
  platform::SceneObject* o = d.Target(target);
  return o->GetComponent<T>();
}
}  // namespace

// `down` leaves the pointer pressed for a later `up`, while `click`, `tap` and `drag` release it
// themselves. Presses pass ExpectReaches before the router hears of them.
std::vector<CommandRow> UiCommands() {
  using K = NumberKind;
  return {
      {"click",
       "click <target>",
       {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) { ClickAsPlayer(d, *d.Target(a.text(0)), a.text(0)); }},
      {"down",
       "down <target>",
       {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) {
         std::string expected = "a press on " + a.text(0);
         platform::SceneObject& o = ActiveTarget(d, a.text(0), expected);
         platform::SceneObject* taker = platform::UiSystem::PressTargetOf(o);
         // ExpectReaches compares plain pointers, so a null taker must be refused first; otherwise
         // a spot that takes no presses would count as reached.
         if (!taker) throw ExpectFailure{expected, "nothing at " + a.text(0) + " takes presses"};
         platform::Vec2 c = Ui().ScreenCenterOf(o);
         ExpectReaches(d, expected, c, taker, false);
         d.process().pointer().Down(c);
       }},
      {"up",
       "up <target>",
       {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) {
         std::string expected = "a release on " + a.text(0);
         platform::SceneObject& o = ActiveTarget(d, a.text(0), expected);
         platform::PointerRouter& router = d.process().pointer();
         // Without this an `up` with no press before it would send a release that ends nothing.
         if (!router.held()) throw ExpectFailure{expected, "the pointer is not pressed"};
         // The release point is the centre of this command's target, so `down /A` then `up /B`
         // lets go over /B. What is drawn on top there is not checked.
         router.Up(Ui().ScreenCenterOf(o));
       }},
      {"drag",
       "drag <target> N",
       {Form({Of(ArgKind::Target, "target"), Num(K::Steps, "N")})},
       [](Driver& d, const Args& a) {
         std::string expected = "a drag on " + a.text(0);
         int n = a.count(1);
         platform::SceneObject& o = ActiveTarget(d, a.text(0), expected);
         platform::SceneObject* taker = platform::UiSystem::PressTargetOf(o, true);
         if (!taker) throw ExpectFailure{expected, "nothing at " + a.text(0) + " takes drags"};
         // Left to right across the object, clear of its edges; every step is past the distance
         // at which a press becomes a drag, so each one is a drag event.
         platform::UiRect r = Ui().ScreenRectOf(o);
         float x0 = r.min.x + r.size().x * 0.1f, x1 = r.max.x - r.size().x * 0.1f, y = r.center().y;
         float reach = platform::UiSystem::kDragThreshold;
         // The first of several moves covers `reach` in one go, so on a shorter span it would
         // overshoot x1.
         if (x1 - x0 < reach) throw ExpectFailure{expected, a.text(0) + " is too narrow to drag across"};
         ExpectReaches(d, expected, {x0, y}, taker, true);
         platform::PointerRouter& router = d.process().pointer();
         router.Down({x0, y});
         platform::Vec2 p{x0, y};
         for (int i = 1; i <= n; ++i) {
           // The first move jumps the whole threshold and the others share the rest. For an object
           // from x = 0 to 200, x0 is 20 and x1 is 180; with a reach of 10 and n = 3 the stops are
           // 30, 105 and 180. A single step goes straight to x1, as n - 1 would divide by zero.
           p.x = n == 1 ? x1 : x0 + reach + (x1 - x0 - reach) * float(i - 1) / float(n - 1);
           router.Move(p);
         }
         // Read before the release, while the drag is still on. The failure is thrown only after
         // Up, so the pointer is not left pressed.
         bool dragged = Ui().dragging();
         router.Up(p);
         if (!dragged) throw ExpectFailure{expected, "no drag began"};
       }},
      {"tap",
       "tap <Type>.<Method> [arg]",
       {Form({Of(ArgKind::Member, "method"), AnyWord("arg")}, 1, 2)},
       [](Driver& d, const Args& a) {
         MemberRef ref = ParseMember(a.text(0), false);
         // "*" skips the registry lookup and goes to FindButtonCalling as it stands.
         if (ref.type != "*" && !platform::TypeRegistry::Find(ref.type))
           throw ScriptError("unknown component type \"" + ref.type + "\"");
         // Null means that no argument was given, which differs from one written as "".
         const std::string* arg = a.has(1) ? &a.text(1) : nullptr;
         platform::Button* b = Ui().FindButtonCalling(ref.type, ref.member, arg);
         if (!b)
           throw ExpectFailure{"an active, interactable button calling " + a.text(0) + (arg ? " " + *arg : ""), "none"};
         // The script names a method, not a place, so messages use the button's own path. From
         // here it is an ordinary click, and a button covered by something else still fails.
         ClickAsPlayer(d, b->gameObject(), b->gameObject().path());
       }},
  };
}

// A target without the needed component is a ScriptError, while a value that merely differs comes
// back as an unmet Observation.
std::vector<ConditionRow> UiConditions() {
  using K = NumberKind;
  return {
      {"text",
       "text <target> \"<s>\"",
       {Form({Of(ArgKind::Target, "target"), AnyWord("text")})},
       [](Driver& d, const Args& a) {
         auto* t = WidgetOn<platform::Text>(d, a.text(0));
         if (!t) throw ScriptError(a.text(0) + " has no Text");
         return Observation{t->text == a.text(1), "\"" + a.text(1) + "\"", "\"" + t->text + "\""};
       }},
      {"focused",
       "focused <target>",
       {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) {
         platform::SceneObject* want = d.Target(a.text(0));
         auto* focus = platform::FocusNavigator::Current();
         // With no navigator nothing is focused, so the condition is unmet instead of an error.
         platform::SceneObject* got = focus ? focus->focused() : nullptr;
         return Observation{got == want, want->path(), got ? got->path() : "nothing"};
       }},
      {"interactable",
       "interactable <target> true|false",
       {Form({Of(ArgKind::Target, "target"), Keyword("true|false")})},
       [](Driver& d, const Args& a) {
         auto* s = WidgetOn<platform::Selectable>(d, a.text(0));
         if (!s) throw ScriptError(a.text(0) + " has no button, slider or dropdown");
         std::string got = s->interactable ? "true" : "false";
         return Observation{got == a.text(1), a.text(1), got};
       }},
      {"fill",
       "fill <target> <x> [tol]",
       {Form({Of(ArgKind::Target, "target"), Num(K::Number, "x"), Num(K::NonNegative, "tol")}, 2, 3)},
       [](Driver& d, const Args& a) {
         auto* img = WidgetOn<platform::Image>(d, a.text(0));
         if (!img) throw ScriptError(a.text(0) + " has no Image");
         // A float need not equal the decimal in the script, as 0.1f is not 0.1. By default 0.5
         // accepts 0.50005 but not 0.5002.
         double tol = a.has(2) ? a.number(2) : 1e-4;
         double got = img->fillAmount();
         return Observation{std::fabs(got - a.number(1)) <= tol, a.text(1), ShowNumber(got)};
       }},
      {"sprite",
       "sprite <target> <name>",
       {Form({Of(ArgKind::Target, "target"), AnyWord("name")})},
       [](Driver& d, const Args& a) {
         auto* img = WidgetOn<platform::Image>(d, a.text(0));
         if (!img) throw ScriptError(a.text(0) + " has no Image");
         // An image without a sprite reads as "null", so `sprite /A null` checks for that.
         std::string got = img->sprite ? img->sprite->name : "null";
         std::string want = a.text(1);
         // A field path names the sprite a component holds.
         if (want.find('.') != std::string::npos && std::isupper(static_cast<unsigned char>(want[0]))) {
           // Going by the capital, Hud.icon is read as a field while icon.png stays a sprite name.
           // The field's saved form is what is compared, and one that does not save as a string
           // becomes "null", like an image without a sprite.
           auto f = d.Field(want);
           Json j = f.codec->Save(f.address);
           want = j.is_string() ? j.get<std::string>() : "null";
         }
         return Observation{got == want, want, got};
       }},
      {"alpha",
       "alpha <field path of a material> <a> [tol]",
       {Form({Of(ArgKind::FieldPath, "material"), Num(K::Number, "a"), Num(K::NonNegative, "tol")}, 2, 3)},
       [](Driver& d, const Args& a) {
         auto f = d.Field(a.text(0));
         if (f.codec->kind() != platform::Codec::Kind::Asset) throw ScriptError(a.text(0) + " is not a material");
         auto& mat = *static_cast<std::shared_ptr<platform::Material>*>(f.address);
         // An empty field is an unmet condition, not an error, so a script can wait for the
         // material to be set.
         if (!mat) return Observation{false, a.text(1), "no material"};
         double got = mat->GetColor("_Color").a;
         double tol = a.has(2) ? a.number(2) : 1e-4;
         return Observation{std::fabs(got - a.number(1)) <= tol, a.text(1), ShowNumber(got)};
       }},
      {"volume",
       "volume <x>",
       {Form({Num(K::Number, "x")})},
       [](Driver&, const Args& a) {
         double got = platform::AudioMixer::MasterVolume();
         return Observation{std::fabs(got - a.number(0)) <= 1e-4, a.text(0), ShowNumber(got)};
       }},
      {"played",
       "played <clip field of SoundManager> <n>",
       {Form({AnyWord("clip"), Num(K::Count, "n")})},
       [](Driver&, const Args& a) {
         auto* sound = SoundManager::instance.get().get();
         if (!sound) throw ScriptError("played: no SoundManager is live");
         const platform::FieldDesc* f = sound->type()->FindField(a.text(0));
         if (!f || f->codec->kind() != platform::Codec::Kind::Asset)
           throw ScriptError("SoundManager has no clip \"" + a.text(0) + "\"");
         auto& clip = *static_cast<std::shared_ptr<platform::AudioClip>*>(f->address(sound));
         auto* mixer = platform::AudioMixer::Current();
         // The script names a field, but the count goes by the name of the clip held there, so two
         // fields with clips of the same name share it. With no clip or no mixer it is 0, and
         // `played x 0` then holds.
         int got = clip && mixer ? mixer->PlayCount(clip->name) : 0;
         return Observation{got == a.count(1), a.text(1), std::to_string(got)};
       }},
  };
}

}  // namespace app
