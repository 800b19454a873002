/*
 * Registers a station's fields with the engine under their names and, when the station starts,
 * writes the price heading for its levelType on the pay sign found among its children.
 */
#include "level/level_info.h"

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

// Fuel has no wording of its own: it leaves the switch and shares the plain "Price" with values
// outside the enum. The results are string literals, so callers may keep the pointer.
const char* LevelInfo::SignText(LevelType type) {
  switch (type) {
    case LevelType::Park: return "Parking Price";
    case LevelType::Wash: return "Washing Price";
    case LevelType::Repair: return "Repairing Price";
    case LevelType::Service: return "Service Price";
    case LevelType::Tyre: return "Tyres Price";
    case LevelType::Makeover: return "Paint Price";
    case LevelType::Fuel: break;
  }
  return "Price";
}

void LevelInfo::OnStart() {
  ATMPay* pay = gameObject().GetComponentInChildren<ATMPay>(true);
  // A station without a pay component is left alone, as is one whose pay component has no text.
  if (!pay) return;
  if (pay->textMesh) pay->textMesh->text = SignText(levelType);
}
