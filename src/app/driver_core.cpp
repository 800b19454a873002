// Commands and conditions of the driver that need only the engine and the store.
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "app/backend.h"
#include "app/driver_table.h"
#include "platform/engine/scene_builder.h"
#include "platform/services/wall_clock.h"

namespace app {

using platform::Json;

namespace {

// Joins the words from index `from` to the end with single spaces, and gives an empty string when
// there are none. For `position Cube 1 2 3 0.5`, `Rest(a, 1)` is "1 2 3 0.5".
std::string Rest(const Args& a, size_t from) {
  std::string s;
  for (size_t i = from; i < a.size(); ++i) s += (i > from ? " " : "") + a.text(i);
  return s;
}

// Compares a field's saved value with the word of a script.
bool SameValue(const Driver::FieldRef& f, const Word& word) {
  // Both sides are brought to JSON first: the field through its codec's Save, the word through
  // ScriptValue. The tests below run from the special kinds to the general, so their order
  // matters.
  Json got = f.codec->Save(f.address);
  Json want = ScriptValue(word);
  // An enum field given as a number is compared by the name of that number. A number with no name
  // in the enum matches nothing.
  if (f.codec->kind() == platform::Codec::Kind::Enum && want.is_number_integer()) {
    const std::string* name = f.codec->EnumName(want.get<int>());
    return name && Json(*name) == got;
  }
  // Two integers must be equal exactly. If either side is a float, a gap of up to 1e-4 is
  // accepted, so a float field set to 0.1 still matches the word 0.1 although its stored value is
  // slightly off.
  if (got.is_number() && want.is_number()) {
    if (got.is_number_float() || want.is_number_float())
      return std::fabs(got.get<double>() - want.get<double>()) <= 1e-4;
    return got.get<long long>() == want.get<long long>();
  }
  if (got.is_null()) return want.is_null();
  // The word may have been read as something other than a string, such as the number 42. Its shown
  // text is then compared, so a string field can still hold text that looks like a number.
  if (got.is_string()) return want.is_string() ? got == want : ShowJson(want) == got.get<std::string>();
  if (got.is_boolean()) return want.is_boolean() && got == want;
  // Only arrays and objects get this far. Either equal shown text or equal JSON is enough.
  return ShowJson(got) == ShowJson(want) || got == want;
}

// Gives nothing for a field whose saved value is not a number, which makes `field ... between`
// fail as a condition and not throw.
std::optional<double> FieldNumber(const Driver::FieldRef& f) {
  Json got = f.codec->Save(f.address);
  if (got.is_number()) return got.get<double>();
  return std::nullopt;
}

// The store as a script sees it: the running game's, else the file's.
template <typename F>
auto WithStore(Driver& d, const LaunchOptions& launch, F&& f) {
  // While the game runs, its own open store is used, so the script works on the values the game
  // itself sees. Otherwise the file is opened just for this one call, which lets `prefs` work
  // before `start` and after `quit`.
  if (d.running()) return f(d.process().prefs());
  platform::PrefsStore store;
  store.Open(launch.dataFolder / "prefs.db");
  // The result is held in a variable so the store can be closed before returning. So `f` has to
  // return a value, and that value must not point into the store.
  auto r = f(store);
  store.Close();
  return r;
}

// Turns a stored value into the text that `prefs` prints and compares. A missing key becomes the
// word "absent", so `prefs <key> absent` holds by plain text equality.
std::string StoredText(platform::PrefsStore& s, const std::string& key) {
  auto t = s.TypeOf(key);
  if (!t) return "absent";
  switch (*t) {
    case platform::PrefType::Int: return std::to_string(s.GetInt(key));
    case platform::PrefType::Float: return ShowNumber(s.GetFloat(key));
    case platform::PrefType::String: return s.GetString(key);
  }
  return "absent";
}

// Builds the JSON for one object and, by calling itself, for everything below it. The tag is left
// out when it is "Untagged" and the children when there are none, which keeps a dump of a whole
// scene shorter.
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
    // A component without a type description is still listed, with its type name and enabled flag
    // only.
    if (c->type()) {
      // A component whose fields cannot be saved gets an "error" entry in their place, so one
      // failure does not stop the dump of the other objects.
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

// Each row holds a command's name, its usage text, the word forms it accepts and its handler. A
// handler throws ScriptError when the line cannot run and ExpectFailure when a condition did not
// hold; Run reports the two with different exit statuses.
std::vector<CommandRow> CoreCommands() {
  using K = NumberKind;
  return {
      // ---- the process ----
      {"start", "start", {Form()}, [](Driver& d, const Args&) { d.Start(); }},
      {"load", "load <scene>", {Form({AnyWord("scene")})}, [](Driver& d, const Args& a) { d.Load(a.text(0)); }},
      {"quit", "quit", {Form()}, [](Driver& d, const Args&) { d.EndProcess(true); }},
      {"crash", "crash", {Form()}, [](Driver& d, const Args&) { d.EndProcess(false); }},

      // ---- time ----
      {"frames",
       "frames N",
       {Form({Num(K::Count, "N")})},
       [](Driver& d, const Args& a) {
         for (int i = 0, n = a.count(0); i < n; ++i) d.AdvanceFrame();
       }},
      {"seconds",
       "seconds T",
       {Form({Num(K::NonNegative, "T")})},
       [](Driver& d, const Args& a) {
         // The time is game time, turned into a number of frames at the script's own `dt`, and the
         // count is worked out once before the loop.
         for (int i = 0, n = FramesFor(a.number(0), d.dt(), "T"); i < n; ++i) d.AdvanceFrame();
       }},
      {"until",
       "until <condition> [within T]",
       {Form({Of(ArgKind::TimedCondition, "condition")}, 1, kToLineEnd)},
       [](Driver& d, const Args& a) {
         // A copy is needed because SplitWithin works on the list itself, and what is left in
         // `cond` is the condition that gets checked.
         std::vector<Word> cond = a.words();
         // The default limit is 60 seconds of game time, not real time. At a `dt` of 1/60 that is
         // 3600 frames.
         double within = 60;
         if (auto w = SplitWithin(cond)) within = ReadNumber(*w, NumberKind::NonNegative, "within");
         const int maxFrames = FramesFor(within, d.dt(), "within");
         // The first check comes before any frame is run, so a condition that already holds costs
         // no time, and a limit of zero frames still gets this one check.
         Observation o = d.Check(cond);
         // Each turn runs one frame and then checks again, so the last frame allowed is also
         // looked at, and the game stops on the first frame where the condition holds.
         for (int i = 0; !o.holds && i < maxFrames; ++i) {
           d.AdvanceFrame();
           o = d.Check(cond);
         }
         if (!o.holds) throw ExpectFailure{o.expected + " within " + ShowNumber(within) + " s", o.got};
       }},

      // ---- components ----
      {"call",
       "call [<target>:]<Type>.<Method> [arg]",
       {Form({Of(ArgKind::TargetMember, "method"), Of(ArgKind::Value, "arg")}, 1, 2)},
       [](Driver& d, const Args& a) {
         // `true` lets the word carry a target before the colon, as in the usage text; `override`
         // passes `false` because it works on types, not on objects.
         MemberRef ref = ParseMember(a.text(0), true);
         platform::SceneObject* on = ref.target.empty() ? nullptr : d.Target(ref.target);
         platform::Component* c = d.ComponentFor(ref.type, ref.member, on);
         // With `*` as the type the component is looked for by its method alone, so the message
         // then has to name the method.
         if (!c)
           throw ScriptError("no live component " + ref.type +
                             (ref.type == "*" ? " has the method " + ref.member : ""));
         // A component found by its type name may still lack the method, so this is checked apart
         // from the search.
         const platform::MethodDesc* m = c->type() ? c->type()->FindMethod(ref.member) : nullptr;
         if (!m) throw ScriptError(std::string(c->typeName()) + " has no method \"" + ref.member + "\"");
         // The form accepts one or two words since it cannot know the method. Whether an argument
         // is required is only known here, and a method that takes none is called with a null
         // value when none is given.
         if (m->arg != platform::ArgKind::None && !a.has(1)) throw ScriptError(ref.member + " needs an argument");
         Json arg = a.has(1) ? a.value(1) : Json();
         d.engine().Guard(c, ref.member.c_str(), [&] {
           Json r = m->call(c, arg);
           // A null result prints nothing, so calls that return no value leave no line in the
           // output.
           if (!r.is_null()) d.out() << ShowJson(r) << "\n";
         });
       }},
      {"set",
       "set <field path> <value>",
       {Form({Of(ArgKind::FieldPath, "field path"), Of(ArgKind::Value, "value")})},
       [](Driver& d, const Args& a) {
         auto f = d.Field(a.text(0));
         // The codec loads the value as it would from a file, so it needs a context: "script"
         // stands as the file name, and the object that owns the field is the starting point for
         // references.
         platform::LoadContext ctx;
         ctx.file = "script";
         ctx.object = &f.component->gameObject();
         ctx.templates = &d.engine().templates();
         platform::Engine* e = &d.engine();
         // A path that starts with "/" is looked up by the engine from the top. Any other path is
         // searched for relative to the base object.
         ctx.resolveNow = [e](const std::string& p, platform::SceneObject* base) {
           return p.starts_with("/") ? e->FindPath(p) : platform::FindRelative(e->roots(), base, p);
         };
         try {
           f.codec->Load(f.address, a.value(1), ctx);
         } catch (const platform::LoadError& err) {
           // A value the codec refuses becomes a ScriptError that names the field path, so it is
           // reported as a line that cannot run.
           throw ScriptError("set " + a.text(0) + ": " + err.what());
         }
       }},
      {"override",
       "override <Type>.<field> <value>",
       {Form({Of(ArgKind::Member, "field"), Of(ArgKind::Value, "value")})},
       [](Driver& d, const Args& a) {
         MemberRef ref = ParseMember(a.text(0), false);
         const platform::TypeDesc* t = platform::TypeRegistry::Find(ref.type);
         // The type and the field are both checked now, so a misspelt name stops at this line and
         // not at some later launch.
         if (!t) throw ScriptError("unknown component type \"" + ref.type + "\"");
         if (!t->FindField(ref.member)) throw ScriptError(t->name + " has no field \"" + ref.member + "\"");
         Json value = a.value(1);
         std::string field = ref.member;
         // The function is kept for the rest of the script and is run on later game processes,
         // after this command's arguments are gone. That is why the field name and value are
         // captured as copies.
         d.AddPersistent([t, field, value](GameProcess& p) { p.engine().AddFieldOverride({t, field, value}); });
       }},
      {"show",
       "show <target>",
       {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) { d.Target(a.text(0))->SetActive(true); }},
      {"hide",
       "hide <target>",
       {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) { d.Target(a.text(0))->SetActive(false); }},

      // ---- store and clock ----
      {"prefs",
       "prefs set <key> int|float|string <value> | prefs delete <key>",
       {Form({Keyword("set"), AnyWord("key"), Keyword("int"), Num(K::Int, "an int value")}),
        Form({Keyword("set"), AnyWord("key"), Keyword("float"), Num(K::Float, "a float value")}),
        Form({Keyword("set"), AnyWord("key"), Keyword("string"), AnyWord("value")}),
        Form({Keyword("delete"), AnyWord("key")})},
       [](Driver& d, const Args& a) {
         WithStore(d, d.launchOptions(), [&](platform::PrefsStore& s) {
           // Word 0 is `set` or `delete`, so the key is word 1, the type word 2 and the value word
           // 3.
           const std::string& key = a.text(1);
           // The cases follow the order of the forms listed above, so a form that is added or
           // moved there must be changed here too. The default case is `delete`, which has no word
           // after the key.
           switch (a.form()) {
             case 0: s.SetInt(key, a.count(3)); break;
             case 1: s.SetFloat(key, float(a.number(3))); break;
             case 2: s.SetString(key, a.text(3)); break;
             default: s.Delete(key); break;
           }
           // The value is not used; WithStore stores the result of its function in a variable, so
           // the function cannot return void.
           return 0;
         });
       }},
      {"clock",
       "clock advance <seconds> | clock set <YYYY-MM-DDTHH:MM:SS>",
       {Form({Keyword("advance"), Num(K::Number, "seconds")}), Form({Keyword("set"), Of(ArgKind::ClockTime, "time")})},
       [](Driver&, const Args& a) {
         // The clock is shared and not part of a game process, so this command also works when no
         // game is running.
         auto& clock = platform::WallClock::Get();
         if (a.form() == 0)
           clock.Advance(a.number(1));
         else if (!clock.SetFromLocalText(a.text(1)))
           throw ScriptError("clock set: " + a.text(1) + " is not a time of day on a calendar date");
       }},

      // ---- looking ----
      {"dump",
       "dump [target]",
       {Form({Of(ArgKind::Target, "target")}, 0, 1)},
       [](Driver& d, const Args& a) {
         // The output is an array even for a single target, so a reader of the dump meets the same
         // shape in both uses.
         Json out = Json::array();
         if (a.has(0))
           out.push_back(DumpObject(d.Target(a.text(0))));
         else
           for (auto* r : d.engine().roots()) out.push_back(DumpObject(r));
         d.out() << out.dump(2) << "\n";
       }},
      {"print",
       "print <query>",
       {Form({Of(ArgKind::Query, "query")}, 1, kToLineEnd)},
       [](Driver& d, const Args& a) {
         // A field query prints the saved value. Anything else is run as a condition and only what
         // it found is printed; whether it held is ignored, so an unmet condition does not fail
         // the script here.
         if (IsFieldQuery(a.words())) {
           auto f = d.Field(a.text(0));
           d.out() << ShowJson(f.codec->Save(f.address)) << "\n";
           return;
         }
         d.out() << d.Check(a.words()).got << "\n";
       }},
      {"expect",
       "expect <condition>",
       {Form({Of(ArgKind::Condition, "condition")}, 1, kToLineEnd)},
       [](Driver& d, const Args& a) {
         // Checks once, on the current frame, and runs no frames itself; `until` is the command
         // that waits.
         Observation o = d.Check(a.words());
         if (!o.holds) throw ExpectFailure{o.expected, o.got};
       }},
      {"screenshot",
       "screenshot <file.png>",
       {Form({Of(ArgKind::PngName, "file")})},
       [](Driver& d, const Args& a) {
         Backend* backend = d.launchOptions().backend;
         if (!backend)
           throw ScriptError(
               "screenshot needs the windowed backend: run the script without --headless "
               "(under xvfb-run where there is no display)");
         d.process();  // a screenshot of no game is a script error
         // The name was checked to stay inside the data folder.
         const std::filesystem::path file = d.launchOptions().dataFolder / a.text(0);
         // Passing an error code keeps a failed folder creation from throwing. The code is not
         // read, because the result of Screenshot below decides whether the command worked.
         std::error_code ec;
         std::filesystem::create_directories(file.parent_path(), ec);
         std::string error;
         if (!backend->Screenshot(file, &error)) throw ScriptError("screenshot: " + error);
       }},
  };
}

// Handlers here return an Observation even when the condition does not hold, and throw only when
// it cannot be judged. That lets `expect`, `until`, `not` and `print` share the same rows and each
// decide what an unmet condition means.
std::vector<ConditionRow> CoreConditions() {
  using K = NumberKind;
  // Builds both `log` and `nolog`, which do the same search and differ only in the result they
  // want.
  auto logRow = [](bool want) {
    return ConditionRow{want ? "log" : "nolog",
                        want ? "log \"<s>\"" : "nolog \"<s>\"",
                        {Form({AnyWord("text")})},
                        [want](Driver&, const Args& a) {
                          const std::string& s = a.text(0);
                          std::string first;
                          // The search covers all lines the log holds, not just those of the
                          // current frame, and stops at the first match so that it can be quoted.
                          for (auto& l : platform::Log::Lines())
                            if (l.text.find(s) != std::string::npos) {
                              first = l.text;
                              break;
                            }
                          bool found = !first.empty();
                          return Observation{
                              found == want,
                              want ? "a log line containing \"" + s + "\"" : "no log line containing \"" + s + "\"",
                              found ? "\"" + first + "\"" : "no such line"};
                        }};
  };
  return {
      {"uncut",
       "uncut",
       {Form()},
       [](Driver& d, const Args&) {
         Backend* backend = d.launchOptions().backend;
         if (!backend)
           throw ScriptError(
               "uncut needs the windowed backend: run the script without --headless (under xvfb-run where there is no "
               "display)");
         // Holds when the backend reports no cut text. Otherwise the texts are listed with "; "
         // between them, so the failure shows all of them at once.
         const std::vector<std::string> cut = backend->CutTexts();
         std::string got;
         for (const std::string& c : cut) got += (got.empty() ? "" : "; ") + c;
         return Observation{cut.empty(), "every text of the last frame inside its box", cut.empty() ? "all fit" : got};
       }},
      {"not",
       "not <condition>",
       {Form({Of(ArgKind::Condition, "condition")}, 1, kToLineEnd)},
       [](Driver& d, const Args& a) {
         // Only the result is turned round; what was found is passed on as it is. A ScriptError
         // from the inner condition is not caught, so a line that cannot run does not count as
         // "not".
         Observation o = d.Check(a.words());
         return Observation{!o.holds, "not " + o.expected, o.got};
       }},
      {"field",
       "field <field path> <value> | field <field path> between <a> <b>",
       {Form({Of(ArgKind::FieldPath, "field path"), Keyword("between"), Num(K::Number, "a"), Num(K::Number, "b")}),
        Form({Of(ArgKind::FieldPath, "field path"), Of(ArgKind::Value, "value")})},
       [](Driver& d, const Args& a) {
         auto f = d.Field(a.text(0));
         std::string got = ShowJson(f.codec->Save(f.address));
         if (a.form() == 0) {
           double lo = a.number(2), hi = a.number(3);
           auto v = FieldNumber(f);
           // Both ends belong to the range, with 1e-9 of slack for rounding. A field that is not a
           // number fails the condition.
           return Observation{v && *v >= lo - 1e-9 && *v <= hi + 1e-9, "between " + a.text(2) + " and " + a.text(3),
                              got};
         }
         // The word itself is passed, not just its text, because SameValue has ScriptValue work
         // out what kind of value it is.
         return Observation{SameValue(f, a[1]), a.text(1), got};
       }},
      {"prefs",
       "prefs <key> <value>|absent | prefs <key> between <a> <b>",
       {Form({AnyWord("key"), Keyword("between"), Num(K::Number, "a"), Num(K::Number, "b")}),
        Form({AnyWord("key"), AnyWord("value")})},
       [](Driver& d, const Args& a) {
         const std::string& key = a.text(0);
         LaunchOptions launch = d.launchOptions();
         return WithStore(d, launch, [&](platform::PrefsStore& s) {
           std::string got = StoredText(s, key);
           if (a.form() == 0) {
             double lo = a.number(2), hi = a.number(3);
             auto t = s.TypeOf(key);
             // A missing key or a string value becomes NAN. Every comparison with NAN is false, so
             // the range test below fails for them without a separate check.
             double v = !t ? NAN
                           : (*t == platform::PrefType::Int     ? s.GetInt(key)
                              : *t == platform::PrefType::Float ? s.GetFloat(key)
                                                                : NAN);
             return Observation{v >= lo - 1e-9 && v <= hi + 1e-9, "between " + a.text(2) + " and " + a.text(3), got};
           }
           const std::string& want = a.text(1);
           bool holds = got == want;
           // A float gets a second chance as a number when the texts differ: "0.50" is not the
           // text "0.5" but is the same value. `!*end` demands that the whole word was read, so
           // "0.5x" does not match 0.5.
           if (!holds && got != "absent" && s.TypeOf(key) == platform::PrefType::Float) {
             char* end = nullptr;
             double w = std::strtod(want.c_str(), &end);
             holds = end && !*end && std::fabs(w - s.GetFloat(key)) <= 1e-4;
           }
           return Observation{holds, want, got};
         });
       }},
      {"scene",
       "scene <name>",
       {Form({AnyWord("name")})},
       [](Driver& d, const Args& a) {
         // With no game running this gives a placeholder and does not throw, so `not scene Menu`
         // holds then. `timescale` below goes through the engine and is a script error in that
         // state.
         std::string got = d.running() ? d.engine().activeScene() : "(not running)";
         if (got.empty()) got = "(none)";
         return Observation{got == a.text(0), a.text(0), got};
       }},
      {"timescale",
       "timescale <x>",
       {Form({Num(K::Number, "x")})},
       [](Driver& d, const Args& a) {
         double ts = d.engine().timeScale();
         return Observation{std::fabs(ts - a.number(0)) <= 1e-4, a.text(0), ShowNumber(ts)};
       }},
      logRow(true),
      logRow(false),
      {"exists",
       "exists <target>",
       {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) {
         // TryTarget does not throw for a name that finds nothing, which is the very case this
         // condition is about. The reason it gives is shown as what was found.
         std::string why;
         auto* o = d.TryTarget(a.text(0), &why);
         return Observation{o != nullptr, a.text(0) + " to exist", o ? o->path() : why};
       }},
      {"missing",
       "missing <target>",
       {Form({Of(ArgKind::Target, "target")})},
       [](Driver& d, const Args& a) {
         auto* o = d.TryTarget(a.text(0));
         return Observation{o == nullptr, a.text(0) + " to name nothing", o ? o->path() : "nothing"};
       }},
      {"position",
       "position <target> <x> <y> <z> [tol]",
       {Form({Of(ArgKind::Target, "target"), Num(K::Number, "x"), Num(K::Number, "y"), Num(K::Number, "z"),
              Num(K::NonNegative, "tol")},
             4, 5)},
       [](Driver& d, const Args& a) {
         auto p = d.Target(a.text(0))->transform().position();
         std::ostringstream got;
         // The five digits limit only the text of the message; the comparison below uses the full
         // values.
         got << std::setprecision(5) << p.x << " " << p.y << " " << p.z;
         // The tolerance applies to each axis alone and not to the distance. With the default
         // 0.01, an object that is off by 0.009 on all three axes passes, although it is about
         // 0.0156 away.
         double tol = a.has(4) ? a.number(4) : 0.01;
         platform::Vec3 want(float(a.number(1)), float(a.number(2)), float(a.number(3)));
         bool holds =
             std::fabs(p.x - want.x) <= tol && std::fabs(p.y - want.y) <= tol && std::fabs(p.z - want.z) <= tol;
         return Observation{holds, Rest(a, 1), got.str()};
       }},
      {"near",
       "near <target> <target> <d>",
       {Form({Of(ArgKind::Target, "target"), Of(ArgKind::Target, "target"), Num(K::NonNegative, "d")})},
       [](Driver& d, const Args& a) {
         auto p = d.Target(a.text(0))->transform().position();
         auto q = d.Target(a.text(1))->transform().position();
         // This is the straight-line distance, and the limit itself counts as near: objects at (0,
         // 0, 0) and (3, 4, 0) are 5 apart and pass with `d` of 5.
         double dist = glm::length(p - q);
         return Observation{dist <= a.number(2), "at most " + a.text(2) + " apart", ShowNumber(dist) + " apart"};
       }},
      {"active",
       "active <target> true|false",
       {Form({Of(ArgKind::Target, "target"), Keyword("true|false")})},
       [](Driver& d, const Args& a) {
         // Reads activeInHierarchy, while `dump` writes activeSelf, so the two can differ for an
         // object under an inactive parent.
         std::string got = d.Target(a.text(0))->activeInHierarchy() ? "true" : "false";
         return Observation{got == a.text(1), a.text(1), got};
       }},
      {"count",
       "count <Type> <n>",
       {Form({AnyWord("Type"), Num(K::Count, "n")})},
       [](Driver& d, const Args& a) {
         const platform::TypeDesc* t = platform::TypeRegistry::Find(a.text(0));
         // An unknown type is an error and not a count of zero; otherwise `count <Type> 0` would
         // hold for a misspelt name.
         if (!t) throw ScriptError("unknown component type \"" + a.text(0) + "\"");
         size_t n = d.engine().CountComponents(t);
         return Observation{n == size_t(a.count(1)), a.text(1), std::to_string(n)};
       }},
  };
}

}  // namespace app
