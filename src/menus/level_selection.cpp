/*
 * Runs the level list from opening to choice. On creation the current level comes from the
 * profile; when the list shows, locks and stars are set from the unlocked count, the buttons pop
 * in, the strip scrolls to the current level and its objective is typed. CheckLevel moves the
 * highlight in this component alone, and SelectLevel writes the choice to the profile and moves on
 * to the vehicles. ButtonObject gives null for an index without a button, which its callers pass
 * on or test.
 */
#include "menus/level_selection.h"

#include "menus/game_texts.h"

#include "core/database_manager.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

using menu_ui::Show;
using platform::Prefs;

void LevelSelection::Describe(platform::TypeInfo<LevelSelection>& t) {
  t.field("vehicleSelectionPanel", &LevelSelection::vehicleSelectionPanel)
      .field("modeSelectionPanel", &LevelSelection::modeSelectionPanel)
      .field("loadingPanel", &LevelSelection::loadingPanel)
      .field("levelButtons", &LevelSelection::levelButtons)
      .field("content", &LevelSelection::content)
      .field("objectiveText", &LevelSelection::objectiveText)
      .field("objectives", &LevelSelection::objectives)
      .field("yellowStar", &LevelSelection::yellowStar)
      .field("grayStar", &LevelSelection::grayStar)
      .field("currentLevel", &LevelSelection::currentLevel)
      .field("loadingSlider", &LevelSelection::loadingSlider);
  t.method("CheckLevel", &LevelSelection::CheckLevel)
      .method("SelectLevel", &LevelSelection::SelectLevel)
      .method("Back", &LevelSelection::Back)
      .method("CheckUnlockLevels", &LevelSelection::CheckUnlockLevels);
}

void LevelSelection::OnCreate() {
  if (auto* profile = DatabaseManager::instance.get().get()) currentLevel = profile->GetCurrentLevel();
}

platform::SceneObject* LevelSelection::ButtonObject(int i) const {
  // A stored level outside the list (another build's profile) selects nothing rather than crash.
  if (i < 0 || size_t(i) >= levelButtons.size()) return nullptr;
  platform::Button* b = levelButtons[size_t(i)].get();
  return b ? &b->gameObject() : nullptr;
}

void LevelSelection::OnEnable() {
  CheckUnlockLevels();
  // The strip shifts by one button spacing a level: level 3 puts it at 3 * -442 = -1326.
  if (auto* rect = content.get()) rect->anchoredPosition.x = float(currentLevel) * -kButtonSpacing;
  menu_ui::ShowChild(ButtonObject(currentLevel), 1, true);
  StartTyping(currentLevel);
}

void LevelSelection::SetStars(int button, const menu_ui::SpriteRef& star) {
  platform::SceneObject* b = ButtonObject(button);
  platform::Transform* group = b ? b->transform().GetChild(2) : nullptr;
  for (size_t s = 0; s < 3; ++s)
    if (platform::Image* img = menu_ui::ChildImage(group, s)) img->sprite = star;
}

void LevelSelection::CheckUnlockLevels() {
  const int unlocked = DatabaseManager::instance.get() ? DatabaseManager::instance.get()->GetLevelsUnlocked() : 0;
  // The first level is never locked; a level's stars light once the level after it is open.
  for (int j = 1; j < int(levelButtons.size()); ++j) {
    // With 2 unlocked, buttons 1 and 2 open and 3 stays locked; buttons 0 and 1 get yellow stars
    // and button 2 gray ones.
    const bool open = j <= unlocked;
    if (platform::Button* b = levelButtons[size_t(j)].get()) b->interactable = open;
    menu_ui::ShowChild(ButtonObject(j), 0, !open);
    SetStars(j - 1, open ? yellowStar : grayStar);
  }
  StartRoutine(PopIn());
  if (unlocked >= 4 && Prefs().GetInt("Achievement4Claimed") == 0) {
    Prefs().SetInt("Achievement4Available", 1);
    if (unlocked >= 14 && Prefs().GetInt("Achievement6Claimed") == 0) Prefs().SetInt("Achievement6Available", 1);
  }
}

void LevelSelection::SetScaleOfButtons(float s) {
  for (auto& b : levelButtons)
    if (b) b->transform().SetLocalScale({s, s, s});
}

platform::Routine LevelSelection::PopIn() {
  // Twelve steps of 0.1 reach 1.2, four back reach 0.8 and two more end at 1.0.
  float s = 0;
  const float step = 0.1f;
  // Grow past full size, fall back under it, settle at 1.
  for (int i = 0; i < 12; ++i) {
    co_await wait;
    s += step;
    SetScaleOfButtons(s);
  }
  for (int i = 0; i < 4; ++i) {
    co_await wait;
    s -= step;
    SetScaleOfButtons(s);
  }
  for (int i = 0; i < 2; ++i) {
    co_await wait;
    s += step;
    SetScaleOfButtons(s);
  }
}

void LevelSelection::CheckLevel(int i) {
  // A second click on the selected level leaves its typing to run on instead of restarting it.
  if (i == currentLevel) return;
  // The old highlight goes before currentLevel is overwritten, as that field is the one record of
  // which button has it.
  menu_ui::ShowChild(ButtonObject(currentLevel), 1, false);
  currentLevel = i;
  menu_ui::ShowChild(ButtonObject(i), 1, true);
  StartTyping(i);
}

void LevelSelection::StartTyping(int level) {
  // Two routines at once would mix their letters in the same text.
  if (writeTextCoroutine.running()) StopRoutine(writeTextCoroutine);
  writeTextCoroutine = {};
  // A level without an objective clears the text, so that the previous one does not stay on
  // screen.
  if (level < 0 || size_t(level) >= objectives.size()) {
    menu_ui::SetText(objectiveText, "");
    return;
  }
  writeTextCoroutine = StartRoutine(WriteText(LocalizeKey(objectives[size_t(level)])));
}

// Taken by value: the routine runs on over later frames, when the caller's string may be gone.
platform::Routine LevelSelection::WriteText(std::string objective) {
  menu_ui::SetText(objectiveText, "");
  // One character a frame; a multi-byte letter counts as one.
  for (size_t i = 0; i < objective.size();) {
    // Bytes of the form 10xxxxxx continue a UTF-8 letter, so the two bytes of "é" are added
    // together; half a letter would be invalid text.
    size_t n = 1;
    while (i + n < objective.size() && (static_cast<unsigned char>(objective[i + n]) & 0xC0) == 0x80) ++n;
    if (auto* text = objectiveText.get()) text->text += objective.substr(i, n);
    i += n;
    co_await platform::NextFrame{};
  }
}

void LevelSelection::SelectLevel() {
  if (auto* profile = DatabaseManager::instance.get().get()) profile->SetCurrentLevel(currentLevel);
  Show(vehicleSelectionPanel, true);
  Show(&gameObject(), false);
  menu_ui::PlayClick();
}

void LevelSelection::Back() {
  Show(modeSelectionPanel, true);
  Show(&gameObject(), false);
  menu_ui::PlayClick();
}
