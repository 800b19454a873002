// A station's part of a level: the kind of service it sells, shown on its pay sign. The other
// fields are authoring notes.
#pragma once

#include "menus/game_texts.h"

#include <string>

#include "core/enums.h"
#include "platform/engine/engine.h"

class LevelInfo final : public platform::Component {
 public:
  platform::Ref<platform::Transform> vehicleStartPos;
  platform::Ref<platform::Transform> parkingEndPos;
  LevelType levelType = LevelType::Park;
  platform::Ref<platform::Transform> cameraEndPos;
  platform::Ref<platform::SceneObject> parkingPoint;
  platform::Ref<platform::SceneObject> worker;
  platform::Ref<platform::SceneObject> activeObj;
  platform::Ref<platform::SceneObject> deactiveObj;
  int serviceStationNumber = 0;
  std::string levelObjective;
  int levelTime = 0;
  int levelReward = 0;

  static void Describe(platform::TypeInfo<LevelInfo>& t);

  // The sign text for a kind of service.
  static const GameText& SignText(LevelType type);

 protected:
  void OnStart() override;
};
