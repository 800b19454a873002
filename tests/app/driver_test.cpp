/*
 * Runs small scripts through app::Driver and checks the exit status and messages it gives back: 0
 * when the script passed, 1 when an expectation or a press failed, 2 when a command could not be
 * carried out. The fixture registers two components and writes three scenes; each Run then builds
 * a new driver over the same content and data folders, so saved prefs outlast a driver within one
 * test. Counter shows in its numbers how often it was created or pressed, and AdShower puts an ad
 * card over the scene. The script parser is also tested alone, without a driver.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/driver.h"
#include "common/content_dir.h"
#include "platform/pointer/overlay_layout.h"
#include "platform/sdk/ads_hub.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/services/prefs_store.h"

using namespace platform;

namespace {

// Counts creations for the whole process run, as the game's own statics do.
struct Counter final : Component {
  // A relaunch puts this back to 0, while loading a scene does not: the relaunch script reads 1,
  // then 2 after a load, then 1 again after quit and start.
  static inline ProcessStatic<int> created{0};
  int seen = 0;
  std::string label = "x";
  std::vector<int> list;
  Ref<SceneObject> other;
  // Scripts and scene files reach members by these strings: "Counter.seen" in a command finds the
  // field, and the button in the splash scene names "Bump".
  static void Describe(TypeInfo<Counter>& t) {
    t.field("seen", &Counter::seen)
        .field("label", &Counter::label)
        .field("list", &Counter::list)
        .field("other", &Counter::other)
        .method("Add", &Counter::Add)
        .method("Bump", &Counter::Bump);
  }
  void Add(int n) { seen += n; }
  // Adds 100 so that a press cannot be mistaken for another creation: the first Counter goes from
  // 1 to 101.
  void Bump() { seen += 100; }
  // Increments before reading, so seen is this instance's creation number, counted from 1.
  void OnCreate() override { seen = ++created.get(); }
};

// Loads an interstitial at creation and shows it when asked, as the game's ad code does.
struct AdShower final : Component {
  std::unique_ptr<sdk::InterstitialAd> ad;
  static void Describe(TypeInfo<AdShower>& t) { t.method("ShowAd", &AdShower::ShowAd); }
  // The load is requested while the scene is being created, during start. Scripts that need an ad
  // therefore set the network's readiness ahead of start.
  void OnCreate() override {
    ad = std::make_unique<sdk::InterstitialAd>("unit");
    ad->LoadAd(sdk::AdRequest::Builder().Build());
  }
  // Needs OnCreate to have run, since that is where the ad is made.
  void ShowAd() { ad->Show(); }
};

// The two streams stay apart because a passing script is looked up in out and a failing one in
// err.
struct Result {
  int status;
  std::string out, err;
};

// gtest makes a new fixture for each test, so the two folders are new each time and are shared by
// the Run calls inside that test.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<Counter>("Counter");
    TypeRegistry::Register<AdShower>("AdShower");
    // Cover comes after Play, starts inactive and is larger at the same position (400 x 200
    // against 300 x 120), so showing it covers the whole button. B is inactive but still exists,
    // which the target tests rely on.
    content.Write("scenes/splash.json", R"({"objects":[{"name":"Boot","components":[{"type":"Counter"}],
      "children":[{"name":"A"},{"name":"B","active":false}]},
      {"name":"Ads","components":[{"type":"AdShower"}]},
      {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Play","ui":{"pos":[0,0],"size":[300,120]},"components":[{"type":"Image"},
          {"type":"Button","onClick":[{"target":"/Boot","component":"Counter","method":"Bump"}]}]},
        {"name":"Cover","active":false,"ui":{"pos":[0,0],"size":[400,200]},"components":[{"type":"Image"}]}]}]})");
    content.Write("scenes/home.json", R"({"objects":[{"name":"Menu"}]})");
    content.Write("scenes/game.json", R"({"objects":[]})");
  }
  // The driver is local, so it is destroyed before the caller sees the result, and a test can then
  // open the store in the data folder itself.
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
      {"start\nexpect exists /Boot/#1\nexpect missing /Boot/#2\nexpect active_missing\n", 2,
       "line 4: unknown condition"},
      {"start\nuntil field Counter.seen 3 within 0.5\n", 1, "expected 3 within 0.5 s, got 1"},
      {"start\nstart\n", 2, "line 2: start: the game is already running"},
      {"quit\nframes 1\n", 2, "line 2: the game is not running"},
      {"start\nexpect not not exists /Boot/A\nexpect not not not exists /Boot/A\n", 1,
       "FAIL line 3: expect not not not exists /Boot/A: expected not not not "},
      {"start\nload 99999999999999999999999\n", 2, "line 2: scene 99999999999999999999999 could not be loaded"},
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
  // The override is set before the reload and has to reach the newly created Counter, whose own
  // label would be "x". A child with no position of its own sits at its parent's, hence the near
  // check on /Boot/A.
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
  // rfind at position 0 matches the start of the output alone. The printed value is 2 because
  // splash was loaded twice, once by start and once by load.
  EXPECT_EQ(r.out.rfind("2\nok ", 0), 0u) << r.out;
}

// Lines and words as the driver reads them, before anything runs.
TEST(ScriptParse, WordsQuotesAndComments) {
  struct Case {
    const char* line;
    std::vector<app::Word> words;
    // Null means that the kept text is the whole line unchanged.
    const char* text;
  };
  // The quoted flag keeps the string "null" apart from the value null, and an empty pair of quotes
  // still makes a word. A # opens a comment at the start of a word, but not within quotes or in
  // the middle of a#b.
  const Case cases[] = {
      {R"(set A.b "say \"hi\" \\ ok")", {{"set", false}, {"A.b", false}, {"say \"hi\" \\ ok", true}}, nullptr},
      {R"(expect text /X "# not a comment" # a comment)",
       {{"expect", false}, {"text", false}, {"/X", false}, {"# not a comment", true}},
       R"(expect text /X "# not a comment")"},
      {"key a#b down", {{"key", false}, {"a#b", false}, {"down", false}}, nullptr},
      {R"(set A.b "null")", {{"set", false}, {"A.b", false}, {"null", true}}, nullptr},
      {R"(set A.b "")", {{"set", false}, {"A.b", false}, {"", true}}, nullptr},
  };
  for (const Case& c : cases) {
    auto lines = app::ParseScript(c.line);
    ASSERT_EQ(lines.size(), 1u) << c.line;
    // Stops the test on a mismatch, because the loop below indexes the parsed words by the
    // expected count.
    ASSERT_EQ(lines[0].words.size(), c.words.size()) << c.line;
    for (size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(lines[0].words[i].text, c.words[i].text) << c.line;
      EXPECT_EQ(lines[0].words[i].quoted, c.words[i].quoted) << c.line;
    }
    EXPECT_EQ(lines[0].text, c.text ? c.text : c.line);
  }
  EXPECT_TRUE(app::ParseScript("  # only a comment\n\n").empty());
}

// Every line is checked before the first one runs: a bad line anywhere stops the script with
// status 2 and its reason, and the game never starts (so the store never sees line 1).
TEST_F(DriverTest, ScriptsThatCannotRunAreRefusedBeforeAnythingRuns) {
  // Nested deep enough to overflow the stack of whatever walks it, were it accepted.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string line;
    const char* message;
  };
  // The range cases sit past the limits of their types: 3000000000 is above 2147483647, the
  // largest 32-bit int, 1e39 is above the float maximum of about 3.4e38, and 1e999 is above the
  // double maximum of about 1.8e308. At 60 frames a second, 40000000 seconds would be 2400000000
  // frames, also more than a 32-bit int holds. A condition is checked through its nots, so an
  // unknown name behind them is still reported.
  const Case cases[] = {
      {"frames 1.5", "frames: N must be a whole number of 0 or more, got \"1.5\""},
      {"frames -1", "frames: N must be a whole number of 0 or more, got \"-1\""},
      {"frames 99999999999", "frames: N is out of range"},
      {"frames", "frames: takes 1 argument, got 0 (usage: frames N)"},
      {"frames 1 2", "frames: takes 1 argument, got 2"},
      {"seconds nan", "seconds: T must be a finite number of 0 or more, got \"nan\""},
      {"seconds inf", "seconds: T must be a finite number of 0 or more"},
      {"seconds -1", "seconds: T must be a finite number of 0 or more"},
      {"seconds 1e999", "seconds: T is out of range"},
      // Finite, but more frames than any count holds.
      {"seconds 1e300", "seconds: T is out of range"},
      {"seconds 40000000", "seconds: T is out of range"},
      {"until exists /Boot within 1e300", "until: within is out of range"},
      {"set Counter.list " + deep, "nested more than 128 levels deep"},
      {"expect field Counter.list " + deep, "nested more than 128 levels deep"},
      {"call Counter.Add " + deep, "nested more than 128 levels deep"},
      // Pictures are written inside the data folder only, as PNG files.
      {"screenshot ../x.png", "screenshot: the file must be a relative name inside the data folder, got \"../x.png\""},
      {"screenshot shots/../../x.png", "the file must be a relative name inside the data folder"},
      {"screenshot /tmp/x.png", "the file must be a relative name inside the data folder"},
      {"screenshot \"\"", "the file must be a relative name inside the data folder"},
      {"screenshot x", "screenshot: the file must be a .png name, got \"x\""},
      {"screenshot x.jpg", "the file must be a .png name"},
      {"screenshot shots/.png", "the file must be a .png name"},
      {"expect field Counter.list[x] 1", "an index must be a whole number of 0 or more, got \"x\""},
      {"expect field Counter.list[-1] 1", "an index must be a whole number of 0 or more, got \"-1\""},
      {"expect field Counter.list[1 1", "needs a closing"},
      {"show @Counter.other/#two", "a child index must be a whole number"},
      {"set Counter.list [1,", "the value [1, is not valid JSON"},
      {"prefs set Level int 2.5", "prefs: an int value must be a whole number"},
      {"prefs set Level int 3000000000", "prefs: an int value is out of range"},
      {"prefs set Level float 1e39", "prefs: a float value is out of range"},
      {"prefs set Level double 1", "\"double\" is not one of int"},
      {"key W sideways", "key: \"sideways\" is not one of down|up (usage: key <name> down|up)"},
      {"pointer 1 2 press", "\"press\" is not one of down|move|up"},
      {"ads admob banner maybe", "ads: \"maybe\" is not one of ready|empty"},
      {"ads admob outcome lost", "\"lost\" is not one of finished|skipped|failed"},
      {"clock set tomorrow", "clock: expected YYYY-MM-DDTHH:MM:SS"},
      {"fly away", "unknown command \"fly\""},
      {"expect flies", "unknown condition \"flies\""},
      {"expect not flies", "unknown condition \"flies\""},
      {"expect not not flies high", "unknown condition \"flies\""},
      {"expect not", "not: takes at least 1 argument, got 0 (usage: not <condition>)"},
      {"expect not not not", "not: takes at least 1 argument, got 0"},
      {"until not not flies within 2", "unknown condition \"flies\""},
      {"until flies within 2", "unknown condition \"flies\""},
      {"until exists /Boot within soon", "until: within must be a finite number of 0 or more"},
      {"print flies", "unknown condition \"flies\""},
      {"expect text /Boot", "text: takes 2 arguments, got 1"},
      {"expect active /Boot maybe", "active: \"maybe\" is not one of true|false"},
      {"expect not toasts -2", "toasts: n must be a whole number of 0 or more"},
      {"expect event Shop coins", "event: a parameter is key=value, got \"coins\""},
      {"expect exists Boot", "a target starts with / or @"},
      {"call Counter", "expected Type.Name"},
      {"autoplay 3 job2", "autoplay: \"job2\" is not one of 1|2"},
      {"autoplay -1", "autoplay: level must be a whole number of 0 or more"},
  };
  for (const Case& c : cases) {
    // The nested values make lines of over 200,000 characters, so failure messages show the first
    // 60.
    const std::string shown = c.line.substr(0, 60);
    Result r = Run("prefs set Ran int 1\nstart\n" + c.line + "\nframes 1\n");
    EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("line 3: ", 0), 0u) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    // The data folder is shared by these cases, so a value written by one would also show up in
    // those after it. The store is closed again before the next Run uses the same file.
    PrefsStore store;
    store.Open(data.path() / "prefs.db");
    EXPECT_FALSE(store.TypeOf("Ran")) << shown << ": line 1 ran";
    store.Close();
  }
}

TEST_F(DriverTest, NumbersAndValuesThatFitRun) {
  // The fifteenth line ends the script with status 2, not 1: its index is well formed and passes
  // the check made before the run, but the list turns out to hold 2 values. Getting that far shows
  // that the earlier lines passed, among them frames 0, a count with a plus sign, and within 0,
  // which is met at once because seen is already 1. Bare null matches the empty reference, and the
  // string "null" does not.
  Result r = Run(R"(start
frames 0
seconds 0
frames +2
set Counter.list [4,5]
expect field Counter.list[1] 5
expect field Counter.list [4,5]
set Counter.label "say \"hi\" # here"
expect field Counter.label "say \"hi\" # here"
expect field Counter.other null
expect not field Counter.other "null"
prefs set Level int -3
expect prefs Level -3
until field Counter.seen 1 within 0
expect field Counter.list[2] 5
)");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("line 15: field path Counter.list[2]: index 2 is past the end of a list of 2"),
            std::string::npos)
      << r.err;
}

// Scripted presses take the player's path: what covers a button takes the press instead.
TEST_F(DriverTest, ClicksPressWhereThePlayerWouldAndAShownAdCoversTheGame) {
  // Where the close button of a shown card sits on the game's screen.
  Vec2 close;
  {
    // This hub is made current before the ad is created, and ForceReady comes ahead of LoadAd. The
    // load and the show are each followed by one tick before the layout is read.
    sdk::AdsHub hub(sdk::AdsConfig{}, 1);
    sdk::AdsHub::SetCurrent(&hub);
    hub.ForceReady(sdk::Network::AdMob, sdk::Format::Interstitial);
    sdk::InterstitialAd ad("unit");
    ad.LoadAd(sdk::AdRequest::Builder().Build());
    hub.Tick(1.f / 60);
    ad.Show();
    hub.Tick(1.f / 60);
    Device device;
    close = LayoutOverlays({float(device.screenSize().width), float(device.screenSize().height)}, &hub)
                .closeButton.center();
    // Cleared while the hub still exists: it is destroyed at the end of this block, and the
    // current pointer would otherwise dangle when the scripts run.
    sdk::AdsHub::SetCurrent(nullptr);
  }
  std::string showAd =
      "ads admob interstitial ready\nstart\nframes 3\ncall AdShower.ShowAd\nframes 1\nexpect shown admob interstitial "
      "1\n";
  // Down and up at the same point make one press on the close button; two frames then run before
  // the case goes on.
  std::string pressClose = "pointer " + std::to_string(close.x) + " " + std::to_string(close.y) + " down\npointer " +
                           std::to_string(close.x) + " " + std::to_string(close.y) + " up\nframes 2\n";
  struct Case {
    std::string script;
    int status;
    const char* message;
  };
  // One press adds 100 to the first creation's 1, giving 101. The case that closes the ad has 6
  // commands to show it, 3 to press the close button and 3 to check the result, 12 in all. tap
  // names a method and presses the button wired to it, so the ad card stops it just as it stops
  // click. Hiding /Canvas makes Play inactive through its parent.
  const Case cases[] = {
      {"start\nclick /Canvas/Play\nexpect field Counter.seen 101\n", 0, "ok 3 commands"},
      {"start\ntap Counter.Bump\nexpect field Counter.seen 101\n", 0, "ok 3 commands"},
      {showAd + "click /Canvas/Play\n", 1,
       "FAIL line 7: click /Canvas/Play: expected a press on /Canvas/Play, got the ad card"},
      {showAd + "tap Counter.Bump\n", 1, "expected a press on /Canvas/Play, got the ad card"},
      {showAd + pressClose +
           "expect not shown admob interstitial 2\nclick /Canvas/Play\nexpect field Counter.seen 101\n",
       0, "ok 12 commands"},
      {"start\nshow /Canvas/Cover\nclick /Canvas/Play\n", 1,
       "expected a press on /Canvas/Play, got /Canvas/Cover at (640, 360), which takes no presses"},
      {"start\nhide /Canvas\nclick /Canvas/Play\n", 1,
       "expected a press on /Canvas/Play, got /Canvas/Play is not active"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.script);
    EXPECT_EQ(r.status, c.status) << c.script << r.err;
    EXPECT_NE((r.status == 0 ? r.out : r.err).find(c.message), std::string::npos) << c.script << "\n" << r.err << r.out;
  }
}

// What one script sets on the ad networks is that script's: the next driver starts from the
// configuration, with its own seed.
TEST_F(DriverTest, EachScriptHasItsOwnAdNetworks) {
  // The second script leaves out the readiness command and must count 0 shown ads; readiness or a
  // count carried over from the first would break that.
  const char* show = "start\nframes 3\ncall AdShower.ShowAd\nframes 1\n";
  Result first = Run(std::string("ads admob interstitial ready\n") + show + "expect shown admob interstitial 1\n");
  EXPECT_EQ(first.status, 0) << first.err;
  Result second = Run(std::string(show) + "expect shown admob interstitial 0\n");
  EXPECT_EQ(second.status, 0) << second.err;
}

}  // namespace
