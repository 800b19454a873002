// Stand-in for the analytics service: every report is appended as one JSON line,
// {"event": <name>, "params": {...}}, to analytics.jsonl in the data folder, and the reports of
// the current process state are kept for queries. The owner installs one instance with SetCurrent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::sdk {

class Analytics {
 public:
  using Value = std::variant<int, bool, std::string>;
  using Params = std::map<std::string, Value>;
  struct Report {
    std::string name;
    Params params;
  };

  static constexpr const char* kFileName = "analytics.jsonl";
  // Past this size the oldest lines of the file are dropped.
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

  static Analytics* Current();
  // Throws std::logic_error when none is installed.
  static Analytics& Get();
  static void SetCurrent(Analytics* analytics);

  Analytics() = default;
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Until a folder is set, reports are only kept in memory.
  void SetDataFolder(std::filesystem::path folder);
  const std::filesystem::path& DataFolder() const { return folder_; }

  void ReportEvent(std::string name, Params params = {});

  int count(std::string_view name) const;
  // The parameters of the latest report of that name.
  std::optional<Params> last(std::string_view name) const;
  const std::vector<Report>& reports() const { return reports_; }

  // A relaunch: the kept reports are forgotten; the file stays as it is.
  void ResetProcessState() { reports_.clear(); }

  static std::string ToJsonLine(const Report& report);

 private:
  static void TrimFile(const std::filesystem::path& path);
  std::filesystem::path folder_;
  std::vector<Report> reports_;
};

}  // namespace platform::sdk
