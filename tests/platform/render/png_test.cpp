// Pictures are written whole or not at all.
#include "platform/render/png.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "common/content_dir.h"

namespace {

// A write that fails half-way (a full disk; here a file size limit) leaves neither the picture
// nor its temporary behind.
TEST(WritePngTest, AFailedWriteLeavesNoPartialFile) {
  testing_support::TempDir dir;
  std::vector<uint8_t> rgba(64 * 64 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 2654435761u >> 13);  // noise: no small PNG
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool wrote = platform::render::WritePng(dir.path() / "shot.png", 64, 64, rgba, &error);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(wrote);
  EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  ASSERT_TRUE(platform::render::WritePng(dir.path() / "shot.png", 64, 64, rgba, &error)) << error;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png.part"));
}

}  // namespace
