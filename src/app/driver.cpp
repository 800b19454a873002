#include "app/driver.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/engine/scene_builder.h"
#include "platform/services/wall_clock.h"

namespace app {

using platform::Json;

namespace {
std::map<std::string, CommandFn>& Commands() {
  static std::map<std::string, CommandFn> m;
  return m;
}
std::map<std::string, ConditionFn>& Conditions() {
  static std::map<std::string, ConditionFn> m;
  return m;
}
}  // namespace

void Driver::AddCommand(std::string name, CommandFn f) { Commands()[std::move(name)] = std::move(f); }
void Driver::AddCondition(std::string name, ConditionFn f) { Conditions()[std::move(name)] = std::move(f); }

std::vector<ScriptLine> ParseScript(const std::string& source) {
  std::vector<ScriptLine> lines;
  std::istringstream in(source);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    ScriptLine line{number, "", {}};
    size_t i = 0;
    bool comment = false;
    while (i < text.size() && !comment) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i >= text.size()) break;
      if (text[i] == '#') {
        comment = true;
        break;
      }
      std::string word;
      bool quoted = false;
      if (text[i] == '"') {
        quoted = true;
        ++i;
        bool closed = false;
        while (i < text.size()) {
          char c = text[i++];
          if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) {
            word += text[i++];
          } else if (c == '"') {
            closed = true;
            break;
          } else {
            word += c;
          }
        }
        if (!closed) throw ScriptError("line " + std::to_string(number) + ": unterminated quote");
        if (i < text.size() && text[i] != ' ' && text[i] != '\t')
          throw ScriptError("line " + std::to_string(number) + ": a quoted word must end at a blank");
      } else {
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
      }
      // Quoted words keep a marker so conditions can tell "null" from null.
      line.words.push_back(quoted ? "\x01" + word : word);
    }
    size_t end = text.find_last_not_of(" \t");
    line.text = end == std::string::npos ? "" : text.substr(text.find_first_not_of(" \t"), end + 1 - text.find_first_not_of(" \t"));
    if (comment) {
      // Keep the command text without its comment for messages.
      size_t hash = std::string::npos;
      bool inq = false;
      for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '"' && (k == 0 || text[k - 1] != '\\')) inq = !inq;
        if (!inq && text[k] == '#' && (k == 0 || text[k - 1] == ' ' || text[k - 1] == '\t')) {
          hash = k;
          break;
        }
      }
      std::string cmd = text.substr(0, hash);
      size_t e2 = cmd.find_last_not_of(" \t");
      size_t b2 = cmd.find_first_not_of(" \t");
      line.text = e2 == std::string::npos ? "" : cmd.substr(b2, e2 + 1 - b2);
    }
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// Words carry a leading \x01 when they were quoted.
static std::string Plain(const std::string& w) { return !w.empty() && w[0] == '\x01' ? w.substr(1) : w; }
static bool WasQuoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }

Json ScriptValue(const std::string& word) {
  if (WasQuoted(word)) return Plain(word);
  const std::string& w = word;
  if (w == "true") return true;
  if (w == "false") return false;
  if (w == "null") return nullptr;
  if (!w.empty() && (w[0] == '[' || w[0] == '{')) {
    try {
      return Json::parse(w);
    } catch (...) {
    }
  }
  char* end = nullptr;
  long long i = std::strtoll(w.c_str(), &end, 10);
  if (!w.empty() && end && *end == '\0') return i;
  double d = std::strtod(w.c_str(), &end);
  if (!w.empty() && end && *end == '\0') return d;
  return w;
}

void RegisterCoreCommands();
void RegisterServiceCommands();
void RegisterUiCommands();
void RegisterInputCommands();

Driver::Driver(DriverOptions options) : options_(std::move(options)) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterCoreCommands();
    RegisterServiceCommands();
    RegisterUiCommands();
    RegisterInputCommands();
  }
}

void Driver::EndProcess(bool orderly) {
  if (!running()) throw ScriptError(std::string(orderly ? "quit" : "crash") + ": the game is not running");
  if (orderly) process_->Quit();
  else process_->Crash();
  sceneLoadedByScript_ = false;
}
Driver::~Driver() {
  if (process_) process_->Crash();
}

GameProcess& Driver::process() {
  if (!running()) throw ScriptError("the game is not running (use start)");
  return *process_;
}

void Driver::EnsureProcess() {
  if (running()) return;
  process_ = std::make_unique<GameProcess>(options_.launch);
  for (auto& f : persistentSetup_) f(*process_);
}

void Driver::AddPersistent(std::function<void(GameProcess&)> f) {
  if (running()) f(*process_);
  persistentSetup_.push_back(std::move(f));
}

void Driver::Start() {
  if (running() && started_) throw ScriptError("start: the game is already running (quit or crash first)");
  if (running() && sceneLoadedByScript_) throw ScriptError("start: a scene is already loaded (quit or crash first)");
  EnsureProcess();
  started_ = true;
  process_->Launch();
}

void Driver::AdvanceFrame() {
  GameProcess& p = process();
  p.Frame(options_.dt);
}

// ---- targets --------------------------------------------------------------------------------

namespace {
struct PathCursor {
  void* address;
  const platform::Codec* codec;
};

// Walks ".sub" and "[i]" steps from a component's field.
bool WalkField(platform::Component* c, const std::string& path, PathCursor& out, std::string& why, size_t& consumed) {
  size_t i = 0;
  auto readName = [&](std::string& name) {
    size_t s = i;
    while (i < path.size() && path[i] != '.' && path[i] != '[' && path[i] != '/') ++i;
    name = path.substr(s, i - s);
    return !name.empty();
  };
  std::string name;
  if (!readName(name)) {
    why = "a field name is missing";
    return false;
  }
  const platform::FieldDesc* f = c->type() ? c->type()->FindField(name) : nullptr;
  if (!f) {
    why = std::string(c->typeName()) + " has no field \"" + name + "\"";
    return false;
  }
  PathCursor cur{f->address(c), f->codec};
  while (i < path.size() && path[i] != '/') {
    if (path[i] == '.') {
      ++i;
      if (!readName(name)) {
        why = "a field name is missing after \".\"";
        return false;
      }
      const platform::TypeDesc* rec = cur.codec->record();
      void* base = cur.address;
      if (cur.codec->kind() == platform::Codec::Kind::Ref) {
        // Through a reference to a component, into that component's fields.
        platform::Component* target = cur.codec->TargetComponent(cur.address);
        if (!target) {
          why = "the reference before \"" + name + "\" is absent";
          return false;
        }
        rec = target->type();
        base = target;
      }
      const platform::FieldDesc* sub = rec ? rec->FindField(name) : nullptr;
      if (!sub) {
        why = cur.codec->typeName() + " has no field \"" + name + "\"";
        return false;
      }
      cur = {sub->address(base), sub->codec};
    } else if (path[i] == '[') {
      size_t close = path.find(']', i);
      if (close == std::string::npos || cur.codec->kind() != platform::Codec::Kind::Array) {
        why = "\"[\" needs a list field and a closing \"]\"";
        return false;
      }
      size_t idx = std::strtoul(path.substr(i + 1, close - i - 1).c_str(), nullptr, 10);
      if (idx >= cur.codec->Size(cur.address)) {
        why = "index " + std::to_string(idx) + " is past the end of a list of " + std::to_string(cur.codec->Size(cur.address));
        return false;
      }
      cur = {cur.codec->At(cur.address, idx), cur.codec->element()};
      i = close + 1;
    } else {
      why = "unexpected \"" + path.substr(i, 1) + "\"";
      return false;
    }
  }
  consumed = i;
  out = cur;
  return true;
}
}  // namespace

platform::Component* Driver::ComponentFor(const std::string& typeName, const std::string& method, platform::SceneObject* on) {
  if (typeName == "*") {
    platform::Component* found = nullptr;
    auto check = [&](platform::Component* c) {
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
  if (on) return on->GetComponent(t);
  return engine().FindComponent(t, true);
}

platform::SceneObject* Driver::TryTarget(const std::string& target, std::string* why) {
  auto fail = [&](std::string w) -> platform::SceneObject* {
    if (why) *why = std::move(w);
    return nullptr;
  };
  if (target.empty()) return fail("an empty target");
  platform::Engine& e = engine();
  if (target[0] == '/') {
    platform::SceneObject* o = e.FindPath(target);
    return o ? o : fail("no object at " + target);
  }
  if (target[0] != '@') return fail("a target starts with / or @");
  size_t i = 1;
  while (i < target.size() && target[i] != '.' && target[i] != '/') ++i;
  std::string typeName = target.substr(1, i - 1);
  const platform::TypeDesc* t = platform::TypeRegistry::Find(typeName);
  if (!t) return fail("unknown component type \"" + typeName + "\"");
  platform::Component* c = e.FindComponent(t, true);
  if (!c) return fail("no live " + typeName);
  platform::SceneObject* o = &c->gameObject();
  std::string rest = target.substr(i);
  if (!rest.empty() && rest[0] == '.') {
    PathCursor cur{};
    std::string w;
    size_t consumed = 0;
    if (!WalkField(c, rest.substr(1), cur, w, consumed)) return fail(w);
    if (cur.codec->kind() != platform::Codec::Kind::Ref) return fail("the field is not a reference");
    o = cur.codec->Target(cur.address);
    if (!o) return fail("the field " + target.substr(0, i + 1 + consumed) + " refers to nothing");
    rest = rest.substr(1 + consumed);
  }
  if (!rest.empty()) {
    o = platform::FindRelative({}, o, rest.substr(1));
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

Driver::FieldRef Driver::Field(const std::string& path) {
  // "<target>:Type.field..." or "Type.field..."
  platform::SceneObject* on = nullptr;
  std::string rest = path;
  size_t colon = path.find(':');
  if (colon != std::string::npos && (path[0] == '/' || path[0] == '@')) {
    on = Target(path.substr(0, colon));
    rest = path.substr(colon + 1);
  }
  size_t dot = rest.find('.');
  if (dot == std::string::npos) throw ScriptError("a field path is Type.field, got \"" + path + "\"");
  std::string typeName = rest.substr(0, dot);
  platform::Component* c = ComponentFor(typeName, "", on);
  if (!c) throw ScriptError("no live " + typeName + (on ? " on " + on->path() : ""));
  PathCursor cur{};
  std::string why;
  size_t consumed = 0;
  if (!WalkField(c, rest.substr(dot + 1), cur, why, consumed) || consumed != rest.size() - dot - 1)
    throw ScriptError("field path " + path + ": " + (why.empty() ? "unexpected text after the field" : why));
  return {cur.address, cur.codec, c};
}

// ---- running --------------------------------------------------------------------------------

Observation Driver::Check(const std::vector<std::string>& words) {
  if (words.empty()) throw ScriptError("a condition is missing");
  std::string name = Plain(words[0]);
  if (name == "not") {
    Observation o = Check(std::vector<std::string>(words.begin() + 1, words.end()));
    return {!o.holds, "not " + o.expected, o.got};
  }
  auto it = Conditions().find(name);
  if (it == Conditions().end()) throw ScriptError("unknown condition \"" + name + "\"");
  std::vector<std::string> args(words.begin() + 1, words.end());
  return it->second(*this, args);
}

void Driver::RunLine(const ScriptLine& line) {
  std::string cmd = Plain(line.words[0]);
  std::vector<std::string> args(line.words.begin() + 1, line.words.end());
  if (cmd == "start") {
    Start();
    return;
  }
  if (cmd == "load") {
    if (args.size() != 1) throw ScriptError("load needs a scene name");
    sceneLoadedByScript_ = true;
    if (!engine().LoadSceneNow(Plain(args[0]))) throw ScriptError("scene " + Plain(args[0]) + " could not be loaded");
    return;
  }
  auto it = Commands().find(cmd);
  if (it == Commands().end()) throw ScriptError("unknown command \"" + cmd + "\"");
  it->second(*this, args);
}

int Driver::Run(const std::string& source, std::ostream& out, std::ostream& err) {
  out_ = &out;
  std::vector<ScriptLine> lines;
  try {
    lines = ParseScript(source);
  } catch (const ScriptError& e) {
    err << e.what() << "\n";
    return 2;
  }
  // Every command must be known before anything runs.
  for (auto& l : lines) {
    std::string c = Plain(l.words[0]);
    if (c != "start" && c != "load" && !Commands().count(c)) {
      err << "line " << l.number << ": unknown command \"" << c << "\"\n";
      return 2;
    }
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
    } catch (const ScriptError& e) {
      err << "line " << l.number << ": " << e.what() << "\n";
      return 2;
    } catch (const platform::LoadError& e) {
      err << "line " << l.number << ": " << e.what() << "\n";
      return 2;
    } catch (const std::exception& e) {
      err << "line " << l.number << ": " << e.what() << "\n";
      return 2;
    }
  }
  out << "ok " << count << " commands\n";
  return 0;
}

}  // namespace app
