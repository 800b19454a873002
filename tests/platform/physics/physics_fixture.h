// A running engine with a physics world, and helpers to build bodies and record callbacks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

namespace physics_test {

using namespace platform;

// Writes every physics callback its object receives as "enter:Other", "exit:Other", "start:Other".
struct Recorder final : Component {
  std::vector<std::string> log;
  // Filled on trigger entry alone, so it runs parallel to the "enter:" lines and not to the whole
  // log.
  std::vector<std::string> tags;
  // Copies, readable after the callback, but the pointers in them are good only while the objects
  // they name exist.
  std::vector<Contact> contacts;
  // Optional hooks, run after the line is logged, so whatever a hook sets off is logged behind its
  // cause.
  std::function<void(Collider&)> onEnter, onExit;
  std::function<void(const Contact&)> onStart;

  void OnTriggerEnter(Collider& other) override {
    log.push_back("enter:" + other.gameObject().name());
    tags.push_back(other.tag());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    log.push_back("exit:" + other.gameObject().name());
    if (onExit) onExit(other);
  }
  void OnContactStart(const Contact& c) override {
    log.push_back("start:" + c.other->name());
    contacts.push_back(c);
    if (onStart) onStart(c);
  }
};

// None leaves a collider without a Rigidbody, which makes it static unless a parent has a body.
enum class Body { None, Kinematic, Dynamic, Floating /* dynamic without gravity */ };

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { RegisterPhysicsTypes(); }

  // The position is in world space even when a parent is given. Box is static by default, whereas
  // Ball is dynamic.
  SceneObject* Box(const std::string& name, Vec3 pos, Vec3 size, Body body = Body::None, bool trigger = false,
                   Transform* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->transform().SetPosition(pos);
    AddBody(o, body);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    o->AddComponent<Recorder>();
    return o;
  }
  SceneObject* Ball(const std::string& name, Vec3 pos, float radius, Body body = Body::Dynamic, bool trigger = false) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().SetPosition(pos);
    AddBody(o, body);
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    o->AddComponent<Recorder>();
    return o;
  }
  // Returns null for Body::None, so chain calls on the result only for the other kinds.
  static Rigidbody* AddBody(SceneObject* o, Body body) {
    if (body == Body::None) return nullptr;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = body == Body::Kinematic;
    rb->useGravity = body == Body::Dynamic;
    return rb;
  }
  SceneObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {20, 1, 20}); }

  // The object must have a Recorder, as those from Box and Ball do. The reference dies with the
  // object.
  static Recorder& Rec(SceneObject* o) { return *o->GetComponent<Recorder>(); }
  static std::vector<std::string>& Log(SceneObject* o) { return Rec(o).log; }
  // One frame is one fixed step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02);
  }

  // Members are built in this order and destroyed in reverse, so the world is gone before the
  // engine. Both exist by the time the constructor's body registers the types.
  Engine engine;
  PhysicsWorld world;
};

using Lines = std::vector<std::string>;

}  // namespace physics_test
