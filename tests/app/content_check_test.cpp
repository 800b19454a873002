// --check-content reads every file the game loads: every scene (not only the build list) and
// every configuration file, with the game's own content rules.
#include "app/content_check.h"
#include "platform/engine/content_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <span>
#include <sstream>

#include "common/build_paths.h"
#include "common/content_dir.h"

namespace fs = std::filesystem;

namespace {

// The shipped content, with the scenes, templates, models, catalogues and configuration files copied so a
// case can break one.
class ContentCopy {
 public:
  // `copied`: the entries of the content folder that are copied; the rest are linked.
  explicit ContentCopy(std::set<std::string> copied = {"scenes", "config", "templates", "models", "po"}) {
    for (const auto& e : fs::directory_iterator(SB_CONTENT_DIR)) {
      const auto name = e.path().filename();
      if (copied.count(name.string()))
        fs::copy(e.path(), dir_.path() / name, fs::copy_options::recursive);
      else if (e.is_directory())
        fs::create_directory_symlink(e.path(), dir_.path() / name);
      else
        fs::create_symlink(e.path(), dir_.path() / name);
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

// One fault put into a copy of the shipped content, and what the check must say of it.
struct BreakCase {
  const char* what;
  std::function<void(const ContentCopy&)> breakIt;
  const char* expect;
};

void ExpectEachReported(std::span<const BreakCase> cases) {
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.what);
    ContentCopy content;
    c.breakIt(content);
    std::stringstream out;
    EXPECT_GT(app::CheckContent(content.path(), out), 0);
    EXPECT_NE(out.str().find(c.expect), std::string::npos) << out.str();
  }
}

TEST(ContentCheckTest, ShippedContentIsClean) {
  std::stringstream out;
  EXPECT_EQ(app::CheckContent(SB_CONTENT_DIR, out), 0) << out.str();
}

TEST(ContentCheckTest, EveryFileTheGameLoadsIsChecked) {
  const BreakCase cases[] = {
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
       [](const ContentCopy& c) {
         c.Write("templates/fixture/b.json", R"({"name": "B", "model": "people/walker", "parts": {"Tail": {}}})");
       },
       "the model \"people/walker\" has no node \"Tail\""},
      {"a reference to a node the model lacks",
       [](const ContentCopy& c) {
         c.Write(
             "templates/fixture/c.json",
             R"({"name": "C", "model": "people/walker", "components": [{"type": "LimbRig", "armR": {"ref": "ArmX"}}]})");
       },
       "the reference \"ArmX\" names nothing"},
      {"a shipped model gone", [](const ContentCopy& c) { fs::remove(c.path() / "models/vehicles/van3.glb"); },
       "no models/vehicles/van3.glb"},
      // A reference the station cannot work without, left out of its template.
      {"a required reference left absent",
       [](const ContentCopy& c) {
         c.Edit("templates/stations/drive_through.json", R"("showerAnimator": {
    "ref": "Shower",
    "component": "Animator"
   },)",
                "");
       },
       "WashStoreHandler.showerAnimator is required and absent"},
      {"a model no template names that cannot be read",
       [](const ContentCopy& c) { c.Write("models/fixture/junk.glb", "junk"); },
       "model \"fixture/junk\": not a readable glTF binary"},
  };
  ExpectEachReported(cases);
}

// Each file the game reads from the content folder goes through one reader: a FIFO in its place
// is refused at once instead of blocking the check (and the game) for ever, and a file past the
// cap is refused before it is read.
TEST(ContentCheckTest, FifosAndHugeFilesAreRefusedUnread) {
  const std::string huge(9u << 20, ' ');
  struct Case {
    const char* file;
    bool fifo;
    const char* expect;
  };
  const Case cases[] = {
      {"po/de.po", true, "de.po: not a regular file"},
      {"po/de.po", false, "a translation catalogue holds at most"},
      {"config/remote-settings.json", true, "remote-settings.json: not a regular file"},
      {"config/ads.json", true, "ads.json: not a regular file"},
      {"config/ads.json", false, "holds at most"},
      {"config/roads.json", true, "roads.json: not a regular file"},
      {"config/roads.json", false, "holds at most"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.fifo ? " as a FIFO" : " past the cap"));
    ContentCopy content;
    const fs::path file = content.path() / c.file;
    fs::remove(file);
    if (c.fifo)
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    else
      content.Write(c.file, huge);
    std::stringstream out;
    EXPECT_GT(app::CheckContent(content.path(), out), 0);
    EXPECT_NE(out.str().find(c.expect), std::string::npos) << out.str().substr(0, 2000);
  }
}

// A symlink loop under templates/ once aborted the whole check with an uncaught error; it is one
// template that cannot be read.
TEST(ContentCheckTest, ASymlinkLoopUnderTemplatesIsOneError) {
  ContentCopy content;
  fs::create_symlink("loop.json", content.path() / "templates" / "loop.json");
  fs::create_directory_symlink(".", content.path() / "templates" / "again");
  std::stringstream out;
  EXPECT_EQ(app::CheckContent(content.path(), out), 1) << out.str();
  EXPECT_NE(out.str().find("template \"loop\""), std::string::npos) << out.str();
}

// Each level of the career is built, checked and dropped before the next: a list of 20,000 took
// the check past 800 MB when every level waited for the end of the loop to go.
TEST(ContentCheckTest, ALongLevelListIsCheckedInLittleMemory) {
  ContentCopy content;
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "\"levels/level0\",";
  content.Edit("scenes/game.json", "\"levelsPrefabs\": [", "\"levelsPrefabs\": [" + many);
  const std::string dir = content.path().string();
  const pid_t pid = fork();
  if (pid == 0) {
    // A sanitizer build keeps freed memory aside for a while; a small quarantine keeps what is
    // measured the memory in use.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "quarantine_size_mb=16";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(SB_GAME_BINARY, SB_GAME_BINARY, "--check-content", "--content-dir", dir.c_str(), static_cast<char*>(nullptr));
    _exit(101);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);  // the showroom no longer matches the career
  // ru_maxrss is in KiB; the check of the shipped content stays well below this, sanitizers included.
  EXPECT_LT(usage.ru_maxrss, 400 * 1024);
}

// Each fault of the player's texts, put into the shipped content one at a time.
TEST(ContentCheckTest, EveryTextHasAKeyAndEveryKeyEveryLanguage) {
  const BreakCase cases[] = {
      {"a scene text without its key",
       [](const ContentCopy& c) {
         c.Edit("scenes/game.json", R"(,
          {"type": "LocalizedText", "key": "paused"})",
                "");
       },
       "/GameCanvas/PausePanel/Window/Title: the text \"Paused\" has no key"},
      {"a template text without its key",
       [](const ContentCopy& c) {
         c.Edit("templates/world/toll_barrier.json", R"({"type": "LocalizedText", "key": "sign_toll"})",
                R"({"type": "Image"})");
       },
       "template world/toll_barrier: /TollBarrier/Trigger/Terminal/Sign: the text \"Toll\" has no key"},
      {"a briefing line written out instead of named by its key",
       [](const ContentCopy& c) {
         c.Edit("templates/levels/level1.json", R"("level1_brief_2")", R"("Park it and wash it.")");
       },
       "template levels/level1: conversatoin[1]: \"Park it and wash it.\" is no key of the translation table"},
      {"a task message without a key",
       [](const ContentCopy& c) { c.Edit("templates/levels/level4.json", R"("done_get_to_work")", R"("Go!")"); },
       "template levels/level4: tasks[0].taskSuccessMsg: \"Go!\" is no key"},
      {"a scene text that says other than its key's English",
       [](const ContentCopy& c) { c.Edit("scenes/game.json", R"("text": "Paused")", R"("text": "Pause")"); },
       "reads \"Pause\" but its key \"paused\" reads \"Paused\" in English"},
      {"a key one language lacks",
       [](const ContentCopy& c) { c.Edit("po/de.po", "msgctxt \"paused\"\nmsgid \"Paused\"\nmsgstr \"Pause\"\n", ""); },
       "\"paused\" is missing in German (de.po)"},
      {"a translation that drops a placeholder",
       [](const ContentCopy& c) {
         c.Edit("po/fr.po", "msgstr \"Pièces gagnées : {amount}\"", "msgstr \"Pièces gagnées\"");
       },
       "the French text of \"result_coins_reward\" drops {amount} (fr.po)"},
      {"a translation that adds a placeholder",
       [](const ContentCopy& c) {
         c.Edit("po/es.po", "msgstr \"Comprar: {price}\"", "msgstr \"Comprar {coins}: {price}\"");
       },
       "the Spanish text of \"showroom_buy_price\" adds {coins} (es.po)"},
      {"a key twice in one catalogue",
       [](const ContentCopy& c) {
         c.Edit("po/it.po", "msgctxt \"paused\"",
                "msgctxt \"paused\"\nmsgid \"Paused again\"\nmsgstr \"Pausa\"\n\nmsgctxt \"paused\"");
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
  ExpectEachReported(cases);
}

}  // namespace
