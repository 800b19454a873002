/*
 * Checks the two records an Analytics object keeps of each report: counts and last parameters in
 * memory, and one JSON line appended to a file in its data folder. The fixture gives each test its
 * own folder and reads the file back as lines. The two records have separate lifetimes: resetting
 * the process state clears the memory but not the file, while the size cap trims the file but not
 * the counts. Tests outside the fixture cover an object with no folder or an unwritable one, and
 * the installed current instance.
 */
#include "platform/sdk/analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/content_dir.h"
#include "platform/engine/log.h"

namespace platform::sdk {
namespace {

using ::testing::ElementsAre;

class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() { analytics.SetDataFolder(folder); }

  // Reads the file afresh on each call, so it sees what has been reported up to then. A missing
  // file gives an empty list.
  std::vector<std::string> FileLines() const {
    std::ifstream in(folder / Analytics::kFileName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The order of these members matters: folder is initialised from temp, and destruction runs in
  // reverse, so analytics is gone before the directory object is.
  testing_support::TempDir temp;
  std::filesystem::path folder = temp.path();
  Analytics analytics;
};

TEST_F(AnalyticsTest, EachReportIsOneTypedJsonLine) {
  analytics.ReportEvent("level_start", {{"level_no", 3}, {"game_mode", "game"}, {"scene", std::string("game")}});
  analytics.ReportEvent("rate_us", {{"action", true}, {"rate_result", 5}});
  analytics.ReportEvent("empty");

  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["event"], "level_start");
  EXPECT_TRUE(first["params"]["level_no"].is_number_integer());
  EXPECT_EQ(first["params"]["level_no"], 3);
  EXPECT_TRUE(first["params"]["game_mode"].is_string());  // a literal stays text, not a bool
  EXPECT_EQ(first["params"]["game_mode"], "game");
  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_TRUE(second["params"]["action"].is_boolean());
  // Compares the exact text, so a report without parameters must still write an empty params
  // object.
  EXPECT_EQ(lines[2], R"({"event":"empty","params":{}})");
}

TEST_F(AnalyticsTest, CountsAndLastOfTheCurrentProcessState) {
  analytics.ReportEvent("level_fail", {{"levelNo", 1}, {"reason", "crash"}});
  analytics.ReportEvent("level_finish", {{"level_no", 1}, {"time_left", 20}});
  analytics.ReportEvent("level_fail", {{"levelNo", -1}, {"reason", "free_mode_time_up"}});

  EXPECT_EQ(analytics.count("level_fail"), 2);
  EXPECT_EQ(analytics.count("content_unlock"), 0);
  const auto last = analytics.last("level_fail");
  ASSERT_TRUE(last);
  // std::get throws if the value is held as another type, so this checks the stored type as well
  // as the number.
  EXPECT_EQ(std::get<int>(last->at("levelNo")), -1);
  EXPECT_EQ(std::get<std::string>(last->at("reason")), "free_mode_time_up");
  EXPECT_FALSE(analytics.last("content_unlock"));

  analytics.ResetProcessState();
  EXPECT_EQ(analytics.count("level_fail"), 0);
  analytics.ReportEvent("level_fail", {{"levelNo", 2}, {"reason", "time_up"}});
  EXPECT_EQ(analytics.count("level_fail"), 1);
  // Three lines from before the reset plus one after it.
  EXPECT_EQ(FileLines().size(), 4u);  // the file keeps every run
}

TEST_F(AnalyticsTest, InvalidTextDoesNotLoseTheLine) {
  // The byte 0xff never occurs in valid UTF-8, and nlohmann::json throws when dumping such text
  // under its default error handling. The line must still be written and parse.
  analytics.ReportEvent("purchase_Item", {{"item_name", std::string("Van\xff")}});
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "purchase_Item");
}

// The file does not grow without bound: past its cap the oldest lines go, whole lines only,
// and the newest report is always the last line.
TEST_F(AnalyticsTest, TheFileKeepsTheNewestLinesUnderItsCap) {
  // The filler alone takes 900 bytes, so each line is longer than that and n reports are sure to
  // overrun the cap.
  const std::string filler(900, 'x');
  const auto file = folder / Analytics::kFileName;
  // About three caps' worth of reports.
  const int n = int(3 * Analytics::kMaxFileBytes / 900);
  for (int i = 0; i < n; ++i) analytics.ReportEvent("filler", {{"n", i}, {"text", filler}});
  EXPECT_LE(std::filesystem::file_size(file), Analytics::kMaxFileBytes);
  const auto lines = FileLines();
  ASSERT_FALSE(lines.empty());
  // A line cut in the middle by trimming would not parse.
  for (const auto& line : lines) ASSERT_TRUE(nlohmann::json::accept(line)) << line.substr(0, 80);
  EXPECT_EQ(nlohmann::json::parse(lines.back())["params"]["n"], n - 1);
  const int first = nlohmann::json::parse(lines.front())["params"]["n"];
  EXPECT_GT(first, 0);                      // the oldest went
  // The numbers must run from first to n - 1 without a gap: with n = 10 and first = 7, the lines
  // are 7, 8 and 9, which is 10 - 7 = 3.
  EXPECT_EQ(int(lines.size()), n - first);  // and nothing in between
  EXPECT_EQ(analytics.count("filler"), n);  // the run's own record is not the file's
}

TEST(AnalyticsNoFolder, ReportsAreKeptInMemoryOnly) {
  Analytics a;
  a.ReportEvent("level_restart", {{"level_no", 4}});
  EXPECT_EQ(a.count("level_restart"), 1);
}

TEST(AnalyticsNoFolder, UnwritableFolderIsLoggedAndTheReportKept) {
  Analytics a;
  a.SetDataFolder("/nonexistent/sb");
  // The failed append must not throw out of ReportEvent; it shows only in the log, and the count
  // still rises.
  a.ReportEvent("level_restart", {{"level_no", 4}});
  EXPECT_EQ(a.count("level_restart"), 1);
  EXPECT_TRUE(Log::Contains("analytics: cannot append to /nonexistent/sb/analytics.jsonl"));
}

TEST(AnalyticsCurrent, InstalledInstanceIsReachableAndUninstallsItself) {
  {
    // The inner scope destroys the instance while it is still installed, so its destructor has to
    // clear the current pointer. Afterwards Current() gives null, whereas Get() throws.
    Analytics a;
    Analytics::SetCurrent(&a);
    Analytics::Get().ReportEvent("x");
    EXPECT_EQ(a.count("x"), 1);
  }
  EXPECT_EQ(Analytics::Current(), nullptr);
  EXPECT_THROW(Analytics::Get(), std::logic_error);
}

}  // namespace
}  // namespace platform::sdk
