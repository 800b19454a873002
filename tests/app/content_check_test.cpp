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

// The shipped content, with the scenes, templates, catalogues and configuration files copied so a
// case can break one.
class ContentCopy {
 public:
  ContentCopy() {
    for (const auto& e : fs::directory_iterator(SB_CONTENT_DIR)) {
      const auto name = e.path().filename();
      if (name == "scenes" || name == "config" || name == "po" || name == "templates") fs::copy(e.path(), dir_.path() / name, fs::copy_options::recursive);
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

// Each fault of the player's texts, put into the shipped content one at a time.
TEST(ContentCheckTest, EveryTextHasAKeyAndEveryKeyEveryLanguage) {
  struct Case {
    const char* what;
    std::function<void(const ContentCopy&)> breakIt;
    const char* expect;
  };
  const Case cases[] = {
      {"a scene text without its key",
       [](const ContentCopy& c) { c.Edit("scenes/game.json", R"(,
          {"type": "LocalizedText", "key": "paused"})", ""); },
       "/GameCanvas/PausePanel/Window/Title: the text \"Paused\" has no key"},
      {"a template text without its key",
       [](const ContentCopy& c) { c.Edit("templates/world/toll_barrier.json", R"({"type": "LocalizedText", "key": "sign_toll"})", R"({"type": "Image"})"); },
       "template world/toll_barrier: /TollBarrier/Trigger/Terminal/Sign: the text \"Toll\" has no key"},
      {"a briefing line written out instead of named by its key",
       [](const ContentCopy& c) { c.Edit("templates/levels/level1.json", R"("level1_brief_2")", R"("Park it and wash it.")"); },
       "template levels/level1: conversatoin[1]: \"Park it and wash it.\" is no key of the translation table"},
      {"a task message without a key", [](const ContentCopy& c) { c.Edit("templates/levels/level4.json", R"("done_get_to_work")", R"("Go!")"); },
       "template levels/level4: tasks[0].taskSuccessMsg: \"Go!\" is no key"},
      {"a scene text that says other than its key's English",
       [](const ContentCopy& c) { c.Edit("scenes/game.json", R"("text": "Paused")", R"("text": "Pause")"); },
       "reads \"Pause\" but its key \"paused\" reads \"Paused\" in English"},
      {"a key one language lacks",
       [](const ContentCopy& c) {
         c.Edit("po/de.po", "msgctxt \"paused\"\nmsgid \"Paused\"\nmsgstr \"Pause\"\n", "");
       },
       "\"paused\" is missing in German (de.po)"},
      {"a translation that drops a placeholder",
       [](const ContentCopy& c) { c.Edit("po/fr.po", "msgstr \"Pièces gagnées : {amount}\"", "msgstr \"Pièces gagnées\""); },
       "the French text of \"result_coins_reward\" drops {amount} (fr.po)"},
      {"a translation that adds a placeholder",
       [](const ContentCopy& c) { c.Edit("po/es.po", "msgstr \"Comprar: {price}\"", "msgstr \"Comprar {coins}: {price}\""); },
       "the Spanish text of \"showroom_buy_price\" adds {coins} (es.po)"},
      {"a key twice in one catalogue",
       [](const ContentCopy& c) {
         c.Edit("po/it.po", "msgctxt \"paused\"", "msgctxt \"paused\"\nmsgid \"Paused again\"\nmsgstr \"Pausa\"\n\nmsgctxt \"paused\"");
       },
       "the key \"paused\" is in the table twice"},
      {"a translation left fuzzy",
       [](const ContentCopy& c) { c.Edit("po/it.po", "msgctxt \"resume\"", "#, fuzzy\nmsgctxt \"resume\""); },
       "\"resume\" has no Italian text (it.po)"},
      {"a translation of an older English text",
       [](const ContentCopy& c) { c.Edit("po/fr.po", "msgid \"Resume\"", "msgid \"Go on\""); },
       "the French text of \"resume\" translates \"Go on\", not the English \"Resume\""},
      {"a template that lags behind the texts",
       [](const ContentCopy& c) { c.Edit("po/servicebay.pot", "msgid \"Resume\"", "msgid \"Go on\""); },
       "servicebay.pot: out of date with the game's texts"},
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
