/*
 * Labels a station's pay sign once, at start, with the text that matches its `levelType`. The sign
 * is looked up among the object's children, so it needs no reference of its own here.
 */
#include "level/level_info.h"

#include "menus/game_texts.h"

#include "level/atm_pay.h"

void LevelInfo::Describe(platform::TypeInfo<LevelInfo>& t) {
  t.field("vehicleStartPos", &LevelInfo::vehicleStartPos)
      .field("parkingEndPos", &LevelInfo::parkingEndPos)
      .field("levelType", &LevelInfo::levelType)
      .field("cameraEndPos", &LevelInfo::cameraEndPos)
      .field("parkingPoint", &LevelInfo::parkingPoint)
      .field("worker", &LevelInfo::worker)
      .field("activeObj", &LevelInfo::activeObj)
      .field("deactiveObj", &LevelInfo::deactiveObj)
      .field("serviceStationNumber", &LevelInfo::serviceStationNumber)
      .field("levelObjective", &LevelInfo::levelObjective)
      .field("levelTime", &LevelInfo::levelTime)
      .field("levelReward", &LevelInfo::levelReward);
}

// Fuel has no text of its own and leaves the switch for the price sign, as does a number outside
// the enum. A new kind without a case would also read as a price.
const GameText& LevelInfo::SignText(LevelType type) {
  switch (type) {
    case LevelType::Park: return game_text::SignParking;
    case LevelType::Wash: return game_text::SignWashing;
    case LevelType::Repair: return game_text::SignRepairing;
    case LevelType::Service: return game_text::SignService;
    case LevelType::Tyre: return game_text::SignTyres;
    case LevelType::Makeover: return game_text::SignPaint;
    case LevelType::Fuel: break;
  }
  return game_text::SignPrice;
}

// A station without an ATMPay below it is left as it is.
void LevelInfo::OnStart() {
  ATMPay* pay = gameObject().GetComponentInChildren<ATMPay>(true);
  if (!pay) return;
  SetLocalizedText(pay->textMesh.get(), SignText(levelType));
}
