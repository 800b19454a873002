// Languages: the table, switching, texts that were disabled during a switch, and that every
// translation fits the box the menu gives it.
#include <gtest/gtest.h>

#include "menus/home_fixture.h"
#include "menus/localization_manager.h"
#include "menus/localized_text.h"
#include "platform/render/font.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/rect_transform.h"

using testing_support::HomeFixture;

namespace {

// Switches the menu between its five languages and checks which texts follow, and checks the
// translation table itself for gaps and for entries too long for their boxes. The fixture loads
// the menu before each test body, so the tests start from the English menu. A switch goes through
// the dropdown's value and then the manager, which looks each text up by its key; hidden texts
// catch up when they are enabled.
class LocalizationTest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    LoadHome();
  }
  LocalizationManager& Manager() { return *LocalizationManager::instance.get(); }
  // Index 0 is English, 1 French, 2 Spanish, 3 Italian and 4 German, the same order as the values
  // in the table.
  void Choose(int index) {
    // Written as scene data or a script would, past the options too.
    auto* dropdown = Obj("MainPanel/LanguageDropdown")->GetComponent<platform::Dropdown>();
    *static_cast<int*>(dropdown->type()->FindField("value")->address(dropdown)) = index;
    // Writing straight into the field notifies nobody, so the manager has to be told to read the
    // new value.
    Manager().ChangeLanguage();
  }
  std::string Entry(const std::string& key, int language) { return Manager().localData.at(key).at(size_t(language)); }
};

TEST_F(LocalizationTest, TheTableHasEveryLanguageForEveryKey) {
  const LocalizationData data = LocalizationData::Load(engine().contentDir());
  ASSERT_FALSE(data.localizationItems.empty());
  EXPECT_EQ(Manager().localData.size(), data.localizationItems.size());  // no key twice
  for (const LocalizationItem& item : data.localizationItems) {
    SCOPED_TRACE(item.key);
    ASSERT_EQ(item.values.size(), size_t(LocalizationManager::kLanguageCount));
    for (const std::string& v : item.values) EXPECT_FALSE(v.empty());
  }
  // The other direction: each localized text in the scene, hidden ones included, must use a key
  // that the table has.
  for (LocalizedText* t : engine().FindObjectsOfType<LocalizedText>(true)) EXPECT_TRUE(Manager().localData.count(t->key)) << t->key;
}

// Needs no scene, since the check works on a table built by hand and a list of the keys in use.
TEST(LocalizationTable, CheckNamesEachFaultOfTheTable) {
  LocalizationData data;
  // Three faults are planted: "play" appears twice, "store" has two of the five languages, and
  // "quit" is asked for below but has no entry.
  data.localizationItems = {{"play", {"Play", "Jouer", "Jugar", "Gioca", "Spielen"}}, {"play", {"Play", "", "", "", ""}},
                            {"store", {"Store", "Boutique"}}};
  const std::vector<std::string> errors = data.Check({"play", "quit"});
  // Exactly three: the blanks in the repeated "play" are not reported on top of the repeat, and
  // "store" is not faulted for being absent from the keys in use.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("\"play\" is in the table twice"), std::string::npos);
  EXPECT_NE(errors[1].find("\"store\" has 2 languages"), std::string::npos);
  EXPECT_NE(errors[2].find("\"quit\" is not in LocalizationData"), std::string::npos);
}

TEST_F(LocalizationTest, GermanReachesEveryEnabledTextAtOnceAndADisabledOneOnEnable) {
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Play");
  Choose(4);
  EXPECT_EQ(Manager().language, Languages::German);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Spielen");
  EXPECT_EQ(TextOf("MainPanel/StoreButton/Label"), "Shop");
  // No frame has run since the switch, so the enabled texts must have changed within the call
  // itself.
  for (LocalizedText* t : engine().FindObjectsOfType<LocalizedText>(false)) EXPECT_EQ(t->m_text->text, Entry(t->key, 4)) << t->key;
  // The settings panel was never shown: its texts take German when it opens.
  EXPECT_EQ(TextOf("SettingsPanel/Window/Title"), "Settings");
  // Enabling the panel is enough to refresh its texts, again without a frame.
  Obj("SettingsPanel")->SetActive(true);
  EXPECT_EQ(TextOf("SettingsPanel/Window/Title"), "Einstellungen");
  // One made and shown in English, hidden during a switch, catches up when shown again.
  Choose(0);
  Obj("SettingsPanel")->SetActive(false);
  Choose(1);
  Obj("SettingsPanel")->SetActive(true);
  EXPECT_EQ(TextOf("SettingsPanel/Window/Title"), "Réglages");
}

TEST_F(LocalizationTest, AnIndexPastTheLanguagesSaysEnglishButKeepsLookingUpThePreviousOne) {
  Choose(2);
  // The valid indices are 0 to 4. With 5 the language reads English, but the lookup index stays at
  // 2 from the call before, so the button still says "Jugar".
  Choose(5);
  EXPECT_EQ(Manager().language, Languages::English);
  EXPECT_EQ(Manager().currentLanguage, 2);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Jugar");
}

TEST_F(LocalizationTest, AnEmptyTranslationOrAMissingKeyKeepsTheAuthoredText) {
  // Blanks the French entry in the manager's loaded table, so the switch finds nothing to show for
  // this one key while the store button still turns French.
  Manager().localData.at("play").at(1) = "";
  Choose(1);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Play");
  EXPECT_EQ(TextOf("MainPanel/StoreButton/Label"), "Boutique");
  // A missing key gives the same empty string as a blank translation, not an exception.
  EXPECT_EQ(Manager().GetLocalizedData("no such key"), "");
}

TEST_F(LocalizationTest, ANewMenuStartsInEnglish) {
  Choose(3);
  // Loading the scene again drops the Italian choice; the language is not carried over from one
  // menu to the next.
  engine().LoadSceneNow("home");
  Frames(1);
  EXPECT_EQ(Manager().currentLanguage, 0);
  EXPECT_EQ(TextOf("MainPanel/PlayButton/Label"), "Play");
}

// Every translation laid out in the window's face at the text's size stays inside its box.
TEST_F(LocalizationTest, EveryTranslationFitsItsBox) {
  platform::render::GlyphAtlas atlas{256};
  std::string error;
  // The test needs this font installed at this path and stops here with the loader's message if it
  // is not.
  auto font = platform::render::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", atlas, &error);
  ASSERT_TRUE(font) << error;
  for (LocalizedText* t : engine().FindObjectsOfType<LocalizedText>(true)) {
    platform::Text* text = t->gameObject().GetComponent<platform::Text>();
    ASSERT_TRUE(text) << t->key;
    const platform::UiRect box = platform::FrameOf(text->gameObject()).rect;
    const float px = float(text->fontSize);
    // Measures all the languages of the key, whichever one is showing, so no switching is needed.
    for (const std::string& s : Manager().localData.at(t->key)) {
      // A wrapping text is laid out within the width of its box and can only grow taller. For the
      // others a width of 0 sets no limit, so a long translation shows up as too wide.
      platform::render::TextLayout layout = platform::render::LayoutText(*font, s, px, text->wrap ? box.size().x : 0);
      EXPECT_LE(layout.width, box.size().x + 0.5f) << t->key << ": \"" << s << "\"";
      EXPECT_LE(layout.height(), box.size().y + 0.5f) << t->key << ": \"" << s << "\"";
    }
  }
}

}  // namespace
