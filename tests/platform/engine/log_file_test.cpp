// The log file of the player's game: every line, time-stamped; the runs before it kept as .1
// and .2, older ones dropped.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/content_dir.h"
#include "platform/engine/log.h"

namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LogFileTest, EachRunWritesItsOwnFileAndTheLastThreeAreKept) {
  testing_support::TempDir state;
  const auto folder = state.path() / "servicebay";  // made when missing
  for (int run = 1; run <= 4; ++run) {
    std::string error;
    ASSERT_TRUE(platform::Log::OpenFile(folder, &error)) << error;
    EXPECT_EQ(platform::Log::FilePath(), folder / "servicebay.log");
    platform::Log::Warning("run {} says hello", run);
    platform::Log::CloseFile();
  }
  EXPECT_EQ(platform::Log::FilePath(), std::filesystem::path());
  const std::string current = Read(folder / "servicebay.log");
  EXPECT_NE(current.find("[warning] run 4 says hello"), std::string::npos) << current;
  EXPECT_NE(Read(folder / "servicebay.log.1").find("run 3 says"), std::string::npos);
  EXPECT_NE(Read(folder / "servicebay.log.2").find("run 2 says"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "servicebay.log.3"));
  // A line starts with its date and time.
  EXPECT_EQ(current.substr(4, 1), "-");
  EXPECT_EQ(current.substr(13, 1), ":");
}

TEST(LogFileTest, AFolderThatCannotBeWrittenIsReported) {
  testing_support::TempDir state;
  const auto blocker = state.Write("servicebay", "a file where the folder should be");
  std::string error;
  EXPECT_FALSE(platform::Log::OpenFile(blocker, &error));
  EXPECT_NE(error.find("servicebay.log"), std::string::npos) << error;
  platform::Log::Warning("still only on standard error");  // no file: nothing to crash on
}

}  // namespace
