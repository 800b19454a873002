// modelgen: writes every model the game ships as <content>/models/<name>.glb, and the pictures
// made from them (the caller's portrait) under <content>.
//   modelgen --out CONTENT     writes them all
//   modelgen --check CONTENT   exits 1, naming each, when a file differs from what it would write
//   modelgen --list            prints the model names
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "model.h"

namespace {

std::string ReadFile(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Node names must tell siblings apart: the game finds nodes by their paths.
bool NamesSound(const std::string& model, const std::deque<modelgen::Node>& nodes, const std::string& above) {
  std::set<std::string> seen;
  bool ok = true;
  for (const auto& n : nodes) {
    std::string path = above.empty() ? n.name : above + "/" + n.name;
    if (n.name.empty() || n.name.find('/') != std::string::npos || !seen.insert(n.name).second) {
      std::cerr << "modelgen: " << model << ": the node name \"" << path << "\" is empty, holds '/' or is taken\n";
      ok = false;
    }
    ok = NamesSound(model, n.children, path) && ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc >= 2 ? argv[1] : "";
  if (!(argc == 2 && mode == "--list") && !(argc == 3 && (mode == "--out" || mode == "--check"))) {
    std::cerr << "usage: modelgen --out CONTENT | --check CONTENT | --list\n";
    return 2;
  }
  auto catalog = modelgen::Catalog();
  std::sort(catalog.begin(), catalog.end(), [](auto& a, auto& b) { return a.name < b.name; });
  if (mode == "--list") {
    for (auto& e : catalog) std::cout << e.name << "\n";
    return 0;
  }
  const std::filesystem::path dir = argv[2];
  int differing = 0;
  size_t bytes = 0;
  // Writes or compares one output file; false when it cannot be written.
  auto emit = [&](const std::filesystem::path& file, const std::string& data) {
    if (mode == "--out") {
      std::filesystem::create_directories(file.parent_path());
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(data.data(), std::streamsize(data.size()));
      if (!out) {
        std::cerr << "modelgen: cannot write " << file << "\n";
        return false;
      }
    } else if (ReadFile(file) != data) {
      std::cerr << "modelgen: " << file.string() << " differs from what the generator writes (run modelgen --out "
                << dir.string() << ")\n";
      ++differing;
    }
    return true;
  };
  for (auto& e : catalog) {
    modelgen::ModelSpec spec = e.make();
    spec.name = e.name;
    if (!NamesSound(e.name, spec.roots, "")) return 1;
    std::string glb = modelgen::WriteGlb(spec);
    bytes += glb.size();
    if (!emit(dir / "models" / (e.name + ".glb"), glb)) return 1;
  }
  for (auto& image : modelgen::Images())
    if (!emit(dir / image.path, image.make())) return 1;
  if (differing) return 1;
  std::cout << catalog.size() << " models, " << bytes << " bytes" << (mode == "--check" ? ", all up to date" : "")
            << "\n";
  return 0;
}
