// Hostile scene data: every input gets one clear error naming its file, never a crash, a hang,
// a wrapped number or an echo the size of the input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <functional>

#include "common/content_dir.h"
#include "platform/engine/codecs.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_builder.h"

using namespace platform;

namespace {

SB_ENUM(Gear, Low, High)

struct Gauge final : Component {
  // There is one field for each kind of conversion with its own limit: a 32-bit integer, a byte, a
  // float, an enum and a list. The cases below aim at each in turn.
  int count = 0;
  uint8_t small = 0;
  float level = 0;
  Gear gear = Gear::Low;
  std::vector<int> marks;

  // These strings are the keys the JSON below and FindMethod look up. Rename one here alone and
  // the scenes stop at an unknown field instead of the limit they are meant to reach.
  static void Describe(TypeInfo<Gauge>& t) {
    t.field("count", &Gauge::count).field("small", &Gauge::small).field("level", &Gauge::level);
    t.field("gear", &Gauge::gear).field("marks", &Gauge::marks);
    t.method("Add", &Gauge::Add).method("Put", &Gauge::Put);
  }
  void Add(int n) { count += n; }
  // Having two parameters is what makes callers pass a list of arguments. Any name but "count" is
  // ignored without a sign, so a refused call has to show as an exception.
  void Put(const std::string& what, int n) {
    if (what == "count") count = n;
  }
};

// Builds the text with loops, so the depth costs the test no stack. Nested(1) gives
// {"name":"N","children":[{}]}. Each step adds an object and an array, so 30000 steps make about
// 60000 JSON levels, far past the 128 the error speaks of.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name":"N","children":[)";
  s += "{}";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

std::string Scene(const std::string& objects) { return R"({"objects":[)" + objects + "]}"; }

// The value is pasted in as raw JSON, so 1e400 arrives as a number token, and a caller who wants a
// string must bring the quotes.
std::string WithCount(const std::string& value) {
  return Scene(R"({"name":"X","components":[{"type":"Gauge","count":)" + value + "}]}");
}

class LoaderLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type has to be registered before a scene names "Gauge", or the load would fail for that
    // reason instead.
    TypeRegistry::Register<Gauge>("Gauge");
    Log::Clear();
  }
  // The error lines of loading scene "bad"; the load itself must fail.
  std::vector<std::string> LoadErrors(const std::function<void(testing_support::TempDir&)>& write) {
    // Declared before the engine, so it is destroyed after it and the content folder outlasts the
    // engine reading it.
    testing_support::TempDir dir;
    write(dir);
    // Cleared after the files are written but before the engine exists, so errors logged while it
    // is built are collected too.
    Log::Clear();
    Engine e({dir.path()});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a list.
    EXPECT_FALSE(e.LoadSceneNow("bad"));
    // A refused scene must leave nothing half built behind.
    EXPECT_TRUE(e.roots().empty());
    std::vector<std::string> out;
    for (const auto& l : Log::Lines())
      if (l.level >= LogLevel::Error) out.push_back(l.text);
    return out;
  }
};

TEST_F(LoaderLimitsTest, HostileScenesFailWithOneClearBoundedError) {
  struct Case {
    const char* what;
    // A function rather than a text, because some cases need several files, a folder, a FIFO or a
    // link.
    std::function<void(testing_support::TempDir&)> write;
    std::string expect;
  };
  // The text is captured by value, since the returned function is stored in the table and runs
  // after this call has ended.
  const auto scene = [](std::string text) {
    return [text](testing_support::TempDir& d) { d.Write("scenes/bad.json", text); };
  };
  // Big enough to show up in any echo, yet below the 9 MiB used for the size cap case, so these
  // inputs get as far as being parsed.
  const std::string huge(5'000'000, 'A');
  const Case cases[] = {
      {"number beyond a double", scene(WithCount("1e400")), "not valid JSON"},
      {"integer past 32 bits", scene(WithCount("3000000000")),
       "X: field 'count': expected an integer from -2147483648 to 2147483647, got 3000000000"},
      {"integer below 32 bits", scene(WithCount("-2147483649")), "got -2147483649"},
      {"integral float past 32 bits", scene(WithCount("1e10")), "field 'count': expected an integer from"},
      {"past 64 bits", scene(WithCount("18446744073709551616")), "field 'count': expected an integer from"},
      {"byte field", scene(Scene(R"({"name":"X","components":[{"type":"Gauge","small":256}]})")),
       "field 'small': expected an integer from 0 to 255, got 256"},
      {"list element", scene(Scene(R"({"name":"X","components":[{"type":"Gauge","marks":[1,4294967296]}]})")),
       "field 'marks[1]': expected an integer from"},
      {"enum number", scene(Scene(R"({"name":"X","components":[{"type":"Gauge","gear":4294967296}]})")),
       "field 'gear': expected an integer from"},
      {"float past a float", scene(Scene(R"({"name":"X","components":[{"type":"Gauge","level":1e300}]})")),
       "field 'level': the number 1e+300 is too large for a float"},
      {"layer", scene(Scene(R"({"name":"X","layer":1e12})")), "X: field 'layer': expected an integer from"},
      {"30,000 objects deep", scene(Scene(Nested(30000))), "nested more than 128 levels deep"},
      {"templates deeper than the object limit",
       [](testing_support::TempDir& d) {
         // t0 to t79 each hold the next template and t80 ends the chain, which nests 81 objects.
         // Every file is shallow by itself, so only a limit on built objects, not one on JSON
         // depth, can stop this.
         for (int i = 0; i < 80; ++i)
           d.Write("templates/chain/t" + std::to_string(i) + ".json",
                   R"({"name":"T","children":[{"instance":"chain/t)" + std::to_string(i + 1) + R"("}]})");
         d.Write("templates/chain/t80.json", R"({"name":"End"})");
         d.Write("scenes/bad.json", Scene(R"({"instance":"chain/t0"})"));
       },
       "objects nested more than 64 deep"},
      {"templates that fan out",
       [](testing_support::TempDir& d) {
         std::string ten;
         // Each of the eight levels holds ten instances of the next, so nine small files ask for
         // 10^8 leaves. Neither file size nor depth gives that away; only counting the objects
         // built does.
         for (int level = 0; level < 8; ++level) {
           ten.clear();
           for (int k = 0; k < 10; ++k)
             ten += std::string(k ? "," : "") + R"({"instance":"fan/f)" + std::to_string(level + 1) + R"("})";
           d.Write("templates/fan/f" + std::to_string(level) + ".json", R"({"name":"F","children":[)" + ten + "]}");
         }
         d.Write("templates/fan/f8.json", R"({"name":"Leaf"})");
         d.Write("scenes/bad.json", Scene(R"({"instance":"fan/f0"})"));
       },
       "more than 50000 objects in one build"},
      {"5 MB unknown type", scene(Scene(R"({"name":"X","components":[{"type":")" + huge + R"("}]})")),
       "unknown component type \"AAAA"},
      {"5 MB unknown field", scene(Scene(R"({"name":"X","components":[{"type":"Gauge",")" + huge + R"(":1}]})")),
       "(5000000 bytes)"},
      {"5 MB string as a number", scene(WithCount("\"" + huge + "\"")), "expected an integer, got \"AAAA"},
      {"file past the size cap", scene(std::string(9u << 20, ' ')), "a content file holds at most"},
      {"a folder",
       [](testing_support::TempDir& d) { std::filesystem::create_directories(d.path() / "scenes/bad.json"); },
       "not a regular file"},
      {"a FIFO",
       [](testing_support::TempDir& d) {
         std::filesystem::create_directories(d.path() / "scenes");
         // Opening a FIFO for reading normally waits for a writer, and none comes here, so the
         // kind of file has to be checked before it is opened. A failed ASSERT leaves only this
         // lambda; the load still runs.
         ASSERT_EQ(mkfifo((d.path() / "scenes/bad.json").c_str(), 0600), 0);
       },
       "not a regular file"},
      {"/dev/zero",
       [](testing_support::TempDir& d) {
         std::filesystem::create_directories(d.path() / "scenes");
         // /dev/zero never reaches an end, so a loader that reads until end of file would not
         // return.
         std::filesystem::create_symlink("/dev/zero", d.path() / "scenes/bad.json");
       },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto errors = LoadErrors(c.write);
    // Must be an ASSERT: errors.front() below is undefined on an empty list.
    ASSERT_FALSE(errors.empty());
    // Kept as two flags because the expected text and the file name may stand in different error
    // lines.
    bool found = false, namesFile = false;
    for (const auto& e : errors) {
      found = found || e.find(c.expect) != std::string::npos;
      namesFile = namesFile || e.find("bad.json") != std::string::npos;
      // Bounds every line, not just the matching one. The failure message is cut as well, so a
      // broken limit does not print megabytes.
      EXPECT_LT(e.size(), 1500u) << e.substr(0, 200);
    }
    EXPECT_TRUE(found) << errors.front().substr(0, 300);
    EXPECT_TRUE(namesFile) << errors.front().substr(0, 300);
    // A fan-out stops at its first error, not one per object built.
    EXPECT_LT(errors.size(), 10u);
  }
}

TEST_F(LoaderLimitsTest, IntegerBoundsAndIntegralFloatsStillLoad) {
  testing_support::TempDir dir;
  // The outermost accepted values: both ends of a 32-bit integer and the top of a byte. 3.0 and
  // 1e9 are written as floats but are whole and in range, so they must load into integers.
  dir.Write("scenes/ok.json", Scene(R"({"name":"Lo","components":[{"type":"Gauge","count":-2147483648,"small":255}]},
    {"name":"Hi","components":[{"type":"Gauge","count":2147483647}]},
    {"name":"F","components":[{"type":"Gauge","count":3.0,"marks":[1e9]}]})"));
  Engine e({dir.path()});
  ASSERT_TRUE(e.LoadSceneNow("ok"));
  EXPECT_EQ(e.FindPath("/Lo")->GetComponent<Gauge>()->count, INT_MIN);
  EXPECT_EQ(e.FindPath("/Lo")->GetComponent<Gauge>()->small, 255);
  EXPECT_EQ(e.FindPath("/Hi")->GetComponent<Gauge>()->count, INT_MAX);
  EXPECT_EQ(e.FindPath("/F")->GetComponent<Gauge>()->count, 3);
  EXPECT_EQ(e.FindPath("/F")->GetComponent<Gauge>()->marks, std::vector<int>{1000000000});
}

TEST_F(LoaderLimitsTest, ChildNumbersNeverWrapAround) {
  testing_support::TempDir dir;
  Engine e({dir.path()});
  SceneObject* root = e.CreateObject("Root");
  SceneObject* first = e.CreateObject("First", &root->transform());
  // Children count from 0, so #1 is already past the only child. An empty number, a negative one
  // and one past 64 bits must all find nothing.
  EXPECT_EQ(FindRelative({root}, nullptr, "/Root/#0"), first);
  // 2^64 would wrap to 0 in a 64-bit count.
  for (const char* path : {"/Root/#1", "/Root/#18446744073709551616", "/Root/#", "/Root/#-1", "/#99999999999999999999"})
    EXPECT_EQ(FindRelative({root}, nullptr, path), nullptr) << path;
}

TEST_F(LoaderLimitsTest, MethodArgumentsAreRangeCheckedAndTwoArgumentsComeAsAList) {
  testing_support::TempDir dir;
  Engine e({dir.path()});
  Gauge* g = e.CreateObject("G")->AddComponent<Gauge>();
  const MethodDesc* add = g->type()->FindMethod("Add");
  const MethodDesc* put = g->type()->FindMethod("Put");
  ASSERT_TRUE(add && put);
  // In turn: a whole double past INT_MAX, the same number as text, one below INT_MIN, text that is
  // no number, and a fraction.
  for (const Json& bad : {Json(3e9), Json("3000000000"), Json(-2147483649LL), Json("nan"), Json(1.5)}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_THROW(add->call(g, bad), LoadError);
  }
  // Still 0, so none of the refused calls got as far as Add.
  EXPECT_EQ(g->count, 0);
  // Adding INT_MAX does not overflow only because count is 0 here.
  add->call(g, Json(INT_MAX));
  EXPECT_EQ(g->count, INT_MAX);
  put->call(g, Json::array({"count", 5}));
  EXPECT_EQ(g->count, 5);
  // This is a JSON string whose text is a list, not a list itself; it has to be unpacked into the
  // two arguments as well.
  put->call(g, Json(R"(["count", 6])"));
  EXPECT_EQ(g->count, 6);
  // A lone value, one argument too few, one too many, and a second argument out of range.
  for (const Json& bad :
       {Json("count"), Json::array({"count"}), Json::array({"count", 1, 2}), Json::array({"count", 1e12})}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_THROW(put->call(g, bad), LoadError);
  }
  EXPECT_EQ(g->count, 6);
}

TEST_F(LoaderLimitsTest, AMissingReferenceNamesItsTypeAsContentDoes) {
  Ref<Gauge> none;
  try {
    none->Add(1);
    // FAIL returns from the test instead of throwing, so the catch below does not swallow it.
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("the Gauge it names"), std::string::npos) << e.what();
  }
}

TEST(Codecs, PackedBoolListsGiveNoElementAddress) {
  // vector<bool> elements are bits: an address would point into a temporary.
  std::vector<bool> bits = {true, false};
  const Codec* c = CodecOf<std::vector<bool>>();
  EXPECT_EQ(c->Size(&bits), 2u);
  EXPECT_EQ(c->At(&bits, 0), nullptr);
  EXPECT_EQ(c->Save(&bits), Json::parse("[true,false]"));
  // These values are exact in binary, so widening float to double leaves them equal to the parsed
  // JSON.
  const Color color{0.25f, 0.5f, 0.75f, 1};
  EXPECT_EQ(CodecOf<Color>()->Save(&color), Json::parse("[0.25,0.5,0.75,1.0]"));
}

TEST(EchoText, CutsLongTextOnACharacterBoundaryAndNamesItsSize) {
  EXPECT_EQ(EchoText("short"), "short");
  // The two-byte letter takes bytes 80 and 81, so a cut after 80 bytes would split it and the text
  // must end after the 79 letters. The size named is that of the whole: 79 + 2 + 100 = 181.
  const std::string accents = std::string(79, 'a') + "\xc3\xa9" + std::string(100, 'b');
  EXPECT_EQ(EchoText(accents), std::string(79, 'a') + "... (181 bytes)");
  // Cut inside a long run of accented letters, and with bytes that are not UTF-8 at all.
  std::string accented;
  for (int i = 0; i < 100; ++i) accented += "\xc3\xa9";
  EXPECT_NO_THROW(EchoJson(Json(accented)));
  EXPECT_NO_THROW(EchoJson(Json::object({{accented, std::string("\xff\xfe")}})));
  // However deep or wide, a JSON value echoes in bounded space.
  Json deep = Json::array();
  // Each pass wraps the last value and adds 1000 bytes, ending 1000 levels deep with about a
  // million bytes of text.
  for (int i = 0; i < 1000; ++i) deep = Json::array({deep, std::string(1000, 'x')});
  EXPECT_LE(EchoJson(deep).size(), 83u);
}

}  // namespace
