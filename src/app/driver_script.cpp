/*
 * Splits script text into numbered lines of words, then turns single words into numbers, values,
 * targets and field paths. ParseScript only splits; what a word means is settled later by the
 * reader called on it. ReadNumber also backs the indexes inside field steps and child segments,
 * and the parsers for field paths and members run ParseTarget on a prefix just to have it checked.
 * Bad input is thrown as a ScriptError, and nothing is kept between calls.
 */
#include "app/driver_script.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <sstream>

namespace app {

using platform::Json;

namespace {

std::string Trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e + 1 - b));
}

// Plain decimal notation only: an optional sign, digits with an optional fraction, an optional
// exponent. No hex, no "inf" or "nan", no blanks.
bool IsDecimal(std::string_view s, bool& whole) {
  // `whole` means something only when the result is true. "5." and ".5" pass because digits are
  // counted on both sides of the point, while "." and "1e" do not.
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  // Whole is a matter of notation, not of value: "2.0" and "1e3" are not whole, so a Count or an
  // Int refuses them.
  whole = true;
  if (i < s.size() && s[i] == '.') {
    whole = false;
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    whole = false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

// from_chars takes no leading "+".
std::string_view WithoutPlus(std::string_view s) { return !s.empty() && s[0] == '+' ? s.substr(1) : s; }

// Gives nothing on overflow of long long or when text is left over; the caller words the message.
std::optional<long long> WholeNumber(std::string_view s) {
  long long v = 0;
  s = WithoutPlus(s);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// 1e999 fits no double, so it comes back empty and callers report it as out of range.
std::optional<double> Decimal(std::string_view s) {
  double v = 0;
  s = WithoutPlus(s);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::vector<ScriptLine> ParseScript(const std::string& source) {
  std::vector<ScriptLine> lines;
  std::istringstream in(source);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Blank and comment lines are counted too, so messages match the line numbers of the source.
    ++number;
    // getline leaves the \r of a \r\n ending behind, and it would stick to the last word.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    auto fail = [&](const std::string& why) { throw ScriptError("line " + std::to_string(number) + ": " + why); };
    ScriptLine line{number, "", {}};
    size_t i = 0, commandEnd = text.size();
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i >= text.size()) break;
      // Tested only at the start of a word, so the "#2" in /A/#2 is kept. The comment's start also
      // bounds line.text.
      if (text[i] == '#') {
        commandEnd = i;
        break;
      }
      Word word;
      // A quote counts only at the start of a word: {"a":1} keeps its quotes, which ScriptValue
      // needs to parse it.
      if (text[i] == '"') {
        word.quoted = true;
        bool closed = false;
        for (++i; i < text.size();) {
          char c = text[i++];
          // A backslash before any other character stays as it is: "a\n" holds a backslash and an
          // n.
          if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) {
            word.text += text[i++];
          } else if (c == '"') {
            closed = true;
            break;
          } else {
            word.text += c;
          }
        }
        if (!closed) fail("unterminated quote");
        if (i < text.size() && text[i] != ' ' && text[i] != '\t') fail("a quoted word must end at a blank");
      } else {
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') word.text += text[i++];
      }
      line.words.push_back(std::move(word));
    }
    line.text = Trimmed(std::string_view(text).substr(0, commandEnd));
    // "" is still a word, with empty text, so it keeps its line.
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

double ReadNumber(const Word& w, NumberKind kind, std::string_view what) {
  const std::string& s = w.text;
  bool whole = false;
  bool decimal = IsDecimal(s, whole);
  // This throws; the double return type only lets the cases write `return refuse(...)`.
  auto refuse = [&](const char* must) -> double {
    throw ScriptError(std::string(what) + " must be " + must + ", got " + Quote(s));
  };
  switch (kind) {
    case NumberKind::Count:
    case NumberKind::Steps:
    case NumberKind::Int: {
      long long least = kind == NumberKind::Count ? 0 : kind == NumberKind::Steps ? 1 : LLONG_MIN;
      const char* must = kind == NumberKind::Count   ? "a whole number of 0 or more"
                         : kind == NumberKind::Steps ? "a whole number of 1 or more"
                                                     : "a whole number";
      if (!decimal || !whole) return refuse(must);
      auto v = WholeNumber(s);
      // The range comes before the minimum: as a Count, "-1" is told it must be 0 or more, while
      // "-3000000000" is out of range.
      if (!v || *v > INT_MAX || *v < INT_MIN)
        throw ScriptError(std::string(what) + " is out of range, got " + Quote(s));
      if (*v < least) return refuse(must);
      return double(*v);
    }
    case NumberKind::Number:
    case NumberKind::NonNegative:
    case NumberKind::Float: {
      const char* must = kind == NumberKind::NonNegative ? "a finite number of 0 or more" : "a finite number";
      if (!decimal) return refuse(must);
      auto v = Decimal(s);
      // 1e39 is finite as a double but above FLT_MAX, so Float refuses it and Number takes it.
      if (!v || (kind == NumberKind::Float && std::fabs(*v) > FLT_MAX))
        throw ScriptError(std::string(what) + " is out of range, got " + Quote(s));
      if (kind == NumberKind::NonNegative && *v < 0) return refuse(must);
      return *v;
    }
  }
  return refuse("a number");
}

int FramesFor(double seconds, double dt, std::string_view what) {
  // Part of a frame counts as a whole one: 0.5 s at 0.2 s is 2.5, so 3 frames. The 1e-9 absorbs
  // division error, so 3.0000000000000004 stays 3 instead of becoming 4.
  const double n = std::ceil(seconds / dt - 1e-9);
  // Written as a negated <= so that NaN is refused along with too large values, before the cast to
  // int.
  if (!(n <= double(INT_MAX))) {
    std::ostringstream why;
    why << what << " is out of range: " << seconds << " s at " << dt << " s a frame is more than " << INT_MAX
        << " frames";
    throw ScriptError(why.str());
  }
  return n > 0 ? int(n) : 0;
}

Json ScriptValue(const Word& w) {
  if (w.quoted) return w.text;
  const std::string& s = w.text;
  if (s == "true") return true;
  if (s == "false") return false;
  if (s == "null") return nullptr;
  if (!s.empty() && (s[0] == '[' || s[0] == '{')) {
    try {
      return platform::ParseLimitedJson(s);
    } catch (const platform::LoadError& e) {
      throw ScriptError("the value " + platform::EchoText(s) + " is not valid JSON (" + e.what() + ")");
    }
  }
  bool whole = false;
  if (IsDecimal(s, whole)) {
    if (whole) {
      // A whole number too big for long long falls through to the throw; it is not rounded into a
      // double.
      if (auto v = WholeNumber(s)) return *v;
    } else if (auto v = Decimal(s)) {
      return *v;
    }
    throw ScriptError("the value " + s + " is out of range");
  }
  return s;
}

// For "a.b[2].c/X" read from 0 the steps are a, b, index 2 and c, and `pos` is left on the "/" for
// the caller.
std::vector<FieldStep> ParseFieldSteps(std::string_view text, size_t& pos) {
  std::vector<FieldStep> steps;
  auto name = [&](const char* where) {
    size_t s = pos;
    while (pos < text.size() && text[pos] != '.' && text[pos] != '[' && text[pos] != '/' && text[pos] != ']') ++pos;
    if (pos == s) throw ScriptError(std::string("a field name is missing") + where + " in " + Quote(text));
    steps.push_back({std::string(text.substr(s, pos - s)), 0});
  };
  name("");
  while (pos < text.size() && text[pos] != '/') {
    if (text[pos] == '.') {
      ++pos;
      name(" after \".\"");
    } else if (text[pos] == '[') {
      size_t close = text.find(']', pos);
      if (close == std::string_view::npos) throw ScriptError("\"[\" needs a closing \"]\" in " + Quote(text));
      // ReadCount refuses "", "-1" and "1.5" between the brackets.
      Word index{std::string(text.substr(pos + 1, close - pos - 1)), false};
      steps.push_back({"", size_t(ReadCount(index, "an index"))});
      pos = close + 1;
    } else {
      throw ScriptError("unexpected " + Quote(text.substr(pos, 1)) + " in " + Quote(text));
    }
  }
  return steps;
}

namespace {
// "/A/#2/B": every "#" segment is a child index.
void CheckSegments(std::string_view path) {
  size_t i = 0;
  // With `<=` an empty path or a trailing "/" gives an empty segment, which is skipped.
  // ReadCount's result is dropped; its throw is what refuses "#" and "#x".
  while (i <= path.size()) {
    size_t next = path.find('/', i);
    if (next == std::string_view::npos) next = path.size();
    std::string_view seg = path.substr(i, next - i);
    if (!seg.empty() && seg[0] == '#') ReadCount({std::string(seg.substr(1)), false}, "a child index");
    i = next + 1;
  }
}
}  // namespace

// "@Hud.rows[3]/Name" gives type Hud, the field steps rows and index 3, fieldText "@Hud.rows[3]"
// and relative "Name".
TargetPath ParseTarget(std::string_view target) {
  TargetPath t;
  if (target.empty()) throw ScriptError("an empty target");
  if (target[0] == '/') {
    CheckSegments(target.substr(1));
    t.rootPath = std::string(target);
    return t;
  }
  if (target[0] != '@') throw ScriptError("a target starts with / or @, got " + Quote(target));
  size_t i = 1;
  while (i < target.size() && target[i] != '.' && target[i] != '/') ++i;
  t.type = std::string(target.substr(1, i - 1));
  if (t.type.empty()) throw ScriptError("a type name is missing after \"@\" in " + Quote(target));
  if (i < target.size() && target[i] == '.') {
    ++i;
    t.field = ParseFieldSteps(target, i);
    t.fieldText = std::string(target.substr(0, i));
  }
  // Whatever stopped the reading above, other than the end, is a "/", so one character is skipped.
  if (i < target.size()) {
    t.relative = std::string(target.substr(i + 1));
    CheckSegments(t.relative);
  }
  return t;
}

FieldPath ParseFieldPath(std::string_view path) {
  FieldPath f;
  std::string_view rest = path;
  size_t colon = path.find(':');
  // A colon ends a target only when the text starts like one.
  if (colon != std::string_view::npos && !path.empty() && (path[0] == '/' || path[0] == '@')) {
    f.target = std::string(path.substr(0, colon));
    ParseTarget(f.target);
    rest = path.substr(colon + 1);
  }
  // The first dot ends the type, as the fields behind it may bring dots of their own; ParseMember
  // splits at the last dot instead.
  size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0) throw ScriptError("a field path is Type.field, got " + Quote(path));
  f.type = std::string(rest.substr(0, dot));
  size_t pos = dot + 1;
  f.steps = ParseFieldSteps(rest, pos);
  // ParseFieldSteps stops without complaint at a "/", so the leftover has to be refused here.
  if (pos != rest.size()) throw ScriptError("unexpected text after the field in " + Quote(path));
  return f;
}

MemberRef ParseMember(std::string_view text, bool allowTarget) {
  MemberRef m;
  std::string_view rest = text;
  size_t colon = text.find(':');
  if (allowTarget && colon != std::string_view::npos && !text.empty() && (text[0] == '/' || text[0] == '@')) {
    m.target = std::string(text.substr(0, colon));
    ParseTarget(m.target);
    rest = text.substr(colon + 1);
  }
  // "a.b.C" gives type "a.b" and member "C".
  size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size())
    throw ScriptError("expected Type.Name, got " + Quote(text));
  m.type = std::string(rest.substr(0, dot));
  m.member = std::string(rest.substr(dot + 1));
  return m;
}

}  // namespace app
