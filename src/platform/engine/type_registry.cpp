/*
 * Holds the name lookups behind the type registry and the text helpers used in error messages.
 * TypeRegistry::Add enters a descriptor in both a list and a name map, which All and Find read.
 * Field and method searches then follow a descriptor's base links, from derived to base. EchoText
 * and EchoJson bound quoted input, and EnumDesc::Parse recovers enum names and numbers from the
 * declaration's own text.
 */
#include "platform/engine/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/engine/utf8.h"

namespace platform {

// Leaves out the parts that are empty; a full result looks like "a.json: Van: field 'speed'".
std::string LoadContext::Where() const {
  std::string w = file;
  if (!objectPath.empty()) w += ": " + EchoText(objectPath, 200);
  if (!field.empty()) w += ": field '" + EchoText(field) + "'";
  return w;
}

std::string EchoText(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  return std::string(text.substr(0, Utf8Floor(text, max))) + "... (" + std::to_string(text.size()) + " bytes)";
}

namespace {
// Text cut to a character boundary, and bytes that are not UTF-8 shown replaced: an echo never throws.
std::string DumpCut(const std::string& s, size_t max) {
  return Json(s.substr(0, Utf8Floor(s, max + 1))).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes at most about `max` bytes and never descends more than a few levels.
void EchoInto(const Json& j, std::string& out, size_t max, int depth) {
  // Size is tested between pieces, so the output can run past max; EchoJson makes the final cut.
  if (out.size() > max) return;
  if (j.is_string()) {
    out += DumpCut(j.get_ref<const std::string&>(), max);
    return;
  }
  if (!j.is_structured()) {
    out += j.dump();
    return;
  }
  const bool object = j.is_object();
  out += object ? '{' : '[';
  // Containers at depths 0 to 3 are written out and one at depth 4 is elided, so [[[[[1]]]]] shows
  // as [[[[[...]]]]]. This also bounds the recursion.
  if (depth >= 4 && !j.empty()) {
    out += "...";
  } else {
    bool first = true;
    for (auto it = j.begin(); it != j.end() && out.size() <= max; ++it) {
      if (!first) out += ',';
      first = false;
      if (object) out += DumpCut(it.key(), max) + ':';
      EchoInto(it.value(), out, max, depth + 1);
    }
  }
  out += object ? '}' : ']';
}
}  // namespace

std::string EchoJson(const Json& j, size_t max) {
  std::string out;
  EchoInto(j, out, max, 0);
  if (out.size() <= max) return out;
  return out.substr(0, Utf8Floor(out, max)) + "...";
}

// Numbers the names as C++ does: "A, B = 4, C" gives A 0, B 4 and C 5, since next continues from
// an explicit value.
EnumDesc EnumDesc::Parse(const char* list) {
  EnumDesc d;
  std::string s(list);
  int next = 0;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t comma = s.find(',', pos);
    std::string item = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    pos = comma == std::string::npos ? s.size() : comma + 1;
    auto trim = [](std::string t) {
      size_t a = t.find_first_not_of(" \t\n");
      size_t b = t.find_last_not_of(" \t\n");
      return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    };
    std::string name = item;
    size_t eq = item.find('=');
    if (eq != std::string::npos) {
      name = item.substr(0, eq);
      next = std::atoi(trim(item.substr(eq + 1)).c_str());
    }
    name = trim(name);
    // A blank item is skipped without using up a number.
    if (name.empty()) continue;
    d.values.emplace_back(name, next++);
  }
  return d;
}

const std::string* EnumDesc::NameOf(int v) const {
  // When several names share a number, the one listed first is returned.
  for (auto& [n, i] : values)
    if (i == v) return &n;
  return nullptr;
}

// Matches the exact name; out is left untouched when there is no match.
bool EnumDesc::ValueOf(std::string_view name, int& out) const {
  for (auto& [n, i] : values)
    if (n == name) {
      out = i;
      return true;
    }
  return false;
}

const FieldDesc* TypeDesc::FindField(std::string_view n) const {
  // Searches the most derived type first, so its field hides a base field of the same name.
  for (const TypeDesc* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodDesc* TypeDesc::FindMethod(std::string_view n) const {
  for (const TypeDesc* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

// Compares descriptor addresses, not names. A type is also itself, and null gives false.
bool TypeDesc::IsA(const TypeDesc* other) const {
  for (const TypeDesc* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

// Recurses to put base fields first. The pointers refer into the fields vectors, so adding fields
// later can invalidate them.
std::vector<const FieldDesc*> TypeDesc::AllFields() const {
  std::vector<const FieldDesc*> out;
  if (base) out = base->AllFields();
  for (auto& f : fields) out.push_back(&f);
  return out;
}

namespace {
std::vector<TypeDesc*>& List() {
  // Built on first use, so registration from another file's static initialiser finds the list
  // ready.
  static std::vector<TypeDesc*> all;
  return all;
}
// std::less<> allows lookup by string_view without building a std::string.
std::map<std::string, TypeDesc*, std::less<>>& ByName() {
  static std::map<std::string, TypeDesc*, std::less<>> m;
  return m;
}
}  // namespace

const TypeDesc* TypeRegistry::Find(std::string_view name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : it->second;
}

const std::vector<TypeDesc*>& TypeRegistry::All() { return List(); }

// Stores the pointer without taking ownership, so the descriptor must stay alive while registered.
// If a name is added twice, Find returns the later descriptor while All lists both.
void TypeRegistry::Add(TypeDesc* d) {
  List().push_back(d);
  ByName()[d->name] = d;
}

std::string DemangledName(const std::type_info& t) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> s(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  // If demangling fails, the raw type name is used.
  std::string n = status == 0 && s ? s.get() : t.name();
  // Scene data names types without their namespace.
  size_t colon = n.rfind("::");
  // Keeps what follows the last "::", so "platform::Transform" becomes "Transform".
  return colon == std::string::npos ? n : n.substr(colon + 2);
}

}  // namespace platform
