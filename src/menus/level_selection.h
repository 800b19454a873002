// The career level list: one button per level in a scrolling strip, locks beyond the unlocked
// count, stars on passed levels, the selected level's objective typed out letter by letter.
#pragma once

#include <string>
#include <vector>

#include "menus/menu_ui.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace game {

class LevelSelection final : public platform::Component {
 public:
  menu_ui::ObjectRef vehicleSelectionPanel;
  menu_ui::ObjectRef modeSelectionPanel;
  menu_ui::ObjectRef loadingPanel;
  // Children of each: 0 the lock, 1 the selection highlight, 2 a group of three star images.
  std::vector<platform::Ref<platform::Button>> levelButtons;
  platform::Ref<platform::RectTransform> content;
  menu_ui::TextRef objectiveText;
  std::vector<std::string> objectives;
  menu_ui::SpriteRef yellowStar, grayStar;
  int currentLevel = 0;
  platform::Seconds wait{0.01};
  platform::RoutineHandle writeTextCoroutine;
  platform::Ref<platform::Slider> loadingSlider;

  static constexpr float kButtonSpacing = 442;

  static void Describe(platform::TypeInfo<LevelSelection>& t);

  void CheckLevel(int i);
  void SelectLevel();
  void Back();
  void CheckUnlockLevels();

  platform::Routine PopIn();
  platform::Routine WriteText(std::string objective);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  platform::SceneObject* ButtonObject(int i) const;
  void SetStars(int button, const menu_ui::SpriteRef& star);
  void SetScaleOfButtons(float s);
  void StartTyping(int level);
};

}  // namespace game
