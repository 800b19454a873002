/*
 * Tries DataFiles on a real temporary folder, and ResolveDataFolder on a set of environments.
 * DataFiles takes names relative to its root and reports trouble through its results: no value
 * from a read, false from a write or delete, an empty path from PathOf. Refused names and failed
 * writes are also logged, which the tests check. The root lies one level below the fixture's
 * folder, so a test can put a file outside it and see that it stays untouched.
 */
#include "platform/services/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "temp_folder.h"

namespace fs = std::filesystem;
using platform::DataFiles;

namespace {

using sbtest::ReadFile;
using sbtest::WriteFile;

class DataFilesTest : public sbtest::TempFolderTest {
 protected:
  void SetUp() override {
    // The base class goes first: create_directory makes a single level, so dir_ has to exist by
    // then.
    TempFolderTest::SetUp();
    root_ = dir_ / "data";
    fs::create_directory(root_);
  }
  fs::path root_;
};

TEST_F(DataFilesTest, TextAndBytesRoundTrip) {
  DataFiles files(root_);
  EXPECT_FALSE(files.Exists("Marlix_SelfCrossPromo.json"));
  // A missing file reads as no value, which keeps it apart from an empty file, read further down
  // as an empty vector.
  EXPECT_EQ(files.ReadText("Marlix_SelfCrossPromo.json"), std::nullopt);

  ASSERT_TRUE(files.WriteText("Marlix_SelfCrossPromo.json", "{\"version\": 1}"));
  // The second write replaces the first as a whole; the read below must show version 2 only.
  ASSERT_TRUE(files.WriteText("Marlix_SelfCrossPromo.json", "{\"version\": 2}"));
  EXPECT_TRUE(files.Exists("Marlix_SelfCrossPromo.json"));
  EXPECT_EQ(files.ReadText("Marlix_SelfCrossPromo.json"), "{\"version\": 2}");
  EXPECT_EQ(files.PathOf("Marlix_SelfCrossPromo.json"), root_ / "Marlix_SelfCrossPromo.json");

  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0, 0xff, 0x0a};
  // Nothing here creates the icons folder, so the write has to make it.
  ASSERT_TRUE(files.WriteBytes("icons/SelfCrossPromo_0.png", png));
  EXPECT_EQ(files.ReadBytes("icons/SelfCrossPromo_0.png"), png);
  ASSERT_TRUE(files.WriteBytes("empty.bin", {}));
  EXPECT_EQ(files.ReadBytes("empty.bin"), std::vector<uint8_t>{});

  EXPECT_TRUE(files.Delete("empty.bin"));
  EXPECT_FALSE(files.Exists("empty.bin"));
  // Deleting reports whether something was removed, so the second try gives false.
  EXPECT_FALSE(files.Delete("empty.bin"));
  // Only the written files: no temporaries left behind.
  std::vector<std::string> names;
  // The walk lists folders as well as files, hence the separate "icons" entry. Its order is
  // unspecified, so the names are sorted before they are compared.
  for (const auto& e : fs::recursive_directory_iterator(root_)) names.push_back(fs::relative(e.path(), root_));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Marlix_SelfCrossPromo.json", "icons", "icons/SelfCrossPromo_0.png"}));
}

// Cached descriptors and icons are read back through the content files' reader.
TEST_F(DataFilesTest, ReadsRefuseWhatIsNoRegularFileOrTooLarge) {
  DataFiles files(root_);
  // A pipe with no writer would block a plain open for reading, so a reader that does not guard
  // against it hangs here.
  ASSERT_EQ(mkfifo((root_ / "pipe.json").c_str(), 0600), 0);
  // One byte above the limit. The file of exactly the limit below must still be read, so the limit
  // itself is allowed.
  WriteFile(root_ / "huge.png", std::string(platform::kMaxDataFileBytes + 1, 'x'));
  fs::create_directory(root_ / "folder.json");
  for (const char* name : {"pipe.json", "huge.png", "folder.json"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files.ReadText(name), std::nullopt);
    EXPECT_EQ(files.ReadBytes(name), std::nullopt);
  }
  WriteFile(root_ / "at_cap.png", std::string(platform::kMaxDataFileBytes, 'x'));
  EXPECT_EQ(files.ReadBytes("at_cap.png")->size(), platform::kMaxDataFileBytes);
}

TEST_F(DataFilesTest, FailedWriteKeepsNoTemporary) {
  DataFiles files(root_);
  fs::create_directory(root_ / "blocked");  // a folder where the file should go: the rename fails
  EXPECT_FALSE(files.WriteText("blocked", "x"));
  EXPECT_TRUE(LoggedError((root_ / "blocked").string()));
  // A temporary left beside the target would show up as a second entry.
  std::vector<fs::path> entries(fs::directory_iterator(root_), fs::directory_iterator{});
  EXPECT_EQ(entries, std::vector<fs::path>{root_ / "blocked"});
}

TEST_F(DataFilesTest, NamesThatLeaveTheFolderAreRefused) {
  DataFiles files(root_);
  WriteFile(dir_ / "outside.txt", "secret");
  // Some of these never reach a file outside: "a/.." comes back to the root itself and is refused
  // all the same. The last name is given its length of 25 because it holds a NUL; read as a C
  // string it would look like the harmless "ok.txt".
  for (const std::string& name :
       std::vector<std::string>{"", "/etc/passwd", (dir_ / "outside.txt").string(), "../outside.txt",
                                "sub/../../outside.txt", "..", "a/..", std::string("ok.txt\0/../../outside.txt", 25)}) {
    SCOPED_TRACE(name);
    // Emptied for each name, so the logged refusal must come from this round.
    platform::Log::Clear();
    EXPECT_FALSE(files.Exists(name));
    EXPECT_EQ(files.ReadText(name), std::nullopt);
    EXPECT_EQ(files.ReadBytes(name), std::nullopt);
    EXPECT_FALSE(files.WriteText(name, "overwritten"));
    EXPECT_FALSE(files.WriteBytes(name, std::vector<uint8_t>{1}));
    EXPECT_FALSE(files.Delete(name));
    EXPECT_EQ(files.PathOf(name), fs::path());
    EXPECT_TRUE(LoggedError("refused file name"));
  }
  EXPECT_EQ(ReadFile(dir_ / "outside.txt"), "secret");
  // Refused writes must not even create folders on the way, such as "sub".
  EXPECT_TRUE(fs::is_empty(root_));

  // Dots inside a name are not a parent step.
  EXPECT_TRUE(files.WriteText("a..b", "fine"));
  // A leading dot is accepted too; only a whole ".." step is refused.
  EXPECT_TRUE(files.WriteText(".hidden", "fine"));
}

// Sets an environment variable for the length of a scope, or unsets it when the value is null, and
// puts the earlier state back on destruction.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // Copied, because the text getenv points to may change or vanish with the setenv that follows.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the uses here pass literals.
  const char* name_;
  // Empty means the variable was not set, which the destructor restores by unsetting it rather
  // than by storing an empty text.
  std::optional<std::string> old_;
};

TEST_F(DataFilesTest, DataFolderChoice) {
  // Kept as named strings because the cases and overrides below hold pointers into them.
  const std::string home = (dir_ / "home").string(), xdg = (dir_ / "xdg").string(), arg = (dir_ / "arg").string();
  struct Case {
    const char* name;
    std::optional<std::string> arg;
    const char* xdg;
    fs::path expected;
  };
  // The argument beats XDG_DATA_HOME, which beats HOME. An XDG_DATA_HOME that is unset, empty or
  // relative falls through to HOME.
  const std::vector<Case> cases = {
      {"--data-dir wins", arg, xdg.c_str(), arg},
      {"XDG_DATA_HOME", std::nullopt, xdg.c_str(), fs::path(xdg) / "servicebay"},
      {"empty XDG_DATA_HOME is unset", std::nullopt, "", fs::path(home) / ".local/share/servicebay"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, "rel", fs::path(home) / ".local/share/servicebay"},
      {"HOME", std::nullopt, nullptr, fs::path(home) / ".local/share/servicebay"},
  };
  EnvOverride homeEnv("HOME", home.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one round, so each case starts from the original variable; the HOME override spans
    // all of them.
    EnvOverride xdgEnv("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(platform::ResolveDataFolder(c.arg), c.expected);
    // The test does not create the folder, so choosing it must also make it, parents included.
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

}  // namespace
