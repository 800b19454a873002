/*
 * Turns raw key, pointer and gamepad events into per-frame input state. The feeding calls only
 * queue events; OnInput() drains the queue once per pass, resets what lasted one frame, and hands
 * each event to Apply(), which updates the held, pressed and released sets, the touches and the
 * axes, and tells pointer listeners. Readers therefore see the same state until the next pass. The
 * static short forms read from the current Input and give neutral values when there is none.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform {
namespace {

// Holds the Input constructed last, or null once that one is destroyed.
Input*& CurrentInput() {
  static Input* i = nullptr;
  return i;
}

// One spelling per key: lower case, with the long forms some callers use folded in.
std::string KeyName(std::string_view raw) {
  std::string k(raw);
  // tolower() is undefined for negative values, which a plain char can have, hence the cast.
  for (char& ch : k) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  static const std::pair<std::string_view, std::string_view> kAliases[] = {
      {"uparrow", "up"}, {"downarrow", "down"}, {"leftarrow", "left"}, {"rightarrow", "right"},
      {"esc", "escape"}, {"return", "enter"},   {"spacebar", "space"}, {" ", "space"},
  };
  for (auto [from, to] : kAliases)
    if (k == from) return std::string(to);
  // "Alpha7" has become "alpha7" by now and is returned as "7".
  if (k.size() == 6 && k.starts_with("alpha") && std::isdigit(static_cast<unsigned char>(k[5]))) return k.substr(5);
  return k;
}

}  // namespace

// Gives the key a pad button stands for, or an empty view for an unknown button. The views refer
// to string literals, so they stay valid.
std::string_view PadButtonKey(std::string_view button) {
  static const std::pair<std::string_view, std::string_view> kButtons[] = {
      {"a", "Space"}, {"b", "Escape"},  {"start", "Escape"}, {"back", "Pause"},
      {"up", "Up"},   {"down", "Down"}, {"left", "Left"},    {"right", "Right"},
  };
  for (auto [name, key] : kButtons)
    if (KeyName(button) == name) return key;
  return {};
}

Input::Input() : engine_(&Engine::Get()) {
  CurrentInput() = this;
  engine_->AddService(this);
}

Input::~Input() {
  // The engine may be gone or replaced by now; engine_ is dereferenced only if it is still the
  // live one.
  if (Engine::TryGet() == engine_) engine_->RemoveService(this);
  // A newer Input may have taken over as current and must stay so.
  if (CurrentInput() == this) CurrentInput() = nullptr;
}

Input* Input::Current() { return CurrentInput(); }

// ---- feeding ------------------------------------------------------------------------------------

void Input::SetKey(std::string_view name, bool down) {
  if (blocked_) return;
  RawEvent e{RawEvent::Kind::Key, KeyName(name)};
  e.down = down;
  queue_.push_back(std::move(e));
}

// Unlike keys, pointers and gamepad axes, overrides are accepted even while input is blocked.
void Input::SetAxisOverride(std::string_view name, float value) {
  RawEvent e{RawEvent::Kind::AxisOverride, std::string(name)};
  e.value = value;
  queue_.push_back(std::move(e));
}

void Input::ClearAxisOverride(std::string_view name) {
  queue_.push_back(RawEvent{RawEvent::Kind::ClearOverride, std::string(name)});
}

void Input::QueuePointer(PointerEvent::Type type, float x, float y, int pointerId) {
  if (blocked_) return;
  RawEvent e{RawEvent::Kind::Pointer, {}};
  e.pointer = type;
  e.position = {x, y};
  e.pointerId = pointerId;
  queue_.push_back(std::move(e));
}

void Input::PointerDown(float x, float y, int pointerId) { QueuePointer(PointerEvent::Type::Down, x, y, pointerId); }
void Input::PointerMove(float x, float y, int pointerId) { QueuePointer(PointerEvent::Type::Move, x, y, pointerId); }
void Input::PointerUp(float x, float y, int pointerId) { QueuePointer(PointerEvent::Type::Up, x, y, pointerId); }

void Input::SetGamepadAxis(std::string_view name, float value) {
  if (blocked_) return;
  RawEvent e{RawEvent::Kind::Gamepad, std::string(name)};
  e.value = value;
  queue_.push_back(std::move(e));
}

// Only queues the releases, so held_ and touches_ are not modified while being iterated; they
// change in the next OnInput().
void Input::ReleaseAll() {
  for (const std::string& k : held_) SetKey(k, false);
  for (const Touch& t : touches_)
    if (t.phase != TouchPhase::Ended) PointerUp(t.position.x, t.position.y, t.id);
}

void Input::SetBlocked(bool blocked) {
  if (blocked == blocked_) return;
  if (blocked) {
    ReleaseAll();
    for (const auto& [name, value] : gamepad_)
      if (value != 0) SetGamepadAxis(name, 0);
  }
  // Set last: SetKey(), QueuePointer() and SetGamepadAxis() drop events while blocked_ is true, so
  // the releases above would be lost and keys would stay held.
  blocked_ = blocked;
}

// ---- the frame ----------------------------------------------------------------------------------

void Input::OnInput() {
  pressed_.clear();
  released_.clear();
  pointerDelta_ = {0, 0};
  // An ended touch stays readable for the frame of its release and is dropped at the start of the
  // next pass.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }

  std::deque<RawEvent> arrived;
  // Taking the whole queue leaves queue_ empty, so listeners can feed new events during the loop
  // without disturbing the iteration.
  arrived.swap(queue_);
  std::deque<RawEvent> later;
  std::set<std::string> keysChanged, keysDeferred;
  std::set<int> pointersChanged, pointersDeferred;
  for (RawEvent& e : arrived) {
    // A second change of the same key or pointer waits for the next frame, and everything of that
    // source after it waits too, so that the order holds.
    bool defer = false;
    if (e.kind == RawEvent::Kind::Key) {
      // Down, up, down of one key in a single frame spreads over three: the first down applies
      // now, the up next frame and the second down in the frame after. Without this a quick tap
      // would be pressed and released in one pass and never read as held.
      bool changes = e.down != (held_.count(e.name) > 0);
      defer = keysDeferred.count(e.name) || (changes && keysChanged.count(e.name));
      if (defer) keysDeferred.insert(e.name);
    } else if (e.kind == RawEvent::Kind::Pointer) {
      // Moves do not count as changes, so down, move, up applies the down and the move now and
      // only the up waits.
      bool transition = e.pointer != PointerEvent::Type::Move;
      defer = pointersDeferred.count(e.pointerId) || (transition && pointersChanged.count(e.pointerId));
      if (defer) pointersDeferred.insert(e.pointerId);
    }
    if (defer)
      later.push_back(std::move(e));
    else
      Apply(e, keysChanged, pointersChanged);
  }
  // What listeners fed during this pass comes after what was held back.
  for (RawEvent& e : queue_) later.push_back(std::move(e));
  queue_.swap(later);
}

void Input::Apply(const RawEvent& e, std::set<std::string>& keysChanged, std::set<int>& pointersChanged) {
  switch (e.kind) {
    case RawEvent::Kind::Key: {
      bool held = held_.count(e.name) > 0;
      // Key repeat from the system must not count as a new press, nor mark the key as changed.
      if (e.down == held) return;  // a repeat
      if (e.down) {
        held_.insert(e.name);
        pressed_.insert(e.name);
      } else {
        held_.erase(e.name);
        released_.insert(e.name);
      }
      keysChanged.insert(e.name);
      return;
    }
    case RawEvent::Kind::AxisOverride: overrides_[e.name] = e.value; return;
    case RawEvent::Kind::ClearOverride: {
      if (auto it = overrides_.find(e.name); it != overrides_.end()) overrides_.erase(it);
      return;
    }
    case RawEvent::Kind::Gamepad: gamepad_[e.name] = e.value; return;
    case RawEvent::Kind::Pointer: break;
  }

  const bool primary = e.pointerId == 0;
  Touch* t = FindTouch(e.pointerId);
  bool pressed = t && t->phase != TouchPhase::Ended;
  // A down for a pointer already pressed is not a new press; it falls through and is handled as a
  // move.
  if (e.pointer == PointerEvent::Type::Down && !pressed) {
    // A new press starts where it lands: no movement is counted for the jump.
    touches_.push_back(Touch{e.pointerId, e.position, {0, 0}, TouchPhase::Began});
    if (primary) pointerPosition_ = e.position;
    pointersChanged.insert(e.pointerId);
    Notify(PointerEvent{PointerEvent::Type::Down, e.position, {0, 0}, e.pointerId});
    return;
  }
  // Hovering updates the primary pointer's position and delta, but creates no touch and calls no
  // listener.
  if (!pressed) {  // the mouse moving with no button down (or a stray release)
    if (primary) {
      pointerDelta_ += e.position - pointerPosition_;
      pointerPosition_ = e.position;
    }
    return;
  }
  Vec2 delta = e.position - t->position;
  t->position = e.position;
  // Summed over the frame: moves from x = 10 to 13 and then 18 leave a delta of 8 here, while
  // listeners receive 3 and 5.
  t->deltaPosition += delta;
  if (primary) {
    pointerDelta_ += delta;
    pointerPosition_ = e.position;
  }
  if (e.pointer == PointerEvent::Type::Up) {
    t->phase = TouchPhase::Ended;
    pointersChanged.insert(e.pointerId);
    Notify(PointerEvent{PointerEvent::Type::Up, e.position, delta, e.pointerId});
    return;
  }
  // Began is kept even if the pointer moves in the same frame; otherwise GetMouseButtonDown()
  // would miss that press.
  if (t->phase == TouchPhase::Stationary && delta != Vec2(0, 0)) t->phase = TouchPhase::Moved;
  Notify(PointerEvent{PointerEvent::Type::Move, e.position, delta, e.pointerId});
}

Touch* Input::FindTouch(int id) {
  for (Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

const Touch* Input::FindTouch(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

// ---- listeners ----------------------------------------------------------------------------------

int Input::AddPointerListener(PointerListener listener) {
  // Ids come from a counter and are not reused on removal, so an old id cannot remove a later
  // listener.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Input::RemovePointerListener(int id) {
  // Cleared, not erased: a listener may remove itself (or another) while being called.
  for (auto& [lid, fn] : listeners_)
    if (lid == id) fn = nullptr;
}

void Input::Notify(const PointerEvent& e) {
  // By index with the size read anew each round, because a listener may add others and reallocate
  // the vector. One added during the call also receives this event.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    // The copy keeps the callable alive while it runs, even if it removes itself.
    PointerListener fn = listeners_[i].second;
    if (fn) engine_->Guard(nullptr, "pointer listener", [&] { fn(e); });
  }
  // Entries emptied by RemovePointerListener() are erased only here, once the loop is done with
  // the indices.
  std::erase_if(listeners_, [](const auto& l) { return !l.second; });
}

// ---- reading ------------------------------------------------------------------------------------

// Most frames hold no keys at all: the name is only spelled out when there is something to match.
bool Input::KeyHeld(std::string_view name) const { return !held_.empty() && held_.count(KeyName(name)) > 0; }
bool Input::KeyPressed(std::string_view name) const { return !pressed_.empty() && pressed_.count(KeyName(name)) > 0; }
bool Input::KeyReleased(std::string_view name) const {
  return !released_.empty() && released_.count(KeyName(name)) > 0;
}

// Looks in held_ directly, so the names passed must already be in KeyName() form. Opposite keys
// cancel to 0, and two keys for the same side still give 1.
float Input::KeyAxis(std::string_view pos1, std::string_view pos2, std::string_view neg1, std::string_view neg2) const {
  float v = 0;
  if (held_.count(pos1) || held_.count(pos2)) v += 1;
  if (held_.count(neg1) || held_.count(neg2)) v -= 1;
  return v;
}

float Input::Stick(const std::string& name) const {
  auto it = gamepad_.find(name);
  // NaN or infinity from a pad reads as centred.
  if (it == gamepad_.end() || !std::isfinite(it->second)) return 0;
  float v = std::clamp(it->second, -1.f, 1.f);
  // Values past the dead zone are not rescaled, so the reading jumps from 0 to the threshold.
  return std::fabs(v) < kStickDeadZone ? 0 : v;
}

float Input::Axis(std::string_view name) const {
  // An override wins over every other source and is returned as given, without clamping or dead
  // zone.
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  // The stronger source wins and a tie goes to the first, the keys: with A held (-1) and the stick
  // fully right (1) the result is -1.
  auto larger = [](float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; };
  if (name == "Horizontal") return larger(KeyAxis("d", "right", "a", "left"), Stick("LeftStickX"));
  if (name == "Vertical") return larger(KeyAxis("w", "up", "s", "down"), Stick("LeftStickY"));
  if (name == "Mouse X New" || name == "Mouse X") return pointerDelta_.x * pointerSensitivity;
  if (name == "Mouse Y New" || name == "Mouse Y") return pointerDelta_.y * pointerSensitivity;
  // Any name once fed through SetGamepadAxis() is readable here, not just the known ones below.
  if (gamepad_.count(name)) return Stick(std::string(name));
  // Gamepad axes read 0 until a pad reports them; they are known names, not typos.
  static constexpr std::string_view kPadAxes[] = {"Throttle",   "Brake",       "LeftStickX",
                                                  "LeftStickY", "RightStickX", "RightStickY"};
  for (std::string_view pad : kPadAxes)
    if (name == pad) return 0;
  // Warns once per name, as an axis is typically read every frame.
  if (!reportedUnknown_.count(name)) {
    reportedUnknown_.emplace(name);
    Log::Warning("Input: there is no axis named \"{}\"; it reads 0", name);
  }
  return 0;
}

// ---- short forms --------------------------------------------------------------------------------

bool Input::GetKey(std::string_view name) {
  Input* i = Current();
  return i && i->KeyHeld(name);
}
bool Input::GetKeyDown(std::string_view name) {
  Input* i = Current();
  return i && i->KeyPressed(name);
}
bool Input::GetKeyUp(std::string_view name) {
  Input* i = Current();
  return i && i->KeyReleased(name);
}
float Input::GetAxis(std::string_view name) {
  Input* i = Current();
  return i ? i->Axis(name) : 0.f;
}
Vec3 Input::mousePosition() {
  Input* i = Current();
  return i ? Vec3(i->pointerPosition_, 0) : Vec3(0);
}
bool Input::GetMouseButton(int button) {
  Input* i = Current();
  // Only button 0 exists here, and it is pointer 0, so the first finger and the left mouse button
  // read alike.
  const Touch* t = i && button == 0 ? i->FindTouch(0) : nullptr;
  // The touch is still listed in the frame of its release, so finding it is not enough.
  return t && t->phase != TouchPhase::Ended;
}
bool Input::GetMouseButtonDown(int button) {
  Input* i = Current();
  const Touch* t = i && button == 0 ? i->FindTouch(0) : nullptr;
  return t && t->phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int button) {
  Input* i = Current();
  const Touch* t = i && button == 0 ? i->FindTouch(0) : nullptr;
  return t && t->phase == TouchPhase::Ended;
}
int Input::touchCount() {
  Input* i = Current();
  // Includes touches that ended this frame, so it can be above 0 with nothing pressed.
  return i ? int(i->touches_.size()) : 0;
}
Touch Input::GetTouch(int index) {
  Input* i = Current();
  // An index out of range gives a default Touch instead of failing.
  if (!i || index < 0 || size_t(index) >= i->touches_.size()) return Touch{};
  return i->touches_[size_t(index)];
}
bool Input::anyKey() {
  Input* i = Current();
  // A press of pointer 0 counts as a key; other pointers do not.
  return i && (i->anyKeyHeld() || GetMouseButton(0));
}
bool Input::anyKeyDown() {
  Input* i = Current();
  return i && (i->anyKeyPressed() || GetMouseButtonDown(0));
}

}  // namespace platform
