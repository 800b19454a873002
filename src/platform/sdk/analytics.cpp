/*
 * Records game events twice, in memory for queries and as JSON lines in a size-capped file.
 * ReportEvent stores the report, appends its line and hands the file to TrimFile once it outgrows
 * the cap. File errors are logged, and the in-memory copy stays usable.
 */
#include "platform/sdk/analytics.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/log.h"

namespace platform::sdk {
namespace {
Analytics*& CurrentAnalytics() {
  static Analytics* current = nullptr;
  return current;
}
}  // namespace

Analytics* Analytics::Current() { return CurrentAnalytics(); }

Analytics& Analytics::Get() {
  if (!CurrentAnalytics()) throw std::logic_error("no analytics service is installed (Analytics::SetCurrent)");
  return *CurrentAnalytics();
}

void Analytics::SetCurrent(Analytics* analytics) { CurrentAnalytics() = analytics; }

Analytics::~Analytics() {
  if (CurrentAnalytics() == this) CurrentAnalytics() = nullptr;
}

void Analytics::SetDataFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

std::string Analytics::ToJsonLine(const Report& report) {
  nlohmann::json params = nlohmann::json::object();
  for (const auto& entry : report.params) {
    auto& slot = params[entry.first];
    // Each alternative keeps its JSON type: number, boolean or string.
    std::visit([&slot](const auto& v) { slot = v; }, entry.second);
  }
  nlohmann::json line = {{"event", report.name}, {"params", std::move(params)}};
  // Names and texts come from game data; a stray invalid byte must not lose the whole line.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Analytics::ReportEvent(std::string name, Params params) {
  reports_.push_back({std::move(name), std::move(params)});
  if (folder_.empty()) return;
  const auto path = folder_ / kFileName;
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (out) out << ToJsonLine(reports_.back()) << '\n';
  // Flushed before the check so that buffered write errors show up in it too; a failed open also
  // ends there.
  out.flush();
  if (!out) {
    Log::Error("analytics: cannot append to {}: {}", path.string(), std::strerror(errno));
    return;
  }
  out.close();
  std::error_code ec;
  // On error file_size returns the largest possible value, which would pass the size test, hence
  // the check of ec after it.
  if (std::filesystem::file_size(path, ec) > kMaxFileBytes && !ec) TrimFile(path);
}

void Analytics::TrimFile(const std::filesystem::path& path) {
  // The newest lines that fit in half the cap stay, so trimming happens once per half a cap of
  // reports, not on every one. Written aside and renamed over, so a crash keeps one whole file.
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
  in.close();
  size_t keepFrom = lines.size(), bytes = 0;
  // Counts back from the newest line, with one byte each for the newline. For 100-byte lines, 5190
  // stay: 5190 * 101 = 524190 fits in 524288, one more does not.
  while (keepFrom > 0 && bytes + lines[keepFrom - 1].size() + 1 <= kMaxFileBytes / 2)
    bytes += lines[--keepFrom].size() + 1;
  const auto aside = std::filesystem::path(path).concat(".trim");
  {
    // The inner block closes this stream before the rename. If writing fails, the original file is
    // left untouched.
    std::ofstream out(aside, std::ios::trunc | std::ios::binary);
    for (size_t i = keepFrom; i < lines.size(); ++i) out << lines[i] << '\n';
    out.flush();
    if (!out) {
      Log::Error("analytics: cannot trim {}: {}", path.string(), std::strerror(errno));
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(aside, path, ec);
  if (ec) Log::Error("analytics: cannot trim {}: {}", path.string(), ec.message());
}

int Analytics::count(std::string_view name) const {
  int n = 0;
  for (const auto& r : reports_)
    if (r.name == name) ++n;
  return n;
}

std::optional<Analytics::Params> Analytics::last(std::string_view name) const {
  // Searched from the back, so the newest match wins; the caller gets a copy that outlives later
  // reports and resets.
  for (auto it = reports_.rbegin(); it != reports_.rend(); ++it)
    if (it->name == name) return it->params;
  return std::nullopt;
}

}  // namespace platform::sdk
