/*
 * Runs the tyre change as one routine, driven by a shared set of target positions. The routine
 * takes the wheel positions of the level's vehicle, turns them into targets through Target, and
 * lets MoveRun walk machines and hoses there. From then on the targets themselves are raised and
 * lowered, and MoveRun follows them again with the machines alone. Wheels and machine tyres are
 * swapped by switching objects on and off, so nothing is reparented. The finishing event is raised
 * only when the whole sequence has run through.
 */
#include "stations/tyre_shop.h"

#include <array>

#include "core/level_link.h"
#include "platform/engine/required.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "stations/blades.h"
#include "stations/station_steps.h"

namespace game {

using platform::Transform;
using platform::Vec3;
using platform::VehicleController;

// The scene references are marked required; the position fields are not, since the routine fills
// them from the wheels.
void TyreShop::Describe(platform::TypeInfo<TyreShop>& t) {
  t.field("posDirection", &TyreShop::posDirection)
      .field("frontLeftObj", &TyreShop::frontLeftObj)
      .required()
      .field("rearLeftObj", &TyreShop::rearLeftObj)
      .required()
      .field("frontRightObj", &TyreShop::frontRightObj)
      .required()
      .field("rearRightObj", &TyreShop::rearRightObj)
      .required()
      .field("frontLeftPipe", &TyreShop::frontLeftPipe)
      .required()
      .field("frontRightPipe", &TyreShop::frontRightPipe)
      .required()
      .field("rearLeftPipe", &TyreShop::rearLeftPipe)
      .required()
      .field("rearRightPipe", &TyreShop::rearRightPipe)
      .required()
      .field("tyresAnimator", &TyreShop::tyresAnimator)
      .required()
      .field("frontLeftPos", &TyreShop::frontLeftPos)
      .field("frontRightPos", &TyreShop::frontRightPos)
      .field("rearLeftPos", &TyreShop::rearLeftPos)
      .field("rearRightPos", &TyreShop::rearRightPos)
      .field("frontLeftPipePos", &TyreShop::frontLeftPipePos)
      .field("frontRightPipePos", &TyreShop::frontRightPipePos)
      .field("rearLeftPipePos", &TyreShop::rearLeftPipePos)
      .field("rearRightPipePos", &TyreShop::rearRightPipePos)
      .field("onFinished", &TyreShop::onFinished);
}

// Height always comes from the wheel, and one horizontal axis stays the machine's own. With wheel
// (3, 0.4, 7) and own (1, 0, 6), x gives (3, 0.4, 6); every other direction gives (1, 0.4, 7).
Vec3 TyreShop::Target(PosDirection d, const Vec3& wheel, const Vec3& own) {
  if (d == PosDirection::x) return {wheel.x, wheel.y, own.z};
  return {own.x, wheel.y, wheel.z};
}

namespace {
// The tyre a machine shows while it holds the vehicle's wheel: child 0 of its spinner child.
platform::SceneObject* MachineTyre(Transform& machine) { return stations::Child(&machine, {0, 0}); }

// Accepts null because the vehicle's handle is read again after long waits; a wheel slot without a
// transform is skipped.
void SetWheelsActive(VehicleController* vc, bool on) {
  if (!vc) return;
  for (int i = 0; i < 4; ++i)
    if (Transform* w = vc->wheel(i)) w->gameObject().SetActive(on);
}
}  // namespace

// Takes a plain function pointer, so the lambdas passed in cannot capture; whatever they need has
// to arrive through the machine and the flag.
void TyreShop::Machines(void (*f)(Transform&, bool), bool on) {
  for (auto* m : {&frontLeftObj, &frontRightObj, &rearLeftObj, &rearRightObj})
    if (SB_REQUIRED(*m)) f(**m, on);
}

platform::Routine TyreShop::MoveRun(bool withPipes) {
  // The four machines must stay ahead of the hoses: a run without pipes simply stops after the
  // first four entries. Targets are held by pointer, so each step reads their current value.
  const std::array<std::pair<platform::Ref<Transform>*, Vec3*>, 8> movers{{
      {&frontLeftObj, &frontLeftPos},
      {&frontRightObj, &frontRightPos},
      {&rearLeftObj, &rearLeftPos},
      {&rearRightObj, &rearRightPos},
      {&frontLeftPipe, &frontLeftPipePos},
      {&frontRightPipe, &frontRightPipePos},
      {&rearLeftPipe, &rearLeftPipePos},
      {&rearRightPipe, &rearRightPipePos},
  }};
  const size_t count = withPipes ? 8 : 4;
  int32_t step = 0;
  // A run makes 100 steps of at most 0.05, so it covers about 5 units. Something farther away
  // stops short; something that arrives early stays on its target while the remaining frames pass.
  while (step <= kMoveSteps - 1) {
    for (size_t i = 0; i < count; ++i)
      if (Transform* t = movers[i].first->get(); SB_REQUIRED(t))
        t->SetPosition(stations::MoveTowards(t->position(), *movers[i].second, kMoveStep));
    co_await waitFrame;
    ++step;
  }
}

platform::Routine TyreShop::ProcessTyresChange() {
  working_ = true;
  LevelLink* level = LevelLink::Current();
  // Held by handle: the routine outlives many frames, the vehicle may not.
  platform::Ref<VehicleController> vc = level && level->vehicleTransform()
                                            ? level->vehicleTransform()->gameObject().GetComponent<VehicleController>()
                                            : nullptr;
  // Without a vehicle in the bay there are no wheels to line up with: the machines stay put.
  if (!vc) {
    // Leaving here raises no finishing event, and working() is false again.
    platform::Log::Error("TyreShop on {}: no vehicle with wheels in the bay", gameObject().path());
    working_ = false;
    co_return;
  }

  // Machines and hoses line up with the wheel on their corner.
  struct Corner {
    int wheel;
    platform::Ref<Transform>* machine;
    Vec3* machinePos;
    platform::Ref<Transform>* pipe;
    Vec3* pipePos;
  };
  const Corner corners[] = {
      {VehicleController::FL, &frontLeftObj, &frontLeftPos, &frontLeftPipe, &frontLeftPipePos},
      {VehicleController::FR, &frontRightObj, &frontRightPos, &frontRightPipe, &frontRightPipePos},
      {VehicleController::RL, &rearLeftObj, &rearLeftPos, &rearLeftPipe, &rearLeftPipePos},
      {VehicleController::RR, &rearRightObj, &rearRightPos, &rearRightPipe, &rearRightPipePos},
  };
  // Targets are worked out before anything moves, so the axis a machine keeps is that of its
  // starting place.
  for (const Corner& c : corners) {
    Transform* wheel = vc->wheel(c.wheel);
    if (!wheel) continue;
    if (SB_REQUIRED(*c.machine)) *c.machinePos = Target(posDirection, wheel->position(), (*c.machine)->position());
    if (SB_REQUIRED(*c.pipe)) *c.pipePos = Target(posDirection, wheel->position(), (*c.pipe)->position());
  }
  platform::Routine approach = MoveRun(true);
  co_await approach;
  co_await waitFrame;

  // Clamp on and spin the machines; their spinners stay on from here.
  if (SB_REQUIRED(tyresAnimator)) {
    tyresAnimator->SetEnabled(true);
    tyresAnimator->SetBool("open", true);
  }
  // The spinner is the machine's first child; machines without one, or whose spinner has no
  // Blades, are passed over.
  Machines(
      [](Transform& m, bool on) {
        if (Transform* spinner = m.GetChild(0))
          if (auto* blades = spinner->gameObject().GetComponent<Blades>()) blades->SetEnabled(on);
      },
      true);
  co_await waitOneSec;
  co_await waitOneSec;

  // Tyres off: the wheels move from the vehicle onto the machines.
  Machines([](Transform& m, bool on) { stations::SetActive(MachineTyre(m), on); }, true);
  // Follows the machine tyres without a wait between, so the swap falls within one frame and no
  // wheel is seen missing or doubled.
  SetWheelsActive(vc.get(), false);
  co_await waitOneSec;
  if (SB_REQUIRED(tyresAnimator)) tyresAnimator->SetBool("open", false);
  co_await waitOneSec;

  // Up, and after a while down again; the targets move, not where a machine stopped.
  for (Vec3* p : {&frontLeftPos, &frontRightPos, &rearLeftPos, &rearRightPos}) p->y += kLift;
  // The lift of 5 units needs 5 / 0.05 = 100 steps, a full run. Raising kLift alone would leave
  // the machines short of the top.
  platform::Routine lift = MoveRun(false);
  co_await lift;
  co_await waitOneSec;
  co_await waitOneSec;
  co_await waitOneSec;
  for (Vec3* p : {&frontLeftPos, &frontRightPos, &rearLeftPos, &rearRightPos}) p->y -= kLift;
  platform::Routine lower = MoveRun(false);
  co_await lower;
  co_await waitOneSec;

  if (SB_REQUIRED(tyresAnimator)) tyresAnimator->SetBool("open", true);
  co_await waitOneSec;
  // Tyres on.
  Machines([](Transform& m, bool on) { stations::SetActive(MachineTyre(m), on); }, false);
  SetWheelsActive(vc.get(), true);
  co_await waitOneSec;
  if (SB_REQUIRED(tyresAnimator)) tyresAnimator->SetBool("open", false);
  co_await waitOneSec;
  co_await waitOneSec;
  co_await waitOneSec;

  // Cleared before the event, so its listeners already see working() as false.
  working_ = false;
  onFinished.Invoke();
}

}  // namespace game
