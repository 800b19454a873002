// Driver commands and conditions that press, drag and read what the screen shows, and hear it.
#include <cmath>
#include <sstream>

#include "app/driver.h"
#include "app/driver_words.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/material.h"
#include "platform/ui/ui.h"
#include "menus/sound_manager.h"

namespace app {

using platform::Json;

namespace {
using namespace words;



std::string Num(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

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

void RegisterUiCommands() {
  Driver::AddCommand("click", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "click <target>");
    Press(d, Plain(a[0]), &platform::UiSystem::Click);
  });
  Driver::AddCommand("down", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "down <target>");
    Press(d, Plain(a[0]), &platform::UiSystem::Down);
  });
  Driver::AddCommand("up", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "up <target>");
    Press(d, Plain(a[0]), &platform::UiSystem::Up);
  });
  Driver::AddCommand("drag", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "drag <target> N");
    platform::SceneObject* o = d.Target(Plain(a[0]));
    platform::UiResult r = Ui().Drag(*o, int(Number(a[1], "drag count")));
    if (!r) throw ExpectFailure{"a drag on " + Plain(a[0]), r.error};
  });
  Driver::AddCommand("tap", [](Driver&, const std::vector<std::string>& a) {
    Need(a, 1, "tap <Type>.<Method> [arg]");
    std::string desc = Plain(a[0]);
    size_t dot = desc.rfind('.');
    if (dot == std::string::npos) throw ScriptError("tap needs Type.Method");
    std::string type = desc.substr(0, dot), method = desc.substr(dot + 1);
    if (type != "*" && !platform::TypeRegistry::Find(type)) throw ScriptError("unknown component type \"" + type + "\"");
    std::string arg = a.size() > 1 ? Plain(a[1]) : "";
    platform::Button* b = Ui().FindButtonCalling(type, method, a.size() > 1 ? &arg : nullptr);
    if (!b) throw ExpectFailure{"an active, interactable button calling " + desc + (a.size() > 1 ? " " + arg : ""), "none"};
    platform::UiResult r = Ui().Click(b->gameObject());
    if (!r) throw ExpectFailure{"a click on " + b->gameObject().path(), r.error};
  });

  Driver::AddCondition("text", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "text <target> \"<s>\"");
    auto* t = WidgetOn<platform::Text>(d, Plain(a[0]));
    if (!t) throw ScriptError(Plain(a[0]) + " has no Text");
    std::string want = a.size() > 1 ? Plain(a[1]) : "";
    return Observation{a.size() > 1 && t->text == want, "\"" + want + "\"", "\"" + t->text + "\""};
  });
  Driver::AddCondition("interactable", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "interactable <target> true|false");
    auto* s = WidgetOn<platform::Selectable>(d, Plain(a[0]));
    if (!s) throw ScriptError(Plain(a[0]) + " has no button, slider or dropdown");
    std::string got = s->interactable ? "true" : "false";
    return Observation{a.size() > 1 && got == Plain(a[1]), a.size() > 1 ? Plain(a[1]) : "", got};
  });
  Driver::AddCondition("fill", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "fill <target> <x> [tol]");
    auto* img = WidgetOn<platform::Image>(d, Plain(a[0]));
    if (!img) throw ScriptError(Plain(a[0]) + " has no Image");
    double tol = a.size() > 2 ? Number(a[2], "tolerance") : 1e-4;
    double got = img->fillAmount();
    return Observation{a.size() > 1 && std::fabs(got - Number(a[1], "fill")) <= tol, a.size() > 1 ? Plain(a[1]) : "", Num(got)};
  });
  Driver::AddCondition("sprite", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "sprite <target> <name>");
    auto* img = WidgetOn<platform::Image>(d, Plain(a[0]));
    if (!img) throw ScriptError(Plain(a[0]) + " has no Image");
    std::string got = img->sprite ? img->sprite->name : "null";
    if (a.size() < 2) return Observation{false, "a sprite name", got};
    std::string want = Plain(a[1]);
    // A field path names the sprite a component holds.
    if (want.find('.') != std::string::npos && std::isupper(static_cast<unsigned char>(want[0]))) {
      auto f = d.Field(want);
      Json j = f.codec->Save(f.address);
      want = j.is_string() ? j.get<std::string>() : "null";
    }
    return Observation{got == want, want, got};
  });
  Driver::AddCondition("alpha", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "alpha <field path of a material> <a> [tol]");
    auto f = d.Field(Plain(a[0]));
    if (f.codec->kind() != platform::Codec::Kind::Asset) throw ScriptError(Plain(a[0]) + " is not a material");
    auto& mat = *static_cast<std::shared_ptr<platform::Material>*>(f.address);
    if (!mat) return Observation{false, Plain(a[1]), "no material"};
    double got = mat->GetColor("_Color").a;
    double tol = a.size() > 2 ? Number(a[2], "tolerance") : 1e-4;
    return Observation{std::fabs(got - Number(a[1], "alpha")) <= tol, Plain(a[1]), Num(got)};
  });
  Driver::AddCondition("volume", [](Driver&, const std::vector<std::string>& a) {
    Need(a, 1, "volume <x>");
    double got = platform::AudioMixer::MasterVolume();
    return Observation{std::fabs(got - Number(a[0], "volume")) <= 1e-4, Plain(a[0]), Num(got)};
  });
  Driver::AddCondition("played", [](Driver&, const std::vector<std::string>& a) {
    Need(a, 2, "played <clip field of SoundManager> <n>");
    auto* sound = SoundManager::instance.get().get();
    if (!sound) throw ScriptError("played: no SoundManager is live");
    const platform::FieldDesc* f = sound->type()->FindField(Plain(a[0]));
    if (!f || f->codec->kind() != platform::Codec::Kind::Asset) throw ScriptError("SoundManager has no clip \"" + Plain(a[0]) + "\"");
    auto& clip = *static_cast<std::shared_ptr<platform::AudioClip>*>(f->address(sound));
    auto* mixer = platform::AudioMixer::Current();
    int got = clip && mixer ? mixer->PlayCount(clip->name) : 0;
    return Observation{got == int(Number(a[1], "played")), Plain(a[1]), std::to_string(got)};
  });
}

}  // namespace app
