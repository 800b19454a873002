// `servicebay --check-content`: loads every scene, template and configuration file and lists every error.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

// Game rules about content (e.g. level chains) checked after everything loaded; each returns
// error lines.
using ContentRule = std::function<std::vector<std::string>(platform::Engine&)>;
void AddContentRule(ContentRule rule);

// The scenes of the content folder: the build list first, then every other scene file by name.
std::vector<std::string> ContentScenes(platform::Engine& engine);

// Returns the number of errors found; each is printed as one line.
int CheckContent(const std::filesystem::path& contentDir, std::ostream& out);

}  // namespace app
