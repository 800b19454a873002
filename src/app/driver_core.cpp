// Commands and conditions of the driver that need only the engine and the store.
#include <cmath>
#include <iomanip>
#include <sstream>

#include "app/driver.h"
#include "app/driver_words.h"
#include "platform/engine/scene_builder.h"
#include "platform/services/wall_clock.h"

namespace app {

using platform::Json;

namespace {
using namespace words;




std::string Show(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number_float()) {
    std::ostringstream o;
    o << std::setprecision(6) << j.get<double>();
    return o.str();
  }
  return j.dump();
}

std::string Rest(const std::vector<std::string>& args, size_t from) {
  std::string s;
  for (size_t i = from; i < args.size(); ++i) s += (i > from ? " " : "") + Plain(args[i]);
  return s;
}

// Compares a field's saved value with the word of a script.
bool SameValue(const Driver::FieldRef& f, const std::string& word, std::string& expectedText) {
  Json got = f.codec->Save(f.address);
  Json want = ScriptValue(word);
  expectedText = Plain(word);
  if (f.codec->kind() == platform::Codec::Kind::Enum && want.is_number_integer()) {
    const std::string* name = f.codec->EnumName(want.get<int>());
    return name && Json(*name) == got;
  }
  if (got.is_number() && want.is_number()) {
    if (got.is_number_float() || want.is_number_float()) return std::fabs(got.get<double>() - want.get<double>()) <= 1e-4;
    return got.get<long long>() == want.get<long long>();
  }
  if (got.is_null()) return want.is_null();
  if (got.is_string()) return want.is_string() ? got == want : Show(want) == got.get<std::string>();
  if (got.is_boolean()) return want.is_boolean() && got == want;
  return Show(got) == Show(want) || got == want;
}

std::optional<double> FieldNumber(const Driver::FieldRef& f) {
  Json got = f.codec->Save(f.address);
  if (got.is_number()) return got.get<double>();
  return std::nullopt;
}

// The store as a script sees it: the running game's, else the file's.
template <typename F>
auto WithStore(Driver& d, const LaunchOptions& launch, F&& f) {
  if (d.running()) return f(d.process().prefs());
  platform::PrefsStore store;
  store.Open(launch.dataFolder / "prefs.db");
  auto r = f(store);
  store.Close();
  return r;
}

std::string StoredText(platform::PrefsStore& s, const std::string& key) {
  auto t = s.TypeOf(key);
  if (!t) return "absent";
  switch (*t) {
    case platform::PrefType::Int: return std::to_string(s.GetInt(key));
    case platform::PrefType::Float: return Show(Json(s.GetFloat(key)));
    case platform::PrefType::String: return s.GetString(key);
  }
  return "absent";
}

Json DumpObject(platform::SceneObject* o) {
  Json j;
  j["name"] = o->name();
  j["active"] = o->activeSelf();
  if (o->tag() != "Untagged") j["tag"] = o->tag();
  auto p = o->transform().position();
  j["position"] = {p.x, p.y, p.z};
  Json comps = Json::array();
  for (auto& c : o->components()) {
    Json cj;
    cj["type"] = std::string(c->typeName());
    cj["enabled"] = c->enabled();
    if (c->type()) {
      try {
        Json fields = platform::SaveFields(c->type(), c.get());
        for (auto it = fields.begin(); it != fields.end(); ++it) cj[it.key()] = it.value();
      } catch (const std::exception& e) {
        cj["error"] = e.what();
      }
    }
    comps.push_back(cj);
  }
  j["components"] = comps;
  Json kids = Json::array();
  for (auto* t : o->transform().children()) kids.push_back(DumpObject(&t->gameObject()));
  if (!kids.empty()) j["children"] = kids;
  return j;
}

}  // namespace

void RegisterCoreCommands() {
  // ---- time ----
  Driver::AddCommand("frames", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "frames N");
    long n = long(Number(a[0], "frames"));
    for (long i = 0; i < n; ++i) d.AdvanceFrame();
  });
  Driver::AddCommand("seconds", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "seconds T");
    double t = Number(a[0], "seconds");
    long n = long(std::ceil(t / d.dt() - 1e-9));
    for (long i = 0; i < n; ++i) d.AdvanceFrame();
  });
  Driver::AddCommand("until", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "until <condition> [within T]");
    std::vector<std::string> cond = a;
    double within = 60;
    if (cond.size() >= 3 && Plain(cond[cond.size() - 2]) == "within") {
      within = Number(cond.back(), "within");
      cond.resize(cond.size() - 2);
    }
    long maxFrames = long(std::ceil(within / d.dt() - 1e-9));
    Observation o = d.Check(cond);
    for (long i = 0; !o.holds && i < maxFrames; ++i) {
      d.AdvanceFrame();
      o = d.Check(cond);
    }
    if (!o.holds) {
      std::ostringstream w;
      w << o.expected << " within " << within << " s";
      throw ExpectFailure{w.str(), o.got};
    }
  });

  // ---- components ----
  Driver::AddCommand("call", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "call [<target>:]<Type>.<Method> [arg]");
    std::string desc = Plain(a[0]);
    platform::SceneObject* on = nullptr;
    size_t colon = desc.find(':');
    if (colon != std::string::npos && (desc[0] == '/' || desc[0] == '@')) {
      on = d.Target(desc.substr(0, colon));
      desc = desc.substr(colon + 1);
    }
    size_t dot = desc.rfind('.');
    if (dot == std::string::npos) throw ScriptError("call needs Type.Method");
    std::string type = desc.substr(0, dot), method = desc.substr(dot + 1);
    platform::Component* c = d.ComponentFor(type, method, on);
    if (!c) throw ScriptError("no live component " + type + (type == "*" ? " has the method " + method : ""));
    const platform::MethodDesc* m = c->type() ? c->type()->FindMethod(method) : nullptr;
    if (!m) throw ScriptError(std::string(c->typeName()) + " has no method \"" + method + "\"");
    Json arg = a.size() > 1 ? ScriptValue(a[1]) : Json();
    if (m->arg != platform::ArgKind::None && a.size() < 2) throw ScriptError(method + " needs an argument");
    d.engine().Guard(c, method.c_str(), [&] {
      Json r = m->call(c, arg);
      if (!r.is_null()) d.out() << Show(r) << "\n";
    });
  });
  Driver::AddCommand("set", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "set <field path> <value>");
    auto f = d.Field(Plain(a[0]));
    platform::LoadContext ctx;
    ctx.file = "script";
    ctx.object = &f.component->gameObject();
    ctx.templates = &d.engine().templates();
    platform::Engine* e = &d.engine();
    ctx.resolveNow = [e](const std::string& p, platform::SceneObject* base) {
      return p.starts_with("/") ? e->FindPath(p) : platform::FindRelative(e->roots(), base, p);
    };
    try {
      f.codec->Load(f.address, ScriptValue(a[1]), ctx);
    } catch (const platform::LoadError& err) {
      throw ScriptError("set " + Plain(a[0]) + ": " + err.what());
    }
  });
  Driver::AddCommand("override", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "override <Type>.<field> <value>");
    std::string desc = Plain(a[0]);
    size_t dot = desc.find('.');
    if (dot == std::string::npos) throw ScriptError("override needs Type.field");
    const platform::TypeDesc* t = platform::TypeRegistry::Find(desc.substr(0, dot));
    if (!t) throw ScriptError("unknown component type \"" + desc.substr(0, dot) + "\"");
    std::string field = desc.substr(dot + 1);
    if (!t->FindField(field)) throw ScriptError(t->name + " has no field \"" + field + "\"");
    Json value = ScriptValue(a[1]);
    d.AddPersistent([t, field, value](GameProcess& p) { p.engine().AddFieldOverride({t, field, value}); });
  });
  Driver::AddCommand("show", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "show <target>");
    d.Target(Plain(a[0]))->SetActive(true);
  });
  Driver::AddCommand("hide", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "hide <target>");
    d.Target(Plain(a[0]))->SetActive(false);
  });

  // ---- store and clock ----
  Driver::AddCommand("prefs", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "prefs set <key> int|float|string <value> | prefs delete <key>");
    std::string op = Plain(a[0]), key = Plain(a[1]);
    auto apply = [&](platform::PrefsStore& s) {
      if (op == "delete") {
        s.Delete(key);
      } else if (op == "set") {
        Need(a, 4, "prefs set <key> int|float|string <value>");
        std::string type = Plain(a[2]), value = Plain(a[3]);
        if (type == "int") s.SetInt(key, int(Number(a[3], "an int value")));
        else if (type == "float") s.SetFloat(key, float(Number(a[3], "a float value")));
        else if (type == "string") s.SetString(key, value);
        else throw ScriptError("prefs set: the type is int, float or string");
      } else {
        throw ScriptError("prefs: use set or delete");
      }
      return 0;
    };
    WithStore(d, d.launchOptions(), [&](platform::PrefsStore& s) { return apply(s); });
  });
  Driver::AddCommand("clock", [](Driver&, const std::vector<std::string>& a) {
    Need(a, 2, "clock advance <seconds> | clock set <YYYY-MM-DDTHH:MM:SS>");
    auto& clock = platform::WallClock::Get();
    if (Plain(a[0]) == "advance") clock.Advance(Number(a[1], "clock advance"));
    else if (Plain(a[0]) == "set") {
      if (!clock.SetFromLocalText(Plain(a[1]))) throw ScriptError("clock set: expected YYYY-MM-DDTHH:MM:SS, got " + Plain(a[1]));
    } else {
      throw ScriptError("clock: use advance or set");
    }
  });

  // ---- process ----
  Driver::AddCommand("quit", [](Driver& d, const std::vector<std::string>&) { d.EndProcess(true); });
  Driver::AddCommand("crash", [](Driver& d, const std::vector<std::string>&) { d.EndProcess(false); });

  // ---- looking ----
  Driver::AddCommand("dump", [](Driver& d, const std::vector<std::string>& a) {
    Json out = Json::array();
    if (!a.empty()) out.push_back(DumpObject(d.Target(Plain(a[0]))));
    else
      for (auto* r : d.engine().roots()) out.push_back(DumpObject(r));
    d.out() << out.dump(2) << "\n";
  });
  Driver::AddCommand("print", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "print <query>");
    std::string first = Plain(a[0]);
    if (first.find('.') != std::string::npos && a.size() == 1 && first != "not") {
      auto f = d.Field(first);
      d.out() << Show(f.codec->Save(f.address)) << "\n";
      return;
    }
    d.out() << d.Check(a).got << "\n";
  });
  Driver::AddCommand("expect", [](Driver& d, const std::vector<std::string>& a) {
    Observation o = d.Check(a);
    if (!o.holds) throw ExpectFailure{o.expected, o.got};
  });

  // ---- conditions ----
  Driver::AddCondition("field", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "field <field path> <value> | field <path> between <a> <b>");
    auto f = d.Field(Plain(a[0]));
    std::string got = Show(f.codec->Save(f.address));
    if (a.size() >= 4 && Plain(a[1]) == "between") {
      double lo = Number(a[2], "between"), hi = Number(a[3], "between");
      auto v = FieldNumber(f);
      return Observation{v && *v >= lo - 1e-9 && *v <= hi + 1e-9, "between " + Plain(a[2]) + " and " + Plain(a[3]), got};
    }
    if (a.size() < 2) return Observation{false, "a value", got};
    std::string expected;
    bool same = SameValue(f, a[1], expected);
    return Observation{same, expected, got};
  });
  Driver::AddCondition("prefs", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "prefs <key> <value>|absent | prefs <key> between <a> <b>");
    std::string key = Plain(a[0]);
    LaunchOptions launch = d.launchOptions();
    return WithStore(d, launch, [&](platform::PrefsStore& s) {
      std::string got = StoredText(s, key);
      if (a.size() >= 4 && Plain(a[1]) == "between") {
        double lo = Number(a[2], "between"), hi = Number(a[3], "between");
        auto t = s.TypeOf(key);
        double v = !t ? NAN : (*t == platform::PrefType::Int ? s.GetInt(key) : *t == platform::PrefType::Float ? s.GetFloat(key) : NAN);
        return Observation{v >= lo - 1e-9 && v <= hi + 1e-9, "between " + Plain(a[2]) + " and " + Plain(a[3]), got};
      }
      if (a.size() < 2) return Observation{false, "a value", got};
      std::string want = Plain(a[1]);
      bool holds = got == want;
      if (!holds && got != "absent" && s.TypeOf(key) == platform::PrefType::Float) {
        char* end = nullptr;
        double w = std::strtod(want.c_str(), &end);
        holds = end && !*end && std::fabs(w - s.GetFloat(key)) <= 1e-4;
      }
      return Observation{holds, want, got};
    });
  });
  Driver::AddCondition("scene", [](Driver& d, const std::vector<std::string>& a) {
    std::string got = d.running() ? d.engine().activeScene() : "(not running)";
    if (got.empty()) got = "(none)";
    return Observation{!a.empty() && got == Plain(a[0]), a.empty() ? "" : Plain(a[0]), got};
  });
  Driver::AddCondition("timescale", [](Driver& d, const std::vector<std::string>& a) {
    double ts = d.engine().timeScale();
    bool holds = !a.empty() && std::fabs(ts - Number(a[0], "timescale")) <= 1e-4;
    return Observation{holds, a.empty() ? "" : Plain(a[0]), Show(Json(ts))};
  });
  auto logCond = [](bool want) {
    return [want](Driver&, const std::vector<std::string>& a) {
      Need(a, 1, want ? "log \"<s>\"" : "nolog \"<s>\"");
      std::string s = Plain(a[0]);
      std::string first;
      for (auto& l : platform::Log::Lines())
        if (l.text.find(s) != std::string::npos) {
          first = l.text;
          break;
        }
      bool found = !first.empty();
      return Observation{found == want, want ? "a log line containing \"" + s + "\"" : "no log line containing \"" + s + "\"",
                         found ? "\"" + first + "\"" : "no such line"};
    };
  };
  Driver::AddCondition("log", logCond(true));
  Driver::AddCondition("nolog", logCond(false));
  Driver::AddCondition("exists", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "exists <target>");
    std::string why;
    auto* o = d.TryTarget(Plain(a[0]), &why);
    return Observation{o != nullptr, Plain(a[0]) + " to exist", o ? o->path() : why};
  });
  Driver::AddCondition("missing", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "missing <target>");
    std::string why;
    auto* o = d.TryTarget(Plain(a[0]), &why);
    return Observation{o == nullptr, Plain(a[0]) + " to name nothing", o ? o->path() : "nothing"};
  });
  Driver::AddCondition("position", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "position <target> <x> <y> <z> [tol]");
    auto p = d.Target(Plain(a[0]))->transform().position();
    std::ostringstream got;
    got << std::setprecision(5) << p.x << " " << p.y << " " << p.z;
    if (a.size() < 4) return Observation{false, "a position", got.str()};
    double tol = a.size() > 4 ? Number(a[4], "tolerance") : 0.01;
    platform::Vec3 want(float(Number(a[1], "x")), float(Number(a[2], "y")), float(Number(a[3], "z")));
    bool holds = std::fabs(p.x - want.x) <= tol && std::fabs(p.y - want.y) <= tol && std::fabs(p.z - want.z) <= tol;
    return Observation{holds, Rest(a, 1), got.str()};
  });
  Driver::AddCondition("near", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "near <target> <target> <d>");
    auto p = d.Target(Plain(a[0]))->transform().position();
    auto q = d.Target(Plain(a[1]))->transform().position();
    double dist = glm::length(p - q);
    bool holds = a.size() > 2 && dist <= Number(a[2], "distance");
    return Observation{holds, "at most " + (a.size() > 2 ? Plain(a[2]) : std::string("?")) + " apart", Show(Json(dist)) + " apart"};
  });
  Driver::AddCondition("active", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "active <target> true|false");
    std::string why;
    auto* o = d.TryTarget(Plain(a[0]), &why);
    if (!o) throw ScriptError("target " + Plain(a[0]) + " names nothing: " + why);
    std::string got = o->activeInHierarchy() ? "true" : "false";
    return Observation{a.size() > 1 && got == Plain(a[1]), a.size() > 1 ? Plain(a[1]) : "", got};
  });
  Driver::AddCondition("count", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "count <Type> <n>");
    const platform::TypeDesc* t = platform::TypeRegistry::Find(Plain(a[0]));
    if (!t) throw ScriptError("unknown component type \"" + Plain(a[0]) + "\"");
    size_t n = d.engine().CountComponents(t);
    bool holds = a.size() > 1 && double(n) == Number(a[1], "count");
    return Observation{holds, a.size() > 1 ? Plain(a[1]) : "", std::to_string(n)};
  });
}

}  // namespace app
