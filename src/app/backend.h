// The backend a run uses, chosen once in main: headless (no backend object) or a window. Every
// process state started during the run joins it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app {

class GameProcess;

class Backend {
 public:
  virtual ~Backend() = default;
  // Joins a new process state (drawing, sound, window input); what it returns must live exactly
  // as long as that state.
  virtual std::shared_ptr<void> Join(GameProcess& process) = 0;
  // Saves what the window shows now.
  virtual bool Screenshot(const std::filesystem::path& file, std::string* error) = 0;
  // The UI texts of the frame shown last that did not fit their boxes, one line each.
  virtual std::vector<std::string> CutTexts() const = 0;
};

}  // namespace app
