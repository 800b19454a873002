// Languages: the catalogues and their faults, switching, texts that were disabled during a switch,
// the choice kept in the profile, the system's language on a first run, and that every
// translation fits the box the menu gives it.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>

#include "core/level_data.h"
#include "core/registered_field.h"
#include "level/game_manager.h"
#include "menus/daily_reward_panel.h"
#include "menus/game_texts.h"
#include "menus/home_fixture.h"
#include "menus/level_selection.h"
#include "menus/localization_manager.h"
#include "menus/localized_text.h"
#include "menus/store.h"
#include "menus/vehicle_selection.h"
#include "platform/engine/templates.h"
#include "platform/render/font.h"
#include "platform/services/po_catalog.h"
#include "platform/services/prefs_store.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/rect_transform.h"

using namespace game;

using testing_support::HomeFixture;

namespace {

class LocalizationTest : public HomeFixture {
 protected:
  // The menu is loaded for each test before any language is chosen. A test about a stored language
  // therefore has to load the menu again after it writes the key.
  void SetUp() override {
    HomeFixture::SetUp();
    LoadHome();
  }
  LocalizationManager& Manager() { return *LocalizationManager::instance.get(); }
  void Choose(int index) {
    // Written as scene data or a script would, past the options too.
    auto* dropdown = Obj("MainPanel/LanguageDropdown")->GetComponent<platform::Dropdown>();
    *static_cast<int*>(dropdown->type()->FindField("value")->address(dropdown)) = index;
    // The write above changes a plain integer and nothing else, so the manager has to be told to
    // read it.
    Manager().ChangeLanguage();
  }
  // Both lookups throw on a bad key or index, so a wrong test fails loudly and does not compare
  // with an empty text.
  std::string Entry(const std::string& key, int language) { return Manager().localData.at(key).at(size_t(language)); }
};

TEST_F(LocalizationTest, TheTableHasEveryLanguageForEveryKey) {
  const LocalizationData data = LocalizationData::Load(engine().contentDir());
  ASSERT_FALSE(data.localizationItems.empty());
  // localData is a map, so a key listed twice would collapse into one and leave it smaller than
  // the list it was built from.
  EXPECT_EQ(Manager().localData.size(), data.localizationItems.size());  // no key twice
  for (const LocalizationItem& item : data.localizationItems) {
    SCOPED_TRACE(item.key);
    ASSERT_EQ(item.values.size(), size_t(LocalizationManager::kLanguageCount));
    for (const std::string& v : item.values) EXPECT_FALSE(v.empty());
  }
  for (LocalizedText* t : engine().FindObjectsOfType<LocalizedText>(true))
    EXPECT_TRUE(Manager().localData.count(t->key)) << t->key;
}

// Catalogues as small as a fault needs: a header and the entries.
std::string Catalogue(const std::string& entries) {
  return "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entries;
}
// The arguments are put in as they are, so a caller has to write quotes and line breaks in their
// escaped form.
std::string Entry(const std::string& key, const std::string& english, const std::string& text) {
  return "msgctxt \"" + key + "\"\nmsgid \"" + english + "\"\nmsgstr \"" + text + "\"\n\n";
}

TEST(LocalizationTable, CheckNamesEachFaultOfTheTable) {
  LocalizationData data;
  data.localizationItems = {{"play", {"Play", "Jouer", "Jugar", "Gioca", "Spielen"}, {}},
                            {"play", {"Play", "", "", "", ""}, {}},
                            {"store", {"Store", "Boutique"}, {}}};
  // The argument lists the keys the game needs. store is not among them and is still checked for
  // its number of languages, while quit is needed and absent. The empty texts of the second play
  // entry add no error beyond the duplicate, which keeps the total at three.
  const std::vector<std::string> errors = data.Check({"play", "quit"});
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("\"play\" is in the table twice"), std::string::npos);
  EXPECT_NE(errors[1].find("\"store\" has 2 languages"), std::string::npos);
  EXPECT_NE(errors[2].find("\"quit\" is not in LocalizationData"), std::string::npos);
}

// Five catalogues that agree, then one fault in one of them.
TEST(LocalizationTable, CataloguesThatDisagreeAreFaults) {
  // The index is the language: 0 English, 1 French, 2 Spanish, 3 Italian, 4 German. The cases and
  // the order of the values in an item both follow it.
  const std::array<std::string, 5> good = {Entry("coins", "You Got {amount} Coins", "You Got {amount} Coins"),
                                           Entry("coins", "You Got {amount} Coins", "Vous avez {amount} pièces"),
                                           Entry("coins", "You Got {amount} Coins", "Tienes {amount} monedas"),
                                           Entry("coins", "You Got {amount} Coins", "Hai {amount} monete"),
                                           Entry("coins", "You Got {amount} Coins", "Du hast {amount} Münzen")};
  struct Case {
    const char* what;
    int language;
    std::string entries;
    const char* expect;  // null: no fault
  };
  // Each case replaces the catalogue of one language and leaves the other four good. An entry
  // marked fuzzy counts as having no text, just like an empty msgstr, and the English catalogue
  // must repeat its own msgid.
  const Case cases[] = {
      {"all agree", 4, good[4], nullptr},
      {"the key is missing", 4, Entry("other", "Other", "Andere"), "\"coins\" is missing in German (de.po)"},
      {"left untranslated", 1, Entry("coins", "You Got {amount} Coins", ""), "\"coins\" has no French text (fr.po)"},
      {"marked fuzzy", 2, "#, fuzzy\n" + good[2], "\"coins\" has no Spanish text (es.po)"},
      {"a placeholder dropped", 3, Entry("coins", "You Got {amount} Coins", "Hai monete"),
       "the Italian text of \"coins\" drops {amount}"},
      {"a placeholder added", 4, Entry("coins", "You Got {amount} Coins", "{n}: {amount} Münzen"),
       "the German text of \"coins\" adds {n}"},
      {"a placeholder renamed", 1, Entry("coins", "You Got {amount} Coins", "Vous avez {montant} pièces"),
       "drops {amount}"},
      {"an older English text", 1, Entry("coins", "You Have {amount} Coins", "Vous avez {amount} pièces"),
       "translates \"You Have {amount} Coins\", not the English \"You Got {amount} Coins\""},
      {"English that is not its msgid", 0, Entry("coins", "You Got {amount} Coins", "You have {amount} coins"),
       "the English text of \"coins\" reads \"You have {amount} coins\""},
      {"one key with two English texts", 2, good[2] + Entry("coins", "Your Coins: {amount}", "Tus monedas: {amount}"),
       "\"coins\" is in the table twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<PoCatalog, 5> catalogs;
    for (int l = 0; l < 5; ++l)
      catalogs[size_t(l)] =
          platform::ParsePoCatalog(Catalogue(l == c.language ? c.entries : good[size_t(l)]), "test.po");
    // The catalogues here are well formed, so reading them must give no error. Disagreement
    // between languages is found by Check and reported there.
    std::vector<std::string> readErrors;
    const LocalizationData data = LocalizationData::FromCatalogs(catalogs, &readErrors);
    EXPECT_TRUE(readErrors.empty()) << readErrors.front();
    const std::vector<std::string> errors = data.Check({});
    // The case without an expected fault proves that the five good catalogues pass, so a fault in
    // the other cases comes from the entry that was swapped in.
    if (!c.expect) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      continue;
    }
    ASSERT_FALSE(errors.empty());
    // Only the first fault is compared, because one change can cause several: renaming {amount} to
    // {montant} drops one placeholder and adds another.
    EXPECT_NE(errors.front().find(c.expect), std::string::npos) << errors.front();
  }
}

TEST(LocalizationTable, ACatalogueTheGameCannotUseIsAnError) {
  struct Case {
    const char* what;
    std::string text;
    const char* expect;
  };
  const Case cases[] = {
      {"not UTF-8", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n" + Entry("k", "A", "B"),
       "is not UTF-8"},
      {"no header", Entry("k", "A", "B"), "has no header entry"},
      {"an entry without a key", Catalogue("msgid \"Play\"\nmsgstr \"Jouer\"\n"), "\"Play\" has no key (msgctxt)"},
      {"plural forms",
       Catalogue("msgctxt \"k\"\nmsgid \"coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n"),
       "plural forms"},
      {"broken syntax", Catalogue("msgctxt \"k\"\nmsgid \"open\nmsgstr \"x\"\n"),
       "test.po:6: end-of-line within string"},
      {"not text at all", std::string("\x01\x02\xff\xfe", 4), "test.po"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PoCatalog catalog = platform::ParsePoCatalog(c.text, "test.po");
    // These faults already show up while one catalogue is parsed, without the other languages or
    // the table.
    ASSERT_FALSE(catalog.errors.empty());
    EXPECT_NE(catalog.errors.front().find(c.expect), std::string::npos) << catalog.errors.front();
  }
  // A file that cannot be read gives an error in the result and no exception. The message uses the
  // name passed second, not the path.
  EXPECT_NE(platform::ReadPoCatalog("/no/such/file.po", "fr.po").errors.front().find("fr.po: cannot be read"),
            std::string::npos);
  // What a good catalogue holds comes through: context, msgid, text (with its line breaks).
  const PoCatalog ok = platform::ParsePoCatalog(Catalogue(Entry("job", "Job 1\\n3,000", "Auftrag 1\\n3.000")), "de.po");
  ASSERT_TRUE(ok.errors.empty()) << ok.errors.front();
  ASSERT_EQ(ok.entries.size(), 1u);
  EXPECT_EQ(ok.entries[0].key, "job");
  EXPECT_EQ(ok.entries[0].source, "Job 1\n3,000");
  EXPECT_EQ(ok.entries[0].text, "Auftrag 1\n3.000");
}

// The web build reads catalogues with the game's own reader: it must find what libgettextpo
// finds, in the shipped catalogues and in what translators' editors write.
TEST(LocalizationTable, TheGamesOwnReaderReadsWhatTheLibraryReads) {
  // Compares two results entry by entry, in order. For errors it asks only whether both have some,
  // since the wording may differ. A failed ASSERT leaves this lambda and not the test, so the
  // remaining catalogues are still compared.
  auto same = [](const PoCatalog& library, const PoCatalog& own) {
    ASSERT_EQ(own.errors.empty(), library.errors.empty())
        << (own.errors.empty() ? library.errors.front() : own.errors.front());
    ASSERT_EQ(own.entries.size(), library.entries.size());
    for (size_t i = 0; i < own.entries.size(); ++i) {
      SCOPED_TRACE(library.entries[i].key);
      EXPECT_EQ(own.entries[i].key, library.entries[i].key);
      EXPECT_EQ(own.entries[i].source, library.entries[i].source);
      EXPECT_EQ(own.entries[i].text, library.entries[i].text);
    }
  };
  for (const char* code : LocalizationData::kLanguageCodes) {
    SCOPED_TRACE(code);
    // The size limit of 1 << 24 bytes is 16 MiB, far above what a catalogue of texts needs.
    const std::string text = platform::ReadRegularFile(
        LocalizationData::PoFolder(SB_CONTENT_DIR) / (std::string(code) + ".po"), 1u << 24, "a catalogue");
    const PoCatalog library = platform::ParsePoCatalog(text, "c.po");
    // Guards against a hollow success: two readers that both found nothing would agree as well.
    ASSERT_GT(library.entries.size(), 100u);
    same(library, platform::ParsePoCatalogText(text, "c.po"));
  }
  // Broken syntax is an error to both; how much each reads past it is its own.
  struct Case {
    const char* what;
    std::string text;
    bool broken = false;
  };
  // Cases not marked broken must give equal entries, and errors in both readers or in neither,
  // which covers plural forms, a foreign character set and a missing header too. In the first case
  // \101 is octal for A and \x42 hexadecimal for B, so the text reads xAB.
  const Case cases[] = {
      {"continued strings and escapes",
       Catalogue("msgctxt \"k\"\nmsgid \"\"\n\"A \\\"b\\\"\\t\"\n\"c\\\\\\n\"\nmsgstr \"\"\n\"x\\101\\x42\"\n")},
      {"comments, references and flags",
       Catalogue("# translator\n#. extracted\n#: a.cpp:12 b.cpp:3\n#, c-format\n" + Entry("k", "A", "B") +
                 "\n#, fuzzy, c-format\n" + Entry("f", "F", "G"))},
      {"obsolete entries are left out",
       Catalogue(Entry("k", "A", "B") + "\n#~ msgctxt \"old\"\n#~ msgid \"O\"\n#~ msgstr \"P\"\n" +
                 Entry("n", "N", "M"))},
      {"no blank line between, CRLF lines",
       Catalogue("msgctxt \"a\"\r\nmsgid \"A\"\r\nmsgstr \"1\"\r\nmsgctxt \"b\"\r\nmsgid \"B\"\r\nmsgstr \"2\"\r\n")},
      {"an empty context", Catalogue("msgctxt \"\"\nmsgid \"A\"\nmsgstr \"1\"\n")},
      {"no context", Catalogue("msgid \"A\"\nmsgstr \"1\"\n" + Entry("k", "K", "L"))},
      {"plural forms",
       Catalogue("msgctxt \"k\"\nmsgid \"coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n")},
      {"not UTF-8",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n" + Entry("k", "A", "B")},
      {"no header", Entry("k", "A", "B")},
      {"a string left open", Catalogue("msgctxt \"k\"\nmsgid \"open\nmsgstr \"x\"\n"), true},
      {"an unknown keyword", Catalogue("msgctxt \"k\"\nmsgid \"A\"\nmsgtext \"x\"\n"), true},
      {"a string with no keyword", "\"x\"\n" + Catalogue(Entry("k", "A", "B")), true},
      {"not text at all", std::string("\x01\x02\xff\xfe", 4), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PoCatalog library = platform::ParsePoCatalog(c.text, "t.po"),
                    own = platform::ParsePoCatalogText(c.text, "t.po");
    if (!c.broken) {
      same(library, own);
      continue;
    }
    // For broken syntax both readers must object, but their entries are not compared.
    EXPECT_FALSE(library.errors.empty());
    ASSERT_FALSE(own.errors.empty());
    // rfind with position 0 tests the beginning of the string: the message has to open with the
    // file name and a colon.
    EXPECT_EQ(own.errors.front().rfind("t.po:", 0), 0u) << own.errors.front();
  }
}

TEST(LocalizationTable, PlaceholdersAreFilledWhereverTheLanguagePutsThem) {
  EXPECT_EQ(FillPlaceholders("Du hast {amount} Münzen", {{"amount", "10000"}}), "Du hast 10000 Münzen");
  // Filling is a single pass. The value of b is itself {a} and stays as it is, although a has a
  // value.
  EXPECT_EQ(FillPlaceholders("{a} : {b} ({a})", {{"a", "1"}, {"b", "{a}"}}), "1 : {a} (1)");
  // A name without a value and an empty pair of braces are left in the text as written.
  EXPECT_EQ(FillPlaceholders("{unknown} {}", {{"a", "1"}}), "{unknown} {}");
  // The result is sorted and keeps repeats, so the lists of two languages can be compared whatever
  // their word order. A name after a space and empty braces are not placeholders.
  EXPECT_EQ(PlaceholdersOf("{b} {a} {a} { x} {}"), (std::vector<std::string>{"{a}", "{a}", "{b}"}));
}

TEST(LocalizationLocale, AFirstRunSpeaksTheSystemsLanguageWhenTheGameHasIt) {
  struct Case {
    std::map<std::string, std::string> env;
    Languages expect;
  };
  // LANGUAGE is asked first, as a list whose first known language wins: pt:es:de gives Spanish. If
  // it names none the game has, the search goes on to LC_ALL, then LC_MESSAGES, then LANG, and the
  // first of these that is set and not empty decides. Region and encoding are ignored, so
  // de_AT.UTF-8 is German. English is the fallback.
  const Case cases[] = {
      {{}, Languages::English},
      {{{"LANG", "de_DE.UTF-8"}}, Languages::German},
      {{{"LANG", "fr"}}, Languages::French},
      {{{"LANG", "pt_BR.UTF-8"}}, Languages::English},
      {{{"LANG", "C.UTF-8"}}, Languages::English},
      {{{"LC_MESSAGES", "it_IT.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, Languages::Italian},
      {{{"LC_ALL", "es_ES@euro"}, {"LC_MESSAGES", "it_IT"}}, Languages::Spanish},
      {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}},
       Languages::English},  // LC_ALL decides, even for a language the game lacks
      {{{"LC_ALL", ""}, {"LANG", "de_AT.UTF-8"}}, Languages::German},  // set but empty counts as unset
      {{{"LANGUAGE", "pt:es:de"}, {"LANG", "fr_FR"}}, Languages::Spanish},
      {{{"LANGUAGE", "pt:nl"}, {"LANG", "fr_FR"}}, Languages::French},
      {{{"LANGUAGE", "de"}, {"LC_ALL", "C"}}, Languages::German},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    // The lookup is passed in, so the test leaves the environment of its process alone. Null
    // stands for an unset variable, and the returned pointer stays valid because c.env outlives
    // the call.
    EXPECT_EQ(LocalizationManager::SystemLanguage([&](const char* name) -> const char* {
                auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
              }),
              c.expect);
  }
}

TEST_F(LocalizationTest, GermanReachesEveryEnabledTextAtOnceAndADisabledOneOnEnable) {
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Play");
  Choose(4);
  EXPECT_EQ(Manager().language, Languages::German);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Spielen");
  EXPECT_EQ(TextOf("MainPanel/StoreButton/Label"), "Shop");
  // Inactive texts are left out of this search on purpose; they are not expected to change before
  // they are enabled.
  for (LocalizedText* t : engine().FindObjectsOfType<LocalizedText>(false))
    EXPECT_EQ(t->m_text->text, Entry(t->key, 4)) << t->key;
  // The settings panel was never shown: its texts take German when it opens.
  EXPECT_EQ(TextOf("SettingsPanel/Window/Title"), "Settings");
  Obj("SettingsPanel")->SetActive(true);
  EXPECT_EQ(TextOf("SettingsPanel/Window/Title"), "Einstellungen");
  // One made and shown in English, hidden during a switch, catches up when shown again.
  Choose(0);
  Obj("SettingsPanel")->SetActive(false);
  // The switch happens while the panel is hidden, so the French title can come only from enabling
  // it again.
  Choose(1);
  Obj("SettingsPanel")->SetActive(true);
  EXPECT_EQ(TextOf("SettingsPanel/Window/Title"), "Réglages");
}

TEST_F(LocalizationTest, AnIndexPastTheLanguagesSaysEnglishButKeepsLookingUpThePreviousOne) {
  Choose(2);
  // The languages run from 0 to 4, so 5 is the first index past them. The language value falls
  // back to English, while currentLanguage, which the lookups use, stays at 2 and the button keeps
  // its Spanish label.
  Choose(5);
  EXPECT_EQ(Manager().language, Languages::English);
  EXPECT_EQ(Manager().currentLanguage, 2);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Jugar");
}

TEST_F(LocalizationTest, AnEmptyTranslationOrAMissingKeyKeepsTheAuthoredText) {
  // Blanks the French text of one key. The play button must keep its authored label while the
  // store button still turns French, so the rule works text by text.
  Manager().localData.at("play").at(1) = "";
  Choose(1);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Play");
  EXPECT_EQ(TextOf("MainPanel/StoreButton/Label"), "Boutique");
  // An unknown key gives an empty string and does not throw, unlike the test's own Entry.
  EXPECT_EQ(Manager().GetLocalizedData("no such key"), "");
}

TEST_F(LocalizationTest, TheChosenLanguageIsStoredAndANewMenuStartsInIt) {
  EXPECT_FALSE(prefs().Has("Language"));  // the system's language, until the player chooses
  Choose(3);
  EXPECT_EQ(prefs().GetInt("Language", -1), 3);
  Choose(7);  // past the options: nothing is stored
  EXPECT_EQ(prefs().GetInt("Language", -1), 3);
  // Loads the menu anew in the same process, where the stored 3 must reach the manager, the labels
  // and the dropdown with its caption.
  engine().LoadSceneNow("home");
  Frames(1);
  EXPECT_EQ(Manager().currentLanguage, 3);
  EXPECT_EQ(Manager().language, Languages::Italian);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Gioca");
  auto* dropdown = Obj("MainPanel/LanguageDropdown")->GetComponent<platform::Dropdown>();
  EXPECT_EQ(dropdown->value(), 3);
  EXPECT_EQ(dropdown->captionText->text, "Italiano");
  // And after a restart of the game.
  Relaunch();
  LoadHome();
  EXPECT_EQ(Manager().currentLanguage, 3);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Gioca");
}

TEST_F(LocalizationTest, AStoredValueOutsideTheLanguagesFallsBackToTheSystems) {
  // 9 is past the five languages, so it is treated as if nothing were stored, and the system's
  // language decides.
  prefs().SetInt("Language", 9);
  engine().LoadSceneNow("home");
  Frames(1);
  EXPECT_EQ(Manager().currentLanguage, 0);  // the tests run in a C locale
}

// Every translation laid out in the window's face at the text's size stays inside its box.
TEST_F(LocalizationTest, EveryTranslationFitsItsBox) {
  platform::render::GlyphAtlas atlas{256};
  std::string error;
  // The font is read from this fixed path, so the test needs DejaVuSans installed there and fails
  // with the loader's message otherwise.
  auto font = platform::render::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", atlas, &error);
  ASSERT_TRUE(font) << error;
  // Covers hidden panels too, since a text that overflows there would be seen only after the panel
  // opens.
  for (LocalizedText* t : engine().FindObjectsOfType<LocalizedText>(true)) {
    platform::Text* text = t->gameObject().GetComponent<platform::Text>();
    ASSERT_TRUE(text) << t->key;
    const platform::UiRect box = platform::FrameOf(text->gameObject()).rect;
    const float px = float(text->fontSize);
    for (const std::string& s : Manager().localData.at(t->key)) {
      // Only a text that wraps gets the box width as its limit. Another is laid out unbroken with
      // 0, so its full width counts against the box.
      platform::render::TextLayout layout = platform::render::LayoutText(*font, s, px, text->wrap ? box.size().x : 0);
      // Half a unit of tolerance absorbs rounding in the layout.
      EXPECT_LE(layout.width, box.size().x + 0.5f) << t->key << ": \"" << s << "\"";
      EXPECT_LE(layout.height(), box.size().y + 0.5f) << t->key << ": \"" << s << "\"";
    }
  }
}

// The texts the game writes from code, and the lines and messages the levels name by key, laid
// out in every language in the box that shows them, with the widest numbers they take.
TEST_F(LocalizationTest, EveryTextTheGameWritesFitsItsBoxInEveryLanguage) {
  platform::render::GlyphAtlas atlas{256};
  std::string error;
  auto font = platform::render::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", atlas, &error);
  ASSERT_TRUE(font) << error;
  // Loaded separately from the manager, so the table does not depend on the menu scene, which is
  // replaced halfway through the test.
  const LocalizationData table = LocalizationData::Load(engine().contentDir());
  struct Box {
    std::string path;
    platform::Vec2 size;
    float px = 0;
    bool wrap = false;
  };
  // One text to be measured: its key, the box that shows it and the values for its placeholders.
  // The same key may appear more than once with different boxes, as the refill text does for the
  // store and the level.
  struct Shown {
    std::string key;
    std::optional<Box> box;  // taken while its scene is loaded
    TextArgs args;
  };
  // Copies the path, size, font size and wrapping, so a box can be used after its scene is gone. A
  // null text gives no box, which is reported later together with the key it was meant for.
  auto boxOf = [](platform::Text* t) -> std::optional<Box> {
    if (!t) return std::nullopt;
    return Box{t->gameObject().path(), platform::FrameOf(t->gameObject()).rect.size(), float(t->fontSize), t->wrap};
  };
  std::vector<Shown> shown;
  auto* store = engine().FindObjectOfType<Store>(true);
  auto* daily = engine().FindObjectOfType<DailyRewardPanel>(true);
  auto* showroom = engine().FindObjectOfType<VehicleSelection>(true);
  auto* levels = engine().FindObjectOfType<LevelSelection>(true);
  ASSERT_TRUE(store && daily && showroom && levels);
  // Seven digits with separators, so that the amounts are measured wide and a short number does
  // not hide an overflow.
  const TextArgs money{{"amount", "1,000,000"}};
  shown.push_back({game_text::NextRefillIn.key, boxOf(store->energyText.get()), {{"time", "9:59"}}});
  shown.push_back({game_text::EnergyFull.key, boxOf(store->energyText.get()), {}});
  shown.push_back({game_text::DailyCoins.key, boxOf(daily->rewardText.get()), {{"amount", "100000"}}});
  shown.push_back({game_text::DailyCash.key, boxOf(daily->rewardText.get()), {{"amount", "100000"}}});
  shown.push_back({game_text::BuyPrice.key, boxOf(showroom->priceText.get()), {{"price", "1000000"}}});
  for (VehicleType kind : {VehicleType::Quad, VehicleType::Van, VehicleType::Truck})
    for (int i = 0; i < int(showroom->trucks.size()); ++i)
      shown.push_back({VehicleSelection::VehicleName(kind, i)->key, boxOf(showroom->kindText.get()), {}});
  // Levels name their objectives by key, so these go through the same table as the texts written
  // from code.
  for (const std::string& key : levels->objectives) shown.push_back({key, boxOf(levels->objectiveText.get()), {}});

  // The pointers into the menu are not used beyond this point. What was taken from them is held in
  // shown as copies.
  engine().LoadSceneNow("game");
  Frames(1);
  auto* gm = engine().FindObjectOfType<GameManager>(true);
  ASSERT_TRUE(gm);
  for (const GameText* caption :
       {&game_text::CaptionPark, &game_text::CaptionWash, &game_text::CaptionRepair, &game_text::CaptionFuel,
        &game_text::CaptionWater, &game_text::CaptionPolish, &game_text::CaptionBrush, &game_text::CaptionPaint})
    shown.push_back({caption->key, boxOf(RegisteredField<GameManager::TextRef>(*gm, "currentTaskText").get()), {}});
  shown.push_back(
      {game_text::InfoTakeToStation.key, boxOf(RegisteredField<GameManager::TextRef>(*gm, "infoText").get()), {}});
  shown.push_back({game_text::CoinsReward.key,
                   boxOf(RegisteredField<GameManager::TextRef>(*gm, "coinsEarnedTextGameComplete").get()), money});
  shown.push_back({game_text::CashReward.key,
                   boxOf(RegisteredField<GameManager::TextRef>(*gm, "cashEarnedTextGameComplete").get()), money});
  shown.push_back({game_text::TotalCoins.key,
                   boxOf(RegisteredField<GameManager::TextRef>(*gm, "totalCoinsTextGameComplete").get()), money});
  shown.push_back({game_text::TotalCash.key,
                   boxOf(RegisteredField<GameManager::TextRef>(*gm, "totalCashTextGameComplete").get()), money});
  shown.push_back(
      {game_text::FailCoins.key, boxOf(RegisteredField<GameManager::TextRef>(*gm, "coinsTextGameover").get()), money});
  shown.push_back(
      {game_text::FailCash.key, boxOf(RegisteredField<GameManager::TextRef>(*gm, "cashTextGameover").get()), money});
  shown.push_back({game_text::TimesUp.key,
                   boxOf(Obj("/GameCanvas/MissionFailPanel/Window/Title")->GetComponent<platform::Text>()),
                   {}});
  shown.push_back({game_text::NextRefillIn.key,
                   boxOf(RegisteredField<GameManager::TextRef>(*gm, "energyText").get()),
                   {{"time", "9 : 59"}}});
  shown.push_back(
      {game_text::EnergyFull.key, boxOf(RegisteredField<GameManager::TextRef>(*gm, "energyText").get()), {}});
  // The lines and messages are stored in the level prefabs, so each one is instantiated just long
  // enough to read its keys. They are copied into shown before the level is destroyed, as h refers
  // into it.
  for (const auto& prefab : gm->levelsPrefabs) {
    platform::SceneObject* level = engine().Instantiate(prefab);
    const TaskHandler& h = level->GetComponent<LevelObjectives>()->taskHandler;
    for (const std::string& line : h.conversatoin)
      shown.push_back({line, boxOf(RegisteredField<GameManager::TextRef>(*gm, "conversationText").get()), {}});
    // A task with an empty success message has no key to look up, so it is skipped; otherwise the
    // table search below would fail on it.
    for (const Task& t : h.tasks)
      if (!t.taskSuccessMsg.empty())
        shown.push_back(
            {t.taskSuccessMsg, boxOf(RegisteredField<GameManager::TextRef>(*gm, "taskSuccessText").get()), {}});
    engine().Destroy(level);
  }
  for (const Shown& s : shown) {
    // A missing box or key stops the test, because without either there is nothing to measure.
    ASSERT_TRUE(s.box) << s.key;
    const LocalizationItem* item = table.Find(s.key);
    ASSERT_TRUE(item) << s.key;
    const Box& box = *s.box;
    for (int l = 0; l < LocalizationData::kLanguageCount; ++l) {
      // The values go in before measuring, as {amount} and 1,000,000 differ in width. A key
      // without placeholders has empty args and passes through unchanged.
      const std::string text = FillPlaceholders(item->values[size_t(l)], s.args);
      const auto layout = platform::render::LayoutText(*font, text, box.px, box.wrap ? box.size.x : 0);
      // The message gives the size needed beside the size of the box, so it is clear whether to
      // shorten the translation or enlarge the box.
      EXPECT_TRUE(platform::render::LayoutFits(layout, box.size))
          << s.key << " in " << LocalizationData::kLanguageNames[size_t(l)] << ": \"" << text << "\" needs "
          << layout.width << "x" << layout.height() << ", " << box.path << " gives " << box.size.x << "x" << box.size.y;
    }
  }
}

}  // namespace
