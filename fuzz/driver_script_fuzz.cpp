// libFuzzer target: any bytes as a driver script, through every reading a script's words get
// (numbers of each kind, values, targets, field paths, members) and then the whole-script check
// against the command table, the last step before a game would start. Refusals are expected;
// crashes, hangs, exceptions other than ScriptError and sanitizer reports are not.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/driver.h"
#include "platform/engine/log.h"

using namespace app;

namespace {

// A reading that succeeds must give what its kind promises.
void CheckNumber(const Word& w, NumberKind kind) {
  double v = 0;
  try {
    v = ReadNumber(w, kind, "n");
  } catch (const ScriptError&) {
    return;
  }
  bool ok = std::isfinite(v);
  switch (kind) {
    case NumberKind::Count: ok = ok && v == std::floor(v) && v >= 0 && v <= INT_MAX; break;
    case NumberKind::Steps: ok = ok && v == std::floor(v) && v >= 1 && v <= INT_MAX; break;
    case NumberKind::Int: ok = ok && v == std::floor(v) && v >= INT_MIN && v <= INT_MAX; break;
    case NumberKind::Number: break;
    case NumberKind::NonNegative: ok = ok && v >= 0; break;
    case NumberKind::Float: ok = ok && std::fabs(v) <= FLT_MAX; break;
  }
  if (!ok) __builtin_trap();
}

template <typename F>
void Refusable(F&& f) {
  try {
    f();
  } catch (const ScriptError&) {
  }
}

// The words written back as a script would write them; read again they must be the same words.
std::string Rewritten(const ScriptLine& line) {
  std::string out;
  for (const Word& w : line.words) {
    if (w.quoted) {
      out += '"';
      for (char c : w.text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      out += '"';
    } else {
      out += w.text;
    }
    out += ' ';  // also keeps a word's own trailing '\r' from reading as a line end
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetEchoLevel(platform::LogLevel::Exception);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptLine> lines;
  try {
    lines = ParseScript(source);
  } catch (const ScriptError&) {
    return 0;
  }
  for (const ScriptLine& line : lines) {
    if (line.words.empty() || line.number < 1) __builtin_trap();
    const std::vector<ScriptLine> again = ParseScript(Rewritten(line));
    if (again.size() != 1 || again[0].words.size() != line.words.size()) __builtin_trap();
    for (size_t i = 0; i < line.words.size(); ++i)
      if (again[0].words[i].text != line.words[i].text || again[0].words[i].quoted != line.words[i].quoted)
        __builtin_trap();
    // One reading per word, chosen by its place: every word through every reading would spend
    // the run on thrown refusals, and the mutations move words between places anyway.
    for (size_t i = 0; i < line.words.size(); ++i) {
      const Word& w = line.words[i];
      switch ((size_t(line.number) + i) % 11) {
        case 0: CheckNumber(w, NumberKind::Count); break;
        case 1: CheckNumber(w, NumberKind::Steps); break;
        case 2: CheckNumber(w, NumberKind::Int); break;
        case 3: CheckNumber(w, NumberKind::Number); break;
        case 4: CheckNumber(w, NumberKind::NonNegative); break;
        case 5: CheckNumber(w, NumberKind::Float); break;
        case 6: Refusable([&] { (void)ScriptValue(w); }); break;
        case 7: Refusable([&] { (void)ParseTarget(w.text); }); break;
        case 8: Refusable([&] { (void)ParseFieldPath(w.text); }); break;
        case 9: Refusable([&] { (void)ParseMember(w.text, true); }); break;
        default: Refusable([&] { (void)ParseMember(w.text, false); }); break;
      }
    }
  }
  (void)Driver::CheckScript(lines);
  platform::Log::Clear();
  return 0;
}
