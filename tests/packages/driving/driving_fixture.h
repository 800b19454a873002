// A running engine with physics, input and the UI system, the driving, physics, media and UI
// types registered, and builders for a flat ground, a car, lanes and traffic.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/media/media.h"
#include "platform/packages/driving/driving.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

namespace driving_test {

using namespace platform;

// Writes down every contact its object starts, by the other object's name and tag.
struct ContactProbe final : Component {
  std::vector<std::string> names, tags;
  void OnContactStart(const Contact& c) override {
    names.push_back(c.other->name());
    tags.push_back(c.other->tag());
  }
};

struct Types {
  Types() {
    ProcessStaticBase::ResetAll();
    Log::Clear();
    RegisterPhysicsTypes();
    RegisterMediaTypes();
    RegisterUiTypes();
    RegisterDrivingTypes();
    TypeRegistry::Register<ContactProbe>("DrivingContactProbe");
  }
};

class DrivingTest : public ::testing::Test {
 protected:
  Types types_;
  Engine engine;
  PhysicsWorld world;
  Input input;
  UiSystem ui{engine};

  ~DrivingTest() override { Assets::Clear(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 50);
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 50))); }
  void Key(const std::string& name, bool down) { input.SetKey(name, down); }

  SceneObject* Ground(float size = 400) {
    SceneObject* g = engine.CreateObject("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {size, 1, size};
    return g;
  }

  SceneObject* Wall(const std::string& name, Vec3 pos, Vec3 size) {
    SceneObject* w = engine.CreateObject(name);
    w->transform().SetPosition(pos);
    w->AddComponent<BoxCollider>()->size = size;
    return w;
  }

  // A 1.2 t car with its origin at axle height: 4.2 m long, wheels 2.7 m apart, a dentable body.
  VehicleController* Car(Vec3 pos, float heading = 0, const std::string& name = "Car") {
    SceneObject* car = engine.CreateObject(name);
    car->SetTag("Player");
    car->transform().SetPositionAndRotation(pos, glm::angleAxis(glm::radians(heading), Vec3(0, 1, 0)));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1200;
    rb->angularDrag = 0.5f;
    auto* box = car->AddComponent<BoxCollider>();
    box->size = {1.8f, 1.0f, 4.2f};
    box->center = {0, 0.9f, 0};
    SceneObject* body = engine.CreateObject("Body", &car->transform());
    body->transform().SetLocalPosition({0, 0.9f, 0});
    body->AddComponent<MeshFilter>()->SetMesh(Mesh::Box({1.8f, 1.0f, 4.2f}, 4));
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vec3 at[4] = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
    Transform* wheels[4];
    for (int i = 0; i < 4; ++i) {
      SceneObject* w = engine.CreateObject(names[i], &car->transform());
      w->transform().SetLocalPosition(at[i]);
      wheels[i] = &w->transform();
    }
    auto* vc = car->AddComponent<VehicleController>();
    vc->wheelFL = wheels[0];
    vc->wheelFR = wheels[1];
    vc->wheelRL = wheels[2];
    vc->wheelRR = wheels[3];
    vc->bodyMesh = body->GetComponent<MeshFilter>();
    vc->wheelRadius = 0.35f;
    return vc;
  }

  // A straight open lane along +z at x, from z0 to z1, with points every 20 m.
  TrafficLane* StraightLane(const std::string& name, float x, float z0, float z1, Transform* parent = nullptr) {
    SceneObject* lane = engine.CreateObject(name, parent);
    for (float z = z0; z <= z1 + 1e-3f; z += 20) {
      SceneObject* p = engine.CreateObject("P", &lane->transform());
      p->transform().SetPosition({x, 0, z});
    }
    return lane->AddComponent<TrafficLane>();
  }

  // A square looping lane of side `side` centred on the origin.
  TrafficLane* SquareLane(const std::string& name, float side, Transform* parent = nullptr) {
    SceneObject* lane = engine.CreateObject(name, parent);
    float h = side / 2;
    const Vec3 corners[4] = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    for (const Vec3& c : corners) {
      SceneObject* p = engine.CreateObject("P", &lane->transform());
      p->transform().SetPosition(c);
    }
    auto* l = lane->AddComponent<TrafficLane>();
    l->loop = true;
    return l;
  }

  // A traffic controller spawning the shipped traffic car.
  TrafficController* Controller(int maxVehicles, Transform* player) {
    SceneObject* o = engine.CreateObject("Traffic");
    auto* c = o->AddComponent<TrafficController>();
    c->maxVehicles = maxVehicles;
    c->player = player;
    std::string error;
    auto data = engine.templates().Get("driving/traffic_car", &error);
    EXPECT_TRUE(data) << error;
    c->vehicleTemplates.push_back(Template(data));
    return c;
  }

  static float Heading(const Transform& t) {
    Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

}  // namespace driving_test
