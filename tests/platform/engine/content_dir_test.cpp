// Where the game finds its content: the command line's folder alone when given, else
// $SERVICEBAY_DATADIR, else the data folder next to the executable (the build tree links it), and
// a candidate counts only when it holds scenes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/content_dir.h"
#include "platform/engine/content_dir.h"

namespace {

using testing_support::TempDir;

class ContentLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    good.Write("scenes/home.json", "{}");
    empty.Write("readme.txt", "no scenes here");
    unsetenv("SERVICEBAY_DATADIR");
  }
  void TearDown() override { unsetenv("SERVICEBAY_DATADIR"); }
  TempDir good, empty;
};

TEST_F(ContentLookupTest, TheCommandLinesFolderIsTheOnlyCandidateWhenGiven) {
  setenv("SERVICEBAY_DATADIR", good.path().c_str(), 1);
  auto chosen = platform::FindContentDir(good.path());
  ASSERT_TRUE(chosen.found);
  EXPECT_EQ(*chosen.found, good.path());
  // A wrong folder on the command line is an error, not a reason to look elsewhere.
  auto wrong = platform::FindContentDir(empty.path());
  EXPECT_FALSE(wrong.found);
  ASSERT_EQ(wrong.tried.size(), 1u);
  EXPECT_EQ(wrong.tried[0], "--content-dir: " + empty.path().string());
}

TEST_F(ContentLookupTest, TheEnvironmentComesBeforeTheFolderNextToTheExecutable) {
  setenv("SERVICEBAY_DATADIR", good.path().c_str(), 1);
  auto r = platform::FindContentDir(std::nullopt);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(*r.found, good.path());

  // Without scenes the variable's folder is passed over, and the build tree's link is found.
  setenv("SERVICEBAY_DATADIR", empty.path().c_str(), 1);
  r = platform::FindContentDir(std::nullopt);
  ASSERT_TRUE(r.found);
  EXPECT_TRUE(std::filesystem::exists(*r.found / "scenes" / "home.json"));
  EXPECT_EQ(r.found->filename(), "content");
  ASSERT_GE(r.tried.size(), 2u);
  EXPECT_EQ(r.tried[0], "$SERVICEBAY_DATADIR: " + empty.path().string());
  EXPECT_TRUE(r.tried[1].starts_with("next to the executable: ")) << r.tried[1];
  // The install prefix comes last, and only when nothing nearer holds the content.
  for (const auto& t : r.tried) EXPECT_FALSE(t.starts_with("install prefix")) << t;
}

}  // namespace
