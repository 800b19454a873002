// The rows of the driver's command and condition tables. A row names a command (or condition),
// its forms (argument counts and kinds), its usage line and its handler; the driver checks every
// line of a script against the rows before anything runs, so handlers meet only arguments that
// fit their form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"

namespace app {

enum class ArgKind {
  Word,            // any word
  Keyword,         // one of `choices` ("down|up")
  Number,          // read as `number`
  Target,          // "/A/B", "@Type.field[2]/C"
  FieldPath,       // "[<target>:]Type.field..."
  Member,          // "Type.Name"
  TargetMember,    // "[<target>:]Type.Name"
  Value,           // a script value (JSON-ish)
  KeyValue,        // "key=value"
  ClockTime,       // "YYYY-MM-DDTHH:MM:SS"
  Condition,       // the rest of the line is a condition
  TimedCondition,  // a condition, then optionally "within T"
  Query,           // a condition, or a lone field path
  PngName,         // "shots/a.png": a relative name inside the data folder, ending in .png
};

struct ArgSpec {
  ArgKind kind = ArgKind::Word;
  std::string_view what;     // names the argument in messages
  std::string_view choices;  // Keyword only
  NumberKind number = NumberKind::Number;
};

inline ArgSpec AnyWord(std::string_view what) { return {ArgKind::Word, what, {}, NumberKind::Number}; }
inline ArgSpec Keyword(std::string_view choices) { return {ArgKind::Keyword, choices, choices, NumberKind::Number}; }
inline ArgSpec Num(NumberKind k, std::string_view what) { return {ArgKind::Number, what, {}, k}; }
inline ArgSpec Of(ArgKind k, std::string_view what) { return {k, what, {}, NumberKind::Number}; }

inline constexpr size_t kToLineEnd = size_t(-1);

// One way to call a command: the kinds by position (the last kind repeats up to `max`) and how
// many arguments it takes.
struct Form {
  std::vector<ArgSpec> args;
  size_t min = 0, max = 0;
  Form() = default;
  Form(std::vector<ArgSpec> a) : args(std::move(a)), min(args.size()), max(args.size()) {}
  Form(std::vector<ArgSpec> a, size_t lo, size_t hi) : args(std::move(a)), min(lo), max(hi) {}
  const ArgSpec& argAt(size_t i) const { return args[std::min(i, args.size() - 1)]; }
};

// A handler's view of its arguments, read by the kinds of the form that matched.
class Args {
 public:
  Args(const std::vector<Word>& words, const Form& form, size_t formIndex)
      : words_(words), form_(form), index_(formIndex) {}
  size_t size() const { return words_.size(); }
  bool has(size_t i) const { return i < words_.size(); }
  const Word& operator[](size_t i) const { return words_[i]; }
  const std::string& text(size_t i) const { return words_[i].text; }
  double number(size_t i) const { return ReadNumber(words_[i], form_.argAt(i).number, form_.argAt(i).what); }
  int count(size_t i) const { return int(number(i)); }
  platform::Json value(size_t i) const { return ScriptValue(words_[i]); }
  std::vector<Word> from(size_t i) const {
    return {words_.begin() + std::ptrdiff_t(std::min(i, size())), words_.end()};
  }
  const std::vector<Word>& words() const { return words_; }
  size_t form() const { return index_; }  // which of the row's forms matched

 private:
  const std::vector<Word>& words_;
  const Form& form_;
  size_t index_;
};

template <typename Result>
struct Row {
  std::string name;
  std::string usage;
  std::vector<Form> forms;
  std::function<Result(Driver&, const Args&)> run;
};
using CommandRow = Row<void>;
using ConditionRow = Row<Observation>;

// `until`'s "<condition> within T": takes the "within T" off the end when it is there.
std::optional<Word> SplitWithin(std::vector<Word>& condition);
// `print Type.field`: a lone field path rather than a condition.
bool IsFieldQuery(const std::vector<Word>& words);

// The rows by subject; the driver joins them into its one table.
std::vector<CommandRow> CoreCommands();
std::vector<ConditionRow> CoreConditions();
std::vector<CommandRow> UiCommands();
std::vector<ConditionRow> UiConditions();
std::vector<CommandRow> InputCommands();
std::vector<CommandRow> ServiceCommands();
std::vector<ConditionRow> ServiceConditions();
std::vector<CommandRow> AutoplayCommands();  // app/autoplay.cpp

// Display forms shared by the handlers.
std::string ShowJson(const platform::Json& j);
std::string ShowNumber(double v);

}  // namespace app
