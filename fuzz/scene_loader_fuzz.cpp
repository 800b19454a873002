// libFuzzer target: any bytes as a scene file, through the same parse, build and reference steps
// a scene load takes. Errors are expected; crashes, hangs, leaks and sanitizer reports are not.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/engine/codecs.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_builder.h"

using namespace platform;

namespace {

SB_ENUM(Mode, Idle, Run = 4, Stop)

struct Part {
  int count = 0;
  std::string label;
  std::vector<Part> parts;  // records inside records
  Ref<SceneObject> link;
  static void Describe(TypeInfo<Part>& t) {
    t.field("count", &Part::count).field("label", &Part::label).field("parts", &Part::parts).field("link", &Part::link);
  }
};

// One field of every kind the loader reads.
struct Everything final : Component {
  int i = 0;
  int64_t wide = 0;
  uint8_t byte = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  std::string s;
  Mode mode = Mode::Idle;
  Vec2 v2{};
  Vec3 v3{};
  Vec4 v4{};
  Quat q{};
  Color color{};
  std::vector<int> ints;
  std::vector<bool> bools;
  std::vector<std::string> strings;
  std::vector<Ref<SceneObject>> objects;
  Ref<Transform> spot;
  Ref<Everything> peer;
  Part part;
  std::vector<Part> partList;
  Template spawn;

  static void Describe(TypeInfo<Everything>& t) {
    t.field("i", &Everything::i).field("wide", &Everything::wide).field("byte", &Everything::byte);
    t.field("f", &Everything::f).field("d", &Everything::d).field("b", &Everything::b).field("s", &Everything::s);
    t.field("mode", &Everything::mode).field("v2", &Everything::v2).field("v3", &Everything::v3);
    t.field("v4", &Everything::v4).field("q", &Everything::q).field("color", &Everything::color);
    t.field("ints", &Everything::ints).field("bools", &Everything::bools).field("strings", &Everything::strings);
    t.field("objects", &Everything::objects).field("spot", &Everything::spot).field("peer", &Everything::peer);
    t.field("part", &Everything::part).field("partList", &Everything::partList).field("spawn", &Everything::spawn);
  }
};

struct Derived final : Component {
  Ref<Everything> target;
  static void Describe(TypeInfo<Derived>& t) { t.field("target", &Derived::target); }
};

Engine* engine = nullptr;

void Write(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TypeRegistry::Register<Everything>("Everything");
  TypeRegistry::Register<Derived>("Derived");
  // A few templates for "instance" and template fields to reach: plain, nested, a cycle, a fan.
  const auto dir = std::filesystem::temp_directory_path() / "servicebay-fuzz-content";
  Write(dir / "templates/box.json", R"({"name":"Box","components":[{"type":"Everything","i":1,"spot":{"ref":"Lid"}}],
    "children":[{"name":"Lid"}]})");
  Write(dir / "templates/pair.json",
        R"({"name":"Pair","children":[{"instance":"box"},{"instance":"box","name":"B"}]})");
  Write(dir / "templates/loop/a.json", R"({"name":"A","children":[{"instance":"loop/b"}]})");
  Write(dir / "templates/loop/b.json", R"({"name":"B","children":[{"instance":"loop/a"}]})");
  Write(dir / "templates/fan.json",
        R"({"name":"F","children":[{"instance":"pair"},{"instance":"pair"},{"instance":"pair"}]})");
  engine = new Engine({dir});  // lives for the run
  Log::SetEchoLevel(LogLevel::Exception);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadContext ctx;
  ctx.file = "fuzz.json";
  ctx.templates = &engine->templates();
  SceneBuilder builder(*engine, ctx);
  std::vector<SceneObject*> built;
  try {
    Json j = ParseContentJson(std::string_view(reinterpret_cast<const char*>(data), size), ctx.file);
    if (j.is_object() && j.contains("objects") && j["objects"].is_array()) {
      for (auto& oj : j["objects"])
        if (SceneObject* o = builder.Build(oj, nullptr)) built.push_back(o);
      builder.ResolveRefs(built);
      // What a load shows on success: the dump of every field, as the driver prints it.
      if (ctx.errors.empty())
        for (auto* o : built)
          for (auto& c : o->components()) (void)SaveFields(c->type(), c.get());
    }
  } catch (const LoadError&) {
  }
  for (auto* o : built) SceneBuilder::Discard(o);
  Log::Clear();
  return 0;
}
