// Driver commands and conditions that press, drag and read what the screen shows, and hear it.
#include <cmath>
#include <sstream>

#include "app/driver_table.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/material.h"
#include "platform/ui/ui.h"
#include "menus/sound_manager.h"

namespace app {

using platform::Json;

namespace {

platform::UiSystem& Ui() {
  auto* ui = platform::UiSystem::Current();
  if (!ui) throw ScriptError("the UI is not running");
  return *ui;
}

void Press(Driver& d, const std::string& target, platform::UiResult (platform::UiSystem::*op)(platform::SceneObject&)) {
  platform::SceneObject* o = d.Target(target);
  platform::UiResult r = (Ui().*op)(*o);
  if (!r) throw ExpectFailure{"a press on " + target, r.error};
}

template <typename T>
T* WidgetOn(Driver& d, const std::string& target) {
  platform::SceneObject* o = d.Target(target);
  return o->GetComponent<T>();
}
}  // namespace

std::vector<CommandRow> UiCommands() {
  using K = NumberKind;
  return {
      {"click", "click <target>", {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) { Press(d, a.text(0), &platform::UiSystem::Click); }},
      {"down", "down <target>", {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) { Press(d, a.text(0), &platform::UiSystem::Down); }},
      {"up", "up <target>", {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) { Press(d, a.text(0), &platform::UiSystem::Up); }},
      {"drag", "drag <target> N", {Form({Of(ArgKind::Target, "target"), Num(K::Count, "N")})},
       [](Driver& d, const Args& a) {
         platform::SceneObject* o = d.Target(a.text(0));
         platform::UiResult r = Ui().Drag(*o, a.count(1));
         if (!r) throw ExpectFailure{"a drag on " + a.text(0), r.error};
       }},
      {"tap", "tap <Type>.<Method> [arg]", {Form({Of(ArgKind::Member, "method"), AnyWord("arg")}, 1, 2)},
       [](Driver&, const Args& a) {
         MemberRef ref = ParseMember(a.text(0), false);
         if (ref.type != "*" && !platform::TypeRegistry::Find(ref.type))
           throw ScriptError("unknown component type \"" + ref.type + "\"");
         const std::string* arg = a.has(1) ? &a.text(1) : nullptr;
         platform::Button* b = Ui().FindButtonCalling(ref.type, ref.member, arg);
         if (!b) throw ExpectFailure{"an active, interactable button calling " + a.text(0) + (arg ? " " + *arg : ""), "none"};
         platform::UiResult r = Ui().Click(b->gameObject());
         if (!r) throw ExpectFailure{"a click on " + b->gameObject().path(), r.error};
       }},
  };
}

std::vector<ConditionRow> UiConditions() {
  using K = NumberKind;
  return {
      {"text", "text <target> \"<s>\"", {Form({Of(ArgKind::Target, "target"), AnyWord("text")})},
       [](Driver& d, const Args& a) {
         auto* t = WidgetOn<platform::Text>(d, a.text(0));
         if (!t) throw ScriptError(a.text(0) + " has no Text");
         return Observation{t->text == a.text(1), "\"" + a.text(1) + "\"", "\"" + t->text + "\""};
       }},
      {"interactable", "interactable <target> true|false", {Form({Of(ArgKind::Target, "target"), Keyword("true|false")})},
       [](Driver& d, const Args& a) {
         auto* s = WidgetOn<platform::Selectable>(d, a.text(0));
         if (!s) throw ScriptError(a.text(0) + " has no button, slider or dropdown");
         std::string got = s->interactable ? "true" : "false";
         return Observation{got == a.text(1), a.text(1), got};
       }},
      {"fill", "fill <target> <x> [tol]",
       {Form({Of(ArgKind::Target, "target"), Num(K::Number, "x"), Num(K::NonNegative, "tol")}, 2, 3)},
       [](Driver& d, const Args& a) {
         auto* img = WidgetOn<platform::Image>(d, a.text(0));
         if (!img) throw ScriptError(a.text(0) + " has no Image");
         double tol = a.has(2) ? a.number(2) : 1e-4;
         double got = img->fillAmount();
         return Observation{std::fabs(got - a.number(1)) <= tol, a.text(1), ShowNumber(got)};
       }},
      {"sprite", "sprite <target> <name>", {Form({Of(ArgKind::Target, "target"), AnyWord("name")})},
       [](Driver& d, const Args& a) {
         auto* img = WidgetOn<platform::Image>(d, a.text(0));
         if (!img) throw ScriptError(a.text(0) + " has no Image");
         std::string got = img->sprite ? img->sprite->name : "null";
         std::string want = a.text(1);
         // A field path names the sprite a component holds.
         if (want.find('.') != std::string::npos && std::isupper(static_cast<unsigned char>(want[0]))) {
           auto f = d.Field(want);
           Json j = f.codec->Save(f.address);
           want = j.is_string() ? j.get<std::string>() : "null";
         }
         return Observation{got == want, want, got};
       }},
      {"alpha", "alpha <field path of a material> <a> [tol]",
       {Form({Of(ArgKind::FieldPath, "material"), Num(K::Number, "a"), Num(K::NonNegative, "tol")}, 2, 3)},
       [](Driver& d, const Args& a) {
         auto f = d.Field(a.text(0));
         if (f.codec->kind() != platform::Codec::Kind::Asset) throw ScriptError(a.text(0) + " is not a material");
         auto& mat = *static_cast<std::shared_ptr<platform::Material>*>(f.address);
         if (!mat) return Observation{false, a.text(1), "no material"};
         double got = mat->GetColor("_Color").a;
         double tol = a.has(2) ? a.number(2) : 1e-4;
         return Observation{std::fabs(got - a.number(1)) <= tol, a.text(1), ShowNumber(got)};
       }},
      {"volume", "volume <x>", {Form({Num(K::Number, "x")})},
       [](Driver&, const Args& a) {
         double got = platform::AudioMixer::MasterVolume();
         return Observation{std::fabs(got - a.number(0)) <= 1e-4, a.text(0), ShowNumber(got)};
       }},
      {"played", "played <clip field of SoundManager> <n>", {Form({AnyWord("clip"), Num(K::Count, "n")})},
       [](Driver&, const Args& a) {
         auto* sound = SoundManager::instance.get().get();
         if (!sound) throw ScriptError("played: no SoundManager is live");
         const platform::FieldDesc* f = sound->type()->FindField(a.text(0));
         if (!f || f->codec->kind() != platform::Codec::Kind::Asset) throw ScriptError("SoundManager has no clip \"" + a.text(0) + "\"");
         auto& clip = *static_cast<std::shared_ptr<platform::AudioClip>*>(f->address(sound));
         auto* mixer = platform::AudioMixer::Current();
         int got = clip && mixer ? mixer->PlayCount(clip->name) : 0;
         return Observation{got == a.count(1), a.text(1), std::to_string(got)};
       }},
  };
}

}  // namespace app
