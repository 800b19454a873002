/*
 * Runs automation scripts against a game process. A script is parsed, then each line is bound to a
 * row of the command table and its arguments are checked, and only then is a process created and
 * the lines run in order. Binding picks a row by the first word and a form by argument count and
 * keywords; conditions go through the same steps with their own table. Targets and field paths are
 * resolved against the live scene when a line runs, so the check beforehand covers only their
 * spelling. The process outlives single commands and is replaced by a new one after a quit or
 * crash.
 */
#include "app/driver.h"

#include <cctype>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "app/autoplay.h"
#include "app/driver_table.h"
#include "platform/engine/scene_builder.h"

namespace app {

using platform::Json;

// Strings lose their quotes and floating-point numbers are rounded by ShowNumber; integers,
// booleans, null, lists and objects keep their JSON form.
std::string ShowJson(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number_float()) return ShowNumber(j.get<double>());
  return j.dump();
}

std::string ShowNumber(double v) {
  std::ostringstream o;
  // Six significant digits hide the noise of a float widened to double: 0.1f shows as 0.1. Large
  // values switch to an exponent, so 1234567.0 shows as 1.23457e+06.
  o << std::setprecision(6) << v;
  return o.str();
}

// ---- the table -----------------------------------------------------------------------------

namespace {

struct Tables {
  std::map<std::string, CommandRow, std::less<>> commands;
  std::map<std::string, ConditionRow, std::less<>> conditions;
};

template <typename R>
void Join(std::map<std::string, R, std::less<>>& into, std::vector<R> rows) {
  for (R& r : rows) {
    // The name is copied first because the row is moved from in the next statement, while the
    // error message still needs the name.
    std::string name = r.name;
    if (!into.emplace(name, std::move(r)).second)
      throw std::logic_error("driver: \"" + name + "\" is in the table twice");
  }
}

// Built on first use and constant from then on, so pointers to its rows and forms stay valid for
// the rest of the run. A name listed twice throws at that first use.
const Tables& TheTables() {
  static const Tables tables = [] {
    Tables t;
    Join(t.commands, CoreCommands());
    Join(t.commands, UiCommands());
    Join(t.commands, InputCommands());
    Join(t.commands, ServiceCommands());
    Join(t.commands, AutoplayCommands());
    Join(t.conditions, CoreConditions());
    Join(t.conditions, UiConditions());
    Join(t.conditions, ServiceConditions());
    return t;
  }();
  return tables;
}

bool OneOf(std::string_view word, std::string_view choices) {
  size_t i = 0;
  // Whole choices are compared: for "2" in "1|2" the first part "1" differs, i moves to 2, and the
  // last part "2" matches. The <= also lets an empty last part be compared.
  while (i <= choices.size()) {
    size_t bar = choices.find('|', i);
    if (bar == std::string_view::npos) bar = choices.size();
    if (choices.substr(i, bar - i) == word) return true;
    i = bar + 1;
  }
  return false;
}

// These kinds take the remaining words of the line as one argument, so nothing after them is
// matched word by word.
bool TakesRest(ArgKind k) { return k == ArgKind::Condition || k == ArgKind::TimedCondition || k == ArgKind::Query; }

std::string Arguments(size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

template <typename R>
std::string CountsOf(const R& row) {
  // Takes the smallest minimum and the largest maximum of the row's forms: a single form of 1 to 2
  // gives "1 to 2 arguments", and one open to the line end gives "at least 1 argument".
  size_t lo = kToLineEnd, hi = 0;
  for (const Form& f : row.forms) lo = std::min(lo, f.min), hi = std::max(hi, f.max);
  if (hi == kToLineEnd) return "at least " + Arguments(lo);
  if (lo == hi) return Arguments(lo);
  return std::to_string(lo) + " to " + Arguments(hi);
}

struct Match {
  // The position of the form in its row, handed on to Args along with the form when the row is
  // run.
  size_t index;
  const Form* form;
};

// The first form whose argument count and keywords fit the words.
template <typename R>
Match MatchForm(const R& row, const std::vector<Word>& args) {
  // When several forms fail on a keyword, the message kept is the one furthest along the line,
  // since that form came closest to fitting. A form that fails at word 2 replaces the message of
  // one that failed at word 0.
  std::string why;
  size_t whyAt = 0;
  bool countFits = false;
  for (size_t i = 0; i < row.forms.size(); ++i) {
    const Form& f = row.forms[i];
    if (args.size() < f.min || args.size() > f.max) continue;
    countFits = true;
    bool fits = true;
    for (size_t k = 0; k < args.size() && fits; ++k) {
      const ArgSpec& s = f.argAt(k);
      // The words from here on belong to a condition or query, which is matched later against its
      // own row.
      if (TakesRest(s.kind)) break;
      if (s.kind == ArgKind::Keyword && !OneOf(args[k].text, s.choices)) {
        fits = false;
        if (why.empty() || k > whyAt)
          why = "\"" + args[k].text + "\" is not one of " + std::string(s.choices), whyAt = k;
      }
    }
    // The first fit wins, so the order of a row's forms matters where two of them accept the same
    // words.
    if (fits) return {i, &f};
  }
  if (!countFits) why = "takes " + CountsOf(row) + ", got " + std::to_string(args.size());
  throw ScriptError(row.name + ": " + why + " (usage: " + row.usage + ")");
}

// A line (or condition) bound to its row and form.
template <typename R>
struct Bound {
  // Points into the static table, and match.form into this row, so a Bound may be copied or
  // returned freely.
  const R* row;
  std::vector<Word> args;
  Match match;
  auto Run(Driver& d) const { return row->run(d, Args(args, *match.form, match.index)); }
};

template <typename R>
Bound<R> Bind(const std::map<std::string, R, std::less<>>& rows, const std::vector<Word>& words, const char* what) {
  // Bind expects the name in the first word and matches only the words after it. An empty list can
  // come from a condition that was left out, so it gets its own message.
  if (words.empty()) throw ScriptError(std::string("a ") + what + " is missing");
  auto it = rows.find(words[0].text);
  if (it == rows.end()) throw ScriptError(std::string("unknown ") + what + " \"" + words[0].text + "\"");
  std::vector<Word> args(words.begin() + 1, words.end());
  Match m = MatchForm(it->second, args);
  return {&it->second, std::move(args), m};
}

Bound<ConditionRow> BindCondition(const std::vector<Word>& words) {
  return Bind(TheTables().conditions, words, "condition");
}
Bound<CommandRow> BindCommand(const std::vector<Word>& words) { return Bind(TheTables().commands, words, "command"); }

bool IsClockTime(std::string_view s) {
  static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
  // The equal length keeps shape[i] in range below. In the shape a 'd' stands for one digit, and
  // the other characters must appear as they are.
  if (s.size() != shape.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(s[i])) : s[i] != shape[i]) return false;
  return true;
}

// Declared ahead because CheckArgs and CheckCondition call each other: a condition can be an
// argument and has arguments itself.
void CheckCondition(const std::vector<Word>& words);

// A chain of "not"s is counted rather than bound one inside another: nesting would copy the rest
// of the line at every level and recurse as deep as the chain is long. The last word is never
// counted, so a bare "not" still meets its row and its usage message.
size_t LeadingNots(const std::vector<Word>& words) {
  // For "not not ready" the count is 2 and "ready" is left to bind; for a lone "not" it is 0.
  size_t n = 0;
  while (n + 1 < words.size() && words[n].text == "not") ++n;
  return n;
}

std::vector<Word> WithoutNots(const std::vector<Word>& words, size_t nots) {
  return {words.begin() + std::ptrdiff_t(nots), words.end()};
}

// Pictures go into the data folder only, as PNG files: a script cannot write elsewhere.
void CheckPngName(const std::string& name) {
  const std::filesystem::path rel(name);
  bool inside = !name.empty() && !rel.has_root_path() && name.find('\0') == std::string::npos;
  // A ".." is refused wherever it stands, even in "a/../b.png", which would end up inside the
  // folder again.
  for (const auto& part : rel)
    if (part == "..") inside = false;
  if (!inside)
    throw ScriptError("the file must be a relative name inside the data folder, got \"" + platform::EchoText(name) +
                      "\"");
  // The extension is compared in lower case, so "Shot.PNG" passes. A bare ".png" is refused,
  // because std::filesystem takes it for a stem without an extension.
  std::string ext = rel.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".png" || rel.stem().empty())
    throw ScriptError("the file must be a .png name, got \"" + platform::EchoText(name) + "\"");
}

// One argument of a kind that stands alone.
void CheckWord(const ArgSpec& s, const Word& w) {
  // The parsed values are dropped; only the exception of a malformed word matters here. Kinds
  // without a case, such as keywords, have nothing further to check, as MatchForm has compared
  // those already.
  switch (s.kind) {
    case ArgKind::Number: ReadNumber(w, s.number, s.what); break;
    case ArgKind::Target: ParseTarget(w.text); break;
    case ArgKind::FieldPath: ParseFieldPath(w.text); break;
    case ArgKind::Member: ParseMember(w.text, false); break;
    case ArgKind::TargetMember: ParseMember(w.text, true); break;
    case ArgKind::Value: ScriptValue(w); break;
    case ArgKind::KeyValue:
      // The key may not be empty but the value may: "a=" passes and "=b" does not.
      if (w.text.find('=') == std::string::npos || w.text[0] == '=')
        throw ScriptError(std::string(s.what) + " is key=value, got \"" + w.text + "\"");
      break;
    case ArgKind::ClockTime:
      if (!IsClockTime(w.text)) throw ScriptError("expected YYYY-MM-DDTHH:MM:SS, got \"" + w.text + "\"");
      break;
    case ArgKind::PngName: CheckPngName(w.text); break;
    default: break;
  }
}

void CheckArgs(const std::string& name, const Form& form, const std::vector<Word>& args) {
  for (size_t k = 0; k < args.size(); ++k) {
    const ArgSpec& s = form.argAt(k);
    // Only a kind that takes the rest of the line copies it, once.
    auto rest = [&] { return std::vector<Word>(args.begin() + std::ptrdiff_t(k), args.end()); };
    switch (s.kind) {
      case ArgKind::Condition: CheckCondition(rest()); return;
      case ArgKind::TimedCondition: {
        std::vector<Word> condition = rest();
        // The time limit is taken off first; left in place, its two words would be counted as
        // arguments of the condition.
        if (auto within = SplitWithin(condition)) {
          try {
            ReadNumber(*within, NumberKind::NonNegative, "within");
          } catch (const ScriptError& e) {
            throw ScriptError(name + ": " + e.what());
          }
        }
        CheckCondition(condition);
        return;
      }
      case ArgKind::Query: {
        std::vector<Word> query = rest();
        // A query is either a field to read or a condition to evaluate, and IsFieldQuery decides
        // which of the two parsers has to accept it.
        if (IsFieldQuery(query))
          ParseFieldPath(query[0].text);
        else
          CheckCondition(query);
        return;
      }
      default: try { CheckWord(s, args[k]);
        } catch (const ScriptError& e) {
          throw ScriptError(name + ": " + e.what());
        }
    }
  }
}

// What `seconds` and `until ... within` wait for, as a frame count at the script's frame.
void CheckDuration(const std::string& name, const std::vector<Word>& args, double dt) {
  std::optional<Word> t;
  if (name == "seconds") {
    t = args.at(0);
  } else if (name == "until") {
    std::vector<Word> condition = args;
    t = SplitWithin(condition);
    // An `until` without a limit is checked with 60 seconds, so this wait too is converted to
    // frames at the script's dt.
    if (!t) t = Word{"60", false};
  }
  if (!t) return;
  const char* what = name == "seconds" ? "T" : "within";
  try {
    FramesFor(ReadNumber(*t, NumberKind::NonNegative, what), dt, what);
  } catch (const ScriptError& e) {
    throw ScriptError(name + ": " + e.what());
  }
}

void CheckCondition(const std::vector<Word>& words) {
  const size_t nots = LeadingNots(words);
  Bound<ConditionRow> b = BindCondition(nots ? WithoutNots(words, nots) : words);
  CheckArgs(b.row->name, *b.match.form, b.args);
}

}  // namespace

std::optional<Word> SplitWithin(std::vector<Word>& condition) {
  size_t n = condition.size();
  // Three words are the least that leave a condition in front of the limit. From "a b within 5"
  // the 5 is returned and "a b" stays; a quoted "within" is ordinary text. Without a limit the
  // words are left unchanged.
  if (n < 3 || condition[n - 2].quoted || condition[n - 2].text != "within") return std::nullopt;
  Word within = condition.back();
  condition.resize(n - 2);
  return within;
}

bool IsFieldQuery(const std::vector<Word>& words) {
  // A condition whose own name contains a dot takes precedence over reading it as a field.
  return words.size() == 1 && words[0].text.find('.') != std::string::npos &&
         !TheTables().conditions.count(words[0].text);
}

// Needs no running game. It stops at the first bad line and returns its message; an empty result
// means that every line bound and its arguments passed.
std::optional<std::string> Driver::CheckScript(const std::vector<ScriptLine>& lines, double dt) {
  for (const ScriptLine& l : lines) {
    try {
      Bound<CommandRow> b = BindCommand(l.words);
      CheckArgs(b.row->name, *b.match.form, b.args);
      CheckDuration(b.row->name, b.args, dt);
    } catch (const ScriptError& e) {
      return "line " + std::to_string(l.number) + ": " + e.what();
    }
  }
  return std::nullopt;
}

// ---- the process ---------------------------------------------------------------------------

Driver::Driver(DriverOptions options) : options_(std::move(options)) {
  // Scripts test levels: the developer keys are on unless the script turns them off.
  options_.launch.developerKeys = true;
  // Ads supplied by the caller are used as they are. Otherwise the driver owns a set, and since
  // the launch options keep the pointer, each process started later gets the same one.
  if (!options_.launch.ads) {
    ownAds_ = GameProcess::MakeAds(options_.launch.seed, options_.launch.contentDir);
    options_.launch.ads = ownAds_.get();
  }
}

Driver::~Driver() {
  // A game still running when the driver goes away is ended as a crash; an orderly quit happens
  // only on request.
  if (process_) process_->Crash();
}

void Driver::EndProcess(bool orderly) {
  if (!running()) throw ScriptError(std::string(orderly ? "quit" : "crash") + ": the game is not running");
  if (orderly)
    process_->Quit();
  else
    process_->Crash();
  // The next process begins without a scene loaded by the script, so `start` must not be refused
  // on account of this one.
  sceneLoadedByScript_ = false;
}

GameProcess& Driver::process() {
  if (!running()) throw ScriptError("the game is not running (use start)");
  return *process_;
}

void Driver::EnsureProcess() {
  if (running()) return;
  process_ = std::make_unique<GameProcess>(options_.launch);
  // Setup added earlier is applied again, in the order it was added, because a new process starts
  // without it.
  for (auto& f : persistentSetup_) f(*process_);
}

void Driver::AddPersistent(std::function<void(GameProcess&)> f) {
  if (running()) f(*process_);
  persistentSetup_.push_back(std::move(f));
}

void Driver::Start() {
  // A process that exists but has neither been started nor had a scene loaded is accepted: Run
  // creates one before the first command, and `start` then launches it.
  if (running() && started_) throw ScriptError("start: the game is already running (quit or crash first)");
  if (running() && sceneLoadedByScript_) throw ScriptError("start: a scene is already loaded (quit or crash first)");
  EnsureProcess();
  started_ = true;
  process_->Launch();
}

void Driver::Load(const std::string& scene) {
  platform::Engine& e = engine();
  // Set before the attempt, so a failed load also rules out a later `start` in this process.
  sceneLoadedByScript_ = true;
  if (!e.LoadSceneNow(scene)) throw ScriptError("scene " + scene + " could not be loaded");
}

void Driver::AdvanceFrame() { process().Frame(options_.dt); }

// ---- targets --------------------------------------------------------------------------------

namespace {
struct PathCursor {
  // Says how the bytes at `address` are to be read; the two must always be changed together.
  void* address;
  const platform::Codec* codec;
};

// Walks the steps of a field path from a component; false (and why) where a step names nothing.
bool WalkField(platform::Component* c, const std::vector<FieldStep>& steps, PathCursor& out, std::string& why) {
  // The first step must be a field name of the component. For "items[2].count" the cursor goes
  // from the list to its element 2 and then to that element's field.
  const platform::FieldDesc* f = c->type() ? c->type()->FindField(steps[0].name) : nullptr;
  if (!f) {
    why = std::string(c->typeName()) + " has no field \"" + steps[0].name + "\"";
    return false;
  }
  PathCursor cur{f->address(c), f->codec};
  for (size_t k = 1; k < steps.size(); ++k) {
    const FieldStep& s = steps[k];
    if (!s.name.empty()) {
      const platform::TypeDesc* rec = cur.codec->record();
      void* base = cur.address;
      if (cur.codec->kind() == platform::Codec::Kind::Ref) {
        // Through a reference to a component, into that component's fields.
        platform::Component* target = cur.codec->TargetComponent(cur.address);
        if (!target) {
          why = "the reference before \"" + s.name + "\" is absent";
          return false;
        }
        // From here the fields are looked up in the component referred to, so both the type and
        // the base address change.
        rec = target->type();
        base = target;
      }
      const platform::FieldDesc* sub = rec ? rec->FindField(s.name) : nullptr;
      if (!sub) {
        why = cur.codec->typeName() + " has no field \"" + s.name + "\"";
        return false;
      }
      cur = {sub->address(base), sub->codec};
    } else {
      if (cur.codec->kind() != platform::Codec::Kind::Array) {
        why = "\"[" + std::to_string(s.index) + "]\" needs a list field";
        return false;
      }
      size_t size = cur.codec->Size(cur.address);
      // Indexes start at 0: a list of 3 takes 0 to 2. The test must come before At is asked for
      // the element.
      if (s.index >= size) {
        why = "index " + std::to_string(s.index) + " is past the end of a list of " + std::to_string(size);
        return false;
      }
      cur = {cur.codec->At(cur.address, s.index), cur.codec->element()};
    }
  }
  // Written only on success; after a failure the caller's cursor is as it was and `why` holds the
  // reason.
  out = cur;
  return true;
}
}  // namespace

platform::Component* Driver::ComponentFor(const std::string& typeName, const std::string& method,
                                          platform::SceneObject* on) {
  if (typeName == "*") {
    platform::Component* found = nullptr;
    auto check = [&](platform::Component* c) {
      // Keeps the first component that has the method. The returned false ends the engine's walk
      // early, while the loop over a single object runs on and relies on the !found test.
      if (!found && c->type() && c->type()->FindMethod(method)) found = c;
      return !found;
    };
    if (on) {
      for (auto& c : on->components()) check(c.get());
    } else {
      engine().ForEachComponent(check);
    }
    return found;
  }
  const platform::TypeDesc* t = platform::TypeRegistry::Find(typeName);
  if (!t) throw ScriptError("unknown component type \"" + typeName + "\"");
  // A known type without a match gives null, unlike an unknown type name, which throws; callers
  // word their own message for null.
  if (on) return on->GetComponent(t);
  return engine().FindComponent(t, true);
}

platform::SceneObject* Driver::TryTarget(const std::string& target, std::string* why) {
  auto fail = [&](std::string w) -> platform::SceneObject* {
    if (why) *why = std::move(w);
    return nullptr;
  };
  // There are two kinds of target. A root path is looked up directly; otherwise a live component
  // of the type is found, an optional field that must be a reference leads to another object, and
  // an optional relative path continues from there.
  TargetPath path = ParseTarget(target);
  platform::Engine& e = engine();
  if (!path.rootPath.empty()) {
    platform::SceneObject* o = e.FindPath(path.rootPath);
    return o ? o : fail("no object at " + target);
  }
  const platform::TypeDesc* t = platform::TypeRegistry::Find(path.type);
  if (!t) return fail("unknown component type \"" + path.type + "\"");
  platform::Component* c = e.FindComponent(t, true);
  if (!c) return fail("no live " + path.type);
  platform::SceneObject* o = &c->gameObject();
  if (!path.field.empty()) {
    PathCursor cur{};
    std::string w;
    if (!WalkField(c, path.field, cur, w)) return fail(w);
    if (cur.codec->kind() != platform::Codec::Kind::Ref) return fail("the field is not a reference");
    o = cur.codec->Target(cur.address);
    if (!o) return fail("the field " + path.fieldText + " refers to nothing");
  }
  if (!path.relative.empty()) {
    o = platform::FindRelative({}, o, path.relative);
    if (!o) return fail("nothing at " + target);
  }
  return o;
}

platform::SceneObject* Driver::Target(const std::string& target) {
  std::string why;
  platform::SceneObject* o = TryTarget(target, &why);
  if (!o) throw ScriptError("target " + target + " names nothing: " + why);
  return o;
}

Driver::FieldRef Driver::Field(const std::string& text) {
  FieldPath path = ParseFieldPath(text);
  platform::SceneObject* on = path.target.empty() ? nullptr : Target(path.target);
  platform::Component* c = ComponentFor(path.type, "", on);
  if (!c) throw ScriptError("no live " + path.type + (on ? " on " + on->path() : ""));
  PathCursor cur{};
  std::string why;
  if (!WalkField(c, path.steps, cur, why)) throw ScriptError("field path " + text + ": " + why);
  // The address points straight into live data, so it is to be used at once, before a frame or
  // scene load can remove the object. The component returned is the one the path starts from, even
  // when a reference led to another.
  return {cur.address, cur.codec, c};
}

// ---- running --------------------------------------------------------------------------------

Observation Driver::Check(const std::vector<Word>& words) {
  const size_t nots = LeadingNots(words);
  if (nots == 0) return BindCondition(words).Run(*this);
  // The condition runs once, without its nots, and an odd number of them turns the result round.
  // The expected text gets each "not" back, so a failure message reads like the script.
  Observation o = BindCondition(WithoutNots(words, nots)).Run(*this);
  if (nots % 2) o.holds = !o.holds;
  std::string prefix;
  prefix.reserve(4 * nots);
  for (size_t i = 0; i < nots; ++i) prefix += "not ";
  o.expected = prefix + o.expected;
  return o;
}

void Driver::RunLine(const ScriptLine& line) { BindCommand(line.words).Run(*this); }

int Driver::Run(const std::string& source, std::ostream& out, std::ostream& err) {
  out_ = &out;
  std::vector<ScriptLine> lines;
  try {
    lines = ParseScript(source);
  } catch (const ScriptError& e) {
    err << e.what() << "\n";
    return 2;
  }
  // The whole script is checked before the game is created, so a mistake in the last line keeps
  // the first from running.
  if (auto why = CheckScript(lines, options_.dt)) {
    err << *why << "\n";
    return 2;
  }
  EnsureProcess();
  int count = 0;
  for (auto& l : lines) {
    try {
      RunLine(l);
      ++count;
    } catch (const ExpectFailure& f) {
      err << "FAIL line " << l.number << ": " << l.text << ": expected " << f.expected << ", got " << f.got << "\n";
      return 1;
    } catch (const std::exception& e) {
      err << "line " << l.number << ": " << e.what() << "\n";
      return 2;
    }
  }
  out << "ok " << count << " commands\n";
  return 0;
}

}  // namespace app
