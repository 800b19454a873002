#include <gtest/gtest.h>

#include <sstream>

#include "app/driver.h"
#include "common/content_dir.h"

using namespace platform;

namespace {

// Counts creations for the whole process run, as the game's own statics do.
struct Counter final : Component {
  static inline ProcessStatic<int> created{0};
  int seen = 0;
  std::string label = "x";
  static void Describe(TypeInfo<Counter>& t) {
    t.field("seen", &Counter::seen).field("label", &Counter::label).method("Add", &Counter::Add);
  }
  void Add(int n) { seen += n; }
  void OnCreate() override { seen = ++created.get(); }
};

struct Result {
  int status;
  std::string out, err;
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<Counter>("Counter");
    content.Write("scenes/splash.json", R"({"objects":[{"name":"Boot","components":[{"type":"Counter"}],
      "children":[{"name":"A"},{"name":"B","active":false}]}]})");
    content.Write("scenes/home.json", R"({"objects":[{"name":"Menu"}]})");
    content.Write("scenes/game.json", R"({"objects":[]})");
  }
  Result Run(const std::string& script) {
    app::DriverOptions o;
    o.launch.contentDir = content.path();
    o.launch.dataFolder = data.path();
    app::Driver d(o);
    std::ostringstream out, err;
    int s = d.Run(script, out, err);
    return {s, out.str(), err.str()};
  }
  testing_support::TempDir content, data;
};

TEST_F(DriverTest, ExitStatusAndMessagesFollowTheContract) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"start\nexpect field Counter.seen 1\n", 0, "ok 2 commands"},
      {"start\n# a comment\nexpect field Counter.seen 7 # trailing\n", 1,
       "FAIL line 3: expect field Counter.seen 7: expected 7, got 1"},
      {"start\nfly away\n", 2, "line 2: unknown command \"fly\""},
      {"start\nexpect text \"unterminated\n", 2, "line 2: unterminated quote"},
      {"start\nshow /Nope\n", 2, "line 2: target /Nope names nothing"},
      {"start\nexpect field Ghost.x 1\n", 2, "line 2: unknown component type \"Ghost\""},
      {"start\nexpect exists /Boot/#1\nexpect missing /Boot/#2\nexpect active_missing\n", 2, "line 4: unknown condition"},
      {"start\nuntil field Counter.seen 3 within 0.5\n", 1, "expected 3 within 0.5 s, got 1"},
      {"start\nstart\n", 2, "line 2: start: the game is already running"},
      {"quit\nframes 1\n", 2, "line 2: the game is not running"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.script);
    EXPECT_EQ(r.status, c.status) << c.script << r.err;
    EXPECT_NE((r.status == 0 ? r.out : r.err).find(c.message), std::string::npos) << c.script << "\n" << r.err << r.out;
  }
}

TEST_F(DriverTest, RelaunchResetsProcessStateAndKeepsTheStore) {
  Result r = Run(R"(start
expect field Counter.seen 1
load splash
expect field Counter.seen 2
call Counter.Add 5
expect field Counter.seen 7
set Counter.label "two words"
expect field /Boot:Counter.label "two words"
prefs set Name string "Ann Lee"
frames 1
quit
start
expect field Counter.seen 1
expect prefs Name "Ann Lee"
expect log "never written"
)");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("FAIL line 15"), std::string::npos) << r.err;
}

TEST_F(DriverTest, TargetsAndQueries) {
  Result r = Run(R"(start
expect exists /Boot/A
expect active /Boot/B false
expect not exists /Boot/C
hide /Boot/A
expect count Counter 1
expect position /Boot 0 0 0
expect near /Boot /Boot/A 0.001
expect scene splash
expect timescale 1
expect field Counter.seen between 0 2
override Counter.label forced
load splash
expect field Counter.label forced
print Counter.seen
)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("2\nok ", 0), 0u) << r.out;
}

}  // namespace
