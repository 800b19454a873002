// A model as the generator builds it: a tree of named nodes, each with a pose, an optional mesh
// and the material the game draws it with, and the catalogue of every model the game ships.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"

namespace modelgen {

struct Node {
  std::string name;
  Vec3 position{0, 0, 0};
  Vec3 degrees{0, 0, 0};  // the game's Euler angles
  Part mesh;              // empty: a pivot without geometry
  std::string material = "models/trim";
  std::deque<Node> children;  // a deque: references to nodes stay good as more are added

  // A child, returned so that the caller can fill it in.
  Node& Add(std::string childName, Vec3 at = {0, 0, 0}, std::string childMaterial = "models/trim");
};

struct ModelSpec {
  std::string name;  // content path under content/models, e.g. "vehicles/van0"
  std::deque<Node> roots;
  Node& Add(std::string nodeName, Vec3 at = {0, 0, 0}, std::string material = "models/trim");
};

// The models the game ships, each made by one function. The files are compiled in batches: each
// keeps its helpers in a namespace of its own (modelgen::vans, modelgen::trucks, ...).
struct CatalogEntry {
  std::string name;
  std::function<ModelSpec()> make;
};
std::vector<CatalogEntry>& Catalog();
// Adds a model at start-up: `static Register r{"vehicles/van0", [] { ... }};`
struct Register {
  Register(std::string name, std::function<ModelSpec()> make);
};

// The model as a glTF 2.0 binary: the same bytes for the same model on every run.
std::string WriteGlb(const ModelSpec& model);

// A picture of a model (PNG bytes), for the UI: `height` metres of it centred on `center`,
// turned by `yaw` degrees, on a round backdrop.
struct PortraitView {
  Vec3 center{0, 1.6f, 0};
  float height = 0.7f;
  float yaw = -20;
  int pixels = 256;
  Rgb backdrop{244, 162, 97};
};
std::string Portrait(const ModelSpec& model, const PortraitView& view);

// Pictures the generator writes too, by content path ("sprites/ui/caller_portrait.png").
struct ImageEntry {
  std::string path;
  std::function<std::string()> make;
};
std::vector<ImageEntry>& Images();
struct RegisterImage {
  RegisterImage(std::string path, std::function<std::string()> make);
};

}  // namespace modelgen
