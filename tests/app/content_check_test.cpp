// --check-content reads every file the game loads: every scene (not only the build list) and
// every configuration file, with the game's own content rules.
#include "app/content_check.h"
#include "platform/engine/content_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "common/content_dir.h"

namespace fs = std::filesystem;

namespace {

// The shipped content, with the scenes, templates, models and configuration files copied so a
// case can break one.
class ContentCopy {
 public:
  ContentCopy() {
    for (const auto& e : fs::directory_iterator(SB_CONTENT_DIR)) {
      const auto name = e.path().filename();
      if (name == "scenes" || name == "config" || name == "templates" || name == "models")
        fs::copy(e.path(), dir_.path() / name, fs::copy_options::recursive);
      else fs::create_directory_symlink(e.path(), dir_.path() / name);
    }
  }
  const fs::path& path() const { return dir_.path(); }
  void Write(const std::string& rel, const std::string& text) const { dir_.Write(rel, text); }
  // Replaces the first `from` in a copied file.
  void Edit(const std::string& rel, const std::string& from, const std::string& to) const {
    std::ifstream in(path() / rel);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    dir_.Write(rel, text);
  }

 private:
  testing_support::TempDir dir_;
};

TEST(ContentCheckTest, ShippedContentIsClean) {
  std::stringstream out;
  EXPECT_EQ(app::CheckContent(SB_CONTENT_DIR, out), 0) << out.str();
}

TEST(ContentCheckTest, EveryFileTheGameLoadsIsChecked) {
  struct Case {
    const char* what;
    std::function<void(const ContentCopy&)> breakIt;
    const char* expect;
  };
  const Case cases[] = {
      {"a scene outside the build list",
       [](const ContentCopy& c) {
         c.Write("scenes/test_track.json", R"({"objects":[{"name":"X","components":[{"type":"NoSuchThing"}]}]})");
       },
       "unknown component type \"NoSuchThing\""},
      {"the ad configuration", [](const ContentCopy& c) { c.Write("config/ads.json", R"({"othernet": {}})"); },
       "othernet: unknown network"},
      {"the remote settings defaults", [](const ContentCopy& c) { c.Write("config/remote-settings.json", "[1, 2]"); },
       "remote-settings.json"},
      {"a number beyond a double in configuration",
       [](const ContentCopy& c) { c.Write("config/remote-settings.json", R"({"AdPriority0": 1e400})"); },
       "not valid JSON"},
      {"a stray configuration file", [](const ContentCopy& c) { c.Write("config/extra.json", "{}"); },
       "no part of the game reads this file"},
      {"energy that refills in no time",
       [](const ContentCopy& c) { c.Edit("scenes/home.json", R"("refillTime": 600)", R"("refillTime": 0)"); },
       "EnergyRefill.refillTime is 0"},
      // Models: the file a template names, the nodes its parts and references name, and every
      // model file on its own.
      {"a template naming a model that is not there",
       [](const ContentCopy& c) { c.Write("templates/fixture/a.json", R"({"name": "A", "model": "fixture/none"})"); },
       "no models/fixture/none.glb"},
      {"a part naming a node the model lacks",
       [](const ContentCopy& c) { c.Write("templates/fixture/b.json", R"({"name": "B", "model": "people/walker", "parts": {"Tail": {}}})"); },
       "the model \"people/walker\" has no node \"Tail\""},
      {"a reference to a node the model lacks",
       [](const ContentCopy& c) {
         c.Write("templates/fixture/c.json",
                 R"({"name": "C", "model": "people/walker", "components": [{"type": "LimbRig", "armR": {"ref": "ArmX"}}]})");
       },
       "the reference \"ArmX\" names nothing"},
      {"a shipped model gone", [](const ContentCopy& c) { fs::remove(c.path() / "models/vehicles/van3.glb"); },
       "no models/vehicles/van3.glb"},
      {"a model no template names that cannot be read", [](const ContentCopy& c) { c.Write("models/fixture/junk.glb", "junk"); },
       "model \"fixture/junk\": not a readable glTF binary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentCopy content;
    c.breakIt(content);
    std::stringstream out;
    EXPECT_GT(app::CheckContent(content.path(), out), 0);
    EXPECT_NE(out.str().find(c.expect), std::string::npos) << out.str();
  }
}

}  // namespace
