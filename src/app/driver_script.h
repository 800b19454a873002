// How the automation driver reads a script: lines of words, numbers, values and paths. Everything
// here is pure text work, so a whole script can be checked before the game runs.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/type_registry.h"

namespace app {

// A script that cannot run (exit status 2).
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Word {
  std::string text;
  bool quoted = false;  // "null" quoted is the text null, not the value
};

struct ScriptLine {
  int number = 0;
  std::string text;  // the command without its comment, for messages
  std::vector<Word> words;
};

// One command per line; blanks separate words; "..." holds blanks, with \" and \\ inside; a "#"
// at the start of a word outside quotes begins a comment. Lines without words are left out.
// Throws ScriptError ("line N: ...") for an unterminated quote.
std::vector<ScriptLine> ParseScript(const std::string& source);

// What a number word must be. Every number of a script goes through ReadNumber, which refuses
// what it cannot read exactly: no rounding of 1.5 to 1, no nan, nothing out of the target's range.
enum class NumberKind {
  Count,        // a whole number of 0 or more that fits an int
  Steps,        // a whole number of 1 or more that fits an int
  Int,          // a whole number that fits an int
  Number,       // a finite number
  NonNegative,  // a finite number of 0 or more
  Float,        // a finite number that fits a float
};
double ReadNumber(const Word& w, NumberKind kind, std::string_view what);
inline int ReadCount(const Word& w, std::string_view what) { return int(ReadNumber(w, NumberKind::Count, what)); }
// The frames that `seconds` of unscaled time take at `dt` seconds a frame. More frames than
// `frames N` takes is refused as out of range ("<what> is out of range, ..."), as 1e300 would
// otherwise turn into an integer unchecked.
int FramesFor(double seconds, double dt, std::string_view what);
// The shortest and longest frame --dt and the driver take: a tiny frame makes every duration a
// frame count past any range, and a huge one a time the engine's floats cannot hold.
inline constexpr double kMinFrameSeconds = 1e-6;
inline constexpr double kMaxFrameSeconds = 60;

// A value as scripts write it: true/false, null, integers, decimals, JSON arrays and objects,
// else text; a quoted word is always text. Throws ScriptError for malformed JSON or a number
// out of range.
platform::Json ScriptValue(const Word& w);

// ".a.b[2].c" steps into the fields of a component.
struct FieldStep {
  std::string name;  // empty for an index
  size_t index = 0;
};
// Reads "a.b[2].c" (a first name, then ".name" and "[i]" steps) from `text` at `pos`, up to a
// "/" or the end; `pos` ends where it stopped. Throws ScriptError with the reason.
std::vector<FieldStep> ParseFieldSteps(std::string_view text, size_t& pos);

// The parts of a target: "/A/#2", "@Type", "@Type.field[3]/Name".
struct TargetPath {
  std::string rootPath;  // "/A/#2" (the whole target) when it starts with "/"
  std::string type;      // "@Type..." forms
  std::vector<FieldStep> field;
  std::string fieldText;  // "@Type.field[3]", for messages
  std::string relative;   // "Name/#1" below the object found by type and field
};
TargetPath ParseTarget(std::string_view target);  // throws ScriptError

// "[<target>:]Type.field..." as `expect field`, `set` and `alpha` take it.
struct FieldPath {
  std::string target;  // empty: the first live component of the type
  std::string type;
  std::vector<FieldStep> steps;
};
FieldPath ParseFieldPath(std::string_view path);  // throws ScriptError

// "[<target>:]Type.Member" of `call`, `tap` and `override`; `allowTarget` false refuses the prefix.
struct MemberRef {
  std::string target;
  std::string type;
  std::string member;
};
MemberRef ParseMember(std::string_view text, bool allowTarget);  // throws ScriptError

}  // namespace app
