// The windowed backend: one SDL window with an OpenGL 3.3 core (or GLES 3.0) context, the sound
// device and the gamepads, for the whole OS process; each process state of the game attaches to
// it and gets its input fed, its frames drawn and its mixer heard. No SDL or GL type shows here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render_stats.h"
#include "platform/render/ui_painter.h"

namespace platform {
class Engine;
class Device;
class PointerRouter;
}  // namespace platform
namespace platform::sdk {
class AdsHub;
}

namespace platform::render {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::optional<int> x, y;  // the window manager places it when not given
  bool fullscreen = false;
  bool hidden = false;  // benchmarks and tests that only read pixels back
  bool audio = true;
  std::string title = "servicebay";
  // gamecontrollerdb.txt files (SDL's mapping format) to read when they exist, in order: later
  // files override the mappings of earlier ones.
  std::vector<std::filesystem::path> padMappings;
};

class WindowedBackend {
 public:
  // Opens the window and its GL context; null (and *error) when there is no display or no
  // usable GL. A missing sound device is not an error: the game runs silent.
  static std::unique_ptr<WindowedBackend> Open(const WindowOptions& options, std::string* error);
  ~WindowedBackend();
  // The process ends with this window: closing it then leaves the sound system for the process's
  // end to take down, as SDL's ALSA backend waits up to 0.1 s for its device-watching thread on
  // the way out (about 50 ms of every quit). The sound device itself is closed as always.
  void EndWithProcess();
  WindowedBackend(const WindowedBackend&) = delete;
  WindowedBackend& operator=(const WindowedBackend&) = delete;

  static WindowedBackend* Current();
  // A message box for an error that stops the game before (or instead of) its window.
  static void ShowError(const std::string& title, const std::string& text);

  // Joins a process state: its input, drawing and sound go through this window from its next
  // frame on, and the window's pointer events through `router` (the state's own path for them).
  // Creates the UI system, the audio mixer and the router when the state has none. The returned
  // layer must live exactly as long as the process state (GameProcess::Own).
  std::shared_ptr<void> Attach(Engine& engine, Device* device, sdk::AdsHub* ads, PointerRouter* router = nullptr);

  // Scripted runs: every frame is shown `dt` seconds after the previous one, and a window
  // closed by the player ends the script at the next frame (the frame throws).
  void SetFixedPace(double dt);
  // Real-time runs: waits for the next frame slot at `fps` and returns the seconds since the
  // previous frame, at most maxDt (a stall must not become one huge step).
  double WaitNextFrame(int fps, double maxDt = 0.1);
  // Reads window events when no frame is running (the real-time loop between frames).
  void PumpEvents();
  bool closeRequested() const;

  // F11 and Alt+Enter toggle this too (full screen at the desktop's resolution).
  void SetFullscreen(bool on);
  bool fullscreen() const;
  // Where the window is and how big, or was before it went full screen (valid false when it
  // started full screen and never had a place of its own).
  struct Place {
    bool valid = false;
    int x = 0, y = 0, width = 0, height = 0;
  };
  Place windowedPlace() const;
  void SetVsync(bool on);

  // Draws the attached state's current frame again (without showing it) and reads it back:
  // RGBA, first row at the top, alpha opaque.
  bool Capture(int& width, int& height, std::vector<uint8_t>& rgba, std::string* error);
  bool Screenshot(const std::filesystem::path& file, std::string* error);
  // Saves the next frame the game draws, after its drawing and before it is shown.
  void RequestCapture(std::filesystem::path file);

  // Builds and submits one frame of the attached state; `present` also shows it.
  void DrawFrame(bool present);
  void Finish();  // waits for the GPU (benchmarks)

  // Frames drawn from now on measure their CPU time by part (RenderStats::times).
  void TimeFrameParts(bool on);
  const RenderStats& lastStats() const;
  // The UI texts of the last frame drawn that did not fit their boxes.
  std::vector<CutText> cutTexts() const;
  struct GpuCounters {
    uint64_t meshUploads = 0;
    uint64_t textureUploads = 0;
    size_t meshes = 0;  // held on the GPU now
    size_t textures = 0;
  };
  GpuCounters gpuCounters() const;
  Vec2 screenSize() const;  // drawable pixels
  bool audioOpen() const;
  bool gles() const;
  std::string rendererName() const;

  struct Impl;

 private:
  WindowedBackend();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
