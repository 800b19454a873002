/*
 * Opens an SDL window with a GL context and runs an engine's frames, input and sound through it.
 * The backend owns Impl, which lives as long as the window, while Attach makes a RenderLayer that
 * ties one engine to that Impl. At the start of a frame the layer pumps window events into the
 * router and the input; at its end it gathers toasts and calls Draw, which plans and draws the
 * scene, lays the UI over it, serves queued captures and swaps. The layer refers to Impl, so it
 * must be released before the backend.
 */
#include "platform/render/backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/camera.h"
#include "platform/pointer/focus_navigator.h"
#include "platform/pointer/pointer_router.h"
#include "platform/render/font.h"
#include "platform/render/font_lookup.h"
#include "platform/render/frame_clock.h"
#include "platform/render/frame_plan.h"
#include "platform/render/gl_util.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/png.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot_taker.h"
#include "platform/render/sdl_events.h"
#include "platform/render/ui_painter.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window_icon.h"
#include "platform/sdk/ads_hub.h"
#include "platform/services/device.h"
#include "platform/services/image_decode.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"

namespace platform::render {

namespace {
// Set as the last step of Open and cleared by the destructor; while it is set, Open refuses a
// second window.
WindowedBackend* gCurrent = nullptr;

double Seconds(uint64_t ticks) { return double(ticks) / double(SDL_GetPerformanceFrequency()); }

// An icon that cannot be decoded or wrapped in a surface never stops the window from opening.
void SetWindowIcon(SDL_Window* window) {
  std::string why;
  std::span<const unsigned char> png = WindowIconPng();
  auto icon = DecodeImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}, &why);
  if (!icon) {
    Log::Warning("window icon: {}", why);
    return;
  }
  // The surface borrows the decoded pixels, so icon must outlive it. The pitch is four bytes a
  // pixel: a 64-pixel-wide icon has rows of 256 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                            icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

#ifndef __EMSCRIPTEN__
constexpr const char* kGlThreadOption = "mesa_glthread";
constexpr std::string_view kGlThreadNotice =
    "ATTENTION: default value of option mesa_glthread overridden by environment.";

// Mesa's drivers can run the GL calls on a thread of their own, so that the main thread goes on
// with the game while the driver works through the frame (on the software rasteriser its vertex
// work and binning). Mesa reads the choice from the environment when the display and the context
// are set up, and says on stderr that it did; that notice is the game's own doing, so it is held
// back, and whatever else is written meanwhile reaches stderr as it was. A player's own setting
// of the option is left as it is, notice included.
class GlThreadChoice {
 public:
  // Swaps the descriptor behind stderr for a temporary file, which also catches text written by
  // libraries straight to the descriptor.
  GlThreadChoice() {
    if (std::getenv(kGlThreadOption)) return;
    // Text still buffered belongs to the real stderr; without the flush it could end up in the
    // temporary file.
    std::fflush(stderr);
    held_ = std::tmpfile();
    saved_ = held_ ? dup(STDERR_FILENO) : -1;
    // If the temporary file or the copy of the descriptor failed, saved_ is -1 and dup2 is not
    // tried. Restore undoes whatever part succeeded, and the option stays unset.
    if (saved_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) {
      Restore();
      return;
    }
    setenv(kGlThreadOption, "true", 0);
    set_ = true;
  }
  // Covers the early returns of Open. After an explicit Done the second call finds set_ false and
  // nothing held, and does nothing.
  ~GlThreadChoice() { Done(); }
  // After the context is made: the option has been read, and children started later do not get it.
  void Done() {
    if (set_) unsetenv(kGlThreadOption);
    set_ = false;
    Restore();
  }

 private:
  void Restore() {
    // The real stderr must be back before the held text is replayed, because Pass writes to it.
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    if (!held_) return;
    // dup2 made both descriptors share one file offset, which now stands after the captured text;
    // reading has to start from the beginning.
    std::rewind(held_);
    std::string line;
    for (int c; (c = std::fgetc(held_)) != EOF;) {
      line.push_back(char(c));
      if (c == '\n') Pass(line);
    }
    // The last line may have ended without a newline; if there is none left, Pass writes nothing.
    Pass(line);
    std::fclose(held_);
    held_ = nullptr;
  }
  // Compares without the newline but writes the line with it, and empties the string so that the
  // caller can collect the next line.
  static void Pass(std::string& line) {
    std::string_view text(line);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text != kGlThreadNotice) std::fwrite(line.data(), 1, line.size(), stderr);
    line.clear();
  }

  std::FILE* held_ = nullptr;
  int saved_ = -1;
  bool set_ = false;
};
#endif

}  // namespace

class RenderLayer;

// Everything that lasts as long as the window. The audio callback holds a raw pointer to it and
// RenderLayer a reference, so it must stay at one address; the backend's unique_ptr keeps it there
// even when ownership of the backend moves.
struct WindowedBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool es = false;
  std::string rendererName;
  bool hidden = false;

  SDL_AudioDeviceID audio = 0;
  SDL_AudioSpec desc{};
  std::string audioProblem;
  bool audioReported = false;
  AudioMixer* mixer = nullptr;  // read on the audio thread, written under the device lock
  SdlEvents events;

  // GL owners: reset while the context is still current.
  std::unique_ptr<GpuCache> cache = std::make_unique<GpuCache>();
  std::unique_ptr<SceneRenderer> scene = std::make_unique<SceneRenderer>();
  std::unique_ptr<UiRenderer> ui = std::make_unique<UiRenderer>();
  GlyphAtlas atlas{2048};
  std::unique_ptr<Font> regular, bold;
  std::unique_ptr<UiPainter> painter;
  FrameBuilder builder;
  FramePlan plan;
  UiMesh uiMesh;
  RenderStats stats;
  int width = 0, height = 0;  // drawable pixels

  bool close = false;
  // Seconds per frame when the layer itself paces in OnFrameBegin; at zero the layer does not
  // wait.
  double fixedPace = 0;
  FrameClock frameClock;
  // Files waiting for the next Draw, which writes the same picture to each of them and then
  // empties the list.
  std::vector<std::filesystem::path> captures;
  RenderLayer* layer = nullptr;

  std::vector<Toast> toasts;
  // How many of the device's toast records have been taken over into toasts so far.
  int toastsSeen = 0;
  uint64_t framesDrawn = 0;
  bool timeParts = false;
  bool endsWithProcess = false;

  bool fullscreen = false;
  bool vsync = false;
  int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;  // the place before full screen

  void UpdateSize();
  void SetFullscreen(bool on);
  void Pump();
  void F12();
  // Waits for the next frame's slot; the seconds the frame that ends here lasted.
  double Pace(double period);
  void Draw(bool present);
  bool Read(int& w, int& h, std::vector<uint8_t>& rgba, std::string* error);
  void SetMixer(AudioMixer* m);
  static void AudioCallback(void* self, Uint8* stream, int len);
};

// ---- the per-process-state layer ---------------------------------------------------------

class RenderLayer final : public EngineService {
 public:
  // Supplies a UI system, mixer or router where the state has none. The router is built after the
  // UI system because it is handed the current one.
  RenderLayer(WindowedBackend::Impl& b, Engine& e, Device* d, sdk::AdsHub* ads, PointerRouter* router)
      : b_(b), engine_(e), device_(d), ads_(ads), router_(router) {
    if (!UiSystem::Current()) ownUi_ = std::make_unique<UiSystem>(e);
    if (!AudioMixer::Current()) ownMixer_ = std::make_unique<AudioMixer>();
    if (!router_) {
      ownRouter_ = std::make_unique<PointerRouter>(ads, Input::Current(), UiSystem::Current());
      router_ = ownRouter_.get();
    }
    e.AddService(this);
    // Must come before UpdateSize, which reaches the device only through this pointer.
    b_.layer = this;
    b_.toasts.clear();
    // Starts at the present count, so toasts recorded before the layer was attached are not shown.
    b_.toastsSeen = device_ ? device_->toastCount() : 0;
    b_.UpdateSize();
    if (device_) {
      device_->SetDesktopOpen(true);
      // Captures Impl, not the layer; the destructor removes the listener again.
      device_->SetHapticListener([&b](int ms) { b.events.Rumble(ms); });
    }
    b_.SetMixer(AudioMixer::Current());
    // The flag lives in Impl, so a later layer on the same window does not repeat the warning.
    if (!b_.audioProblem.empty() && !b_.audioReported) {
      b_.audioReported = true;
      Log::Warning("audio: {}; the game runs silent", b_.audioProblem);
    }
  }
  ~RenderLayer() override {
    // First of all, so that the audio thread has let go of the mixer before ownMixer_ is destroyed
    // below.
    b_.SetMixer(nullptr);
    // The engine may no longer be the current one; only the address is compared before it is
    // touched.
    if (Engine::TryGet() == &engine_) engine_.RemoveService(this);
    if (device_) device_->SetHapticListener(nullptr);
    // A newer layer may already have taken the place, and its registration must survive.
    if (b_.layer == this) b_.layer = nullptr;
    b_.toasts.clear();
    // The router goes before the UI system it was built with.
    ownRouter_.reset();
    ownMixer_.reset();
    ownUi_.reset();
  }

  Engine& engine() { return engine_; }
  Device* device() { return device_; }
  sdk::AdsHub* ads() { return ads_; }
  PointerRouter& router() { return *router_; }

  void OnFrameBegin() override {
    // With a fixed pace, a close request noted by an earlier Pump ends the run through an
    // exception.
    if (b_.fixedPace > 0) {
      if (b_.close) throw std::runtime_error("the window was closed");
      b_.Pace(b_.fixedPace);
    }
    // Looked up anew each frame, since the current mixer can change; an unchanged one returns
    // before any locking.
    b_.SetMixer(AudioMixer::Current());
    // Before the input layer's OnInput, so this frame already sees what arrived.
    b_.Pump();
  }
  void OnRender() override {
    if (device_) {
      int n = device_->toastCount();
      const auto& all = device_->toasts();
      if (n < b_.toastsSeen) b_.toastsSeen = 0;  // the records were reset
      // With 3 seen and 5 recorded, records 3 and 4 are added. Their display time counts from this
      // frame, not from when the game raised them.
      for (int i = b_.toastsSeen; i < n; ++i) b_.toasts.push_back({all[size_t(i)], engine_.unscaledTime()});
      b_.toastsSeen = n;
      double now = engine_.unscaledTime();
      std::erase_if(b_.toasts, [&](const Toast& t) { return now - t.shownAt > UiPainter::kToastSeconds; });
    }
    b_.Draw(true);
  }

 private:
  WindowedBackend::Impl& b_;
  Engine& engine_;
  Device* device_;
  sdk::AdsHub* ads_;
  PointerRouter* router_;
  std::unique_ptr<UiSystem> ownUi_;
  std::unique_ptr<AudioMixer> ownMixer_;
  std::unique_ptr<PointerRouter> ownRouter_;  // a state that brought none (tests)
};

// ---- impl ------------------------------------------------------------------------------------

void WindowedBackend::Impl::SetMixer(AudioMixer* m) {
  if (m == mixer) return;
  // Once the lock is held no callback is running, so after the unlock the old mixer is no longer
  // in use. Without an open device there is no callback to guard against.
  if (audio) SDL_LockAudioDevice(audio);
  mixer = m;
  if (audio) SDL_UnlockAudioDevice(audio);
}

// Runs on SDL's audio thread and must fill the whole buffer, with silence when there is no mixer.
void WindowedBackend::Impl::AudioCallback(void* self, Uint8* stream, int len) {
  auto* b = static_cast<Impl*>(self);
  int channels = std::max<int>(1, b->desc.channels);
  // A buffer of 8192 bytes with two float channels holds 8192 / 4 / 2 = 1024 frames. The channel
  // count is the one the device granted, not the one requested.
  int frames = len / int(sizeof(float)) / channels;
  auto* out = reinterpret_cast<float*>(stream);
  // SDL holds the device lock around this call, so the mixer pointer cannot change under us.
  if (b->mixer)
    b->mixer->MixInto(out, frames, b->desc.freq, channels);
  else
    std::memset(stream, 0, size_t(len));
}

// Passes the drawable size on to the camera, the UI and the device. It runs on attach, on resize
// and at the start of each Draw, so they agree before a frame is planned.
void WindowedBackend::Impl::UpdateSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  // A drawable without area leaves the last good size in force.
  if (w <= 0 || h <= 0) return;
  width = w;
  height = h;
  Camera::SetScreenSize({float(w), float(h)});
  if (UiSystem* u = UiSystem::Current()) u->SetScreenSize(w, h);
  if (layer && layer->device()) {
    ScreenSize s = layer->device()->screenSize();
    // The device is told only of a real change.
    if (s.width != w || s.height != h) layer->device()->SetScreenSize(w, h);
  }
}

void WindowedBackend::Impl::F12() {
  if (!layer) return;
  // A ScreenshotTaker in the scene handles the shot itself; the naming below is the fallback.
  if (auto* taker = layer->engine().FindObjectOfType<ScreenshotTaker>()) {
    taker->TakeScreenshot();
    return;
  }
  if (!HasServices()) return;
  // Without the numbering component, a time stamp and a number within its second keep shots apart.
  std::time_t t = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  // The first shot of a second has no suffix, the next gets -2, then -3. Queued files are checked
  // as well, because they are not on disk until the next Draw.
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    std::filesystem::path file = Services().dataFolder / (std::string("screenshot-") + stamp + suffix + ".png");
    std::error_code ec;
    if (std::filesystem::exists(file, ec) || std::find(captures.begin(), captures.end(), file) != captures.end())
      continue;
    captures.push_back(std::move(file));
    break;
  }
}

// Drains the whole event queue. Without a layer the targets stay empty, but closing, resizing and
// the full screen switch still work.
void WindowedBackend::Impl::Pump() {
  SdlEvents::Targets to;
  if (layer) to = {&layer->router(), Input::Current()};
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (events.Handle(e, to, window, {float(width), float(height)})) {
      case SdlEvents::WindowAction::Close: close = true; break;
      case SdlEvents::WindowAction::Resized: UpdateSize(); break;
      case SdlEvents::WindowAction::ScreenshotKey: F12(); break;
      case SdlEvents::WindowAction::ToggleFullscreen: SetFullscreen(!fullscreen); break;
      case SdlEvents::WindowAction::FocusLost:
      case SdlEvents::WindowAction::FocusGained: {
        // Both focus events share this body, and the raw event tells them apart.
        const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        // Keys held when another window took the focus never see their release here.
        if (!focused && to.input) to.input->ReleaseAll();
        if (layer && layer->device()) layer->device()->SetFocused(focused);
        break;
      }
      case SdlEvents::WindowAction::None: break;
    }
  }
}

void WindowedBackend::Impl::SetFullscreen(bool on) {
  if (on == fullscreen) return;
  // Where the window was is what full screen gives back, and what the next run starts from.
  if (on) {
    // Has to be read before the switch, after which SDL would report the full screen geometry.
    SDL_GetWindowPosition(window, &windowedX, &windowedY);
    SDL_GetWindowSize(window, &windowedW, &windowedH);
  }
  // The desktop's own resolution: no mode switch, and the windowed place comes back on leaving.
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    // The flag keeps its old value, so a later request for the same mode is tried again.
    Log::Warning("window: cannot {} full screen: {}", on ? "enter" : "leave", SDL_GetError());
    return;
  }
  fullscreen = on;
  UpdateSize();
}

// Both pacing paths, the fixed pace and WaitNextFrame, share this one clock. The first call has no
// earlier frame to measure from and does not wait.
double WindowedBackend::Impl::Pace(double period) {
  auto clock = [] { return Seconds(SDL_GetPerformanceCounter()); };
#ifndef __EMSCRIPTEN__
  // (In a browser the page paces frames, its animation frames; waiting here would only block it.)
  if (frameClock.started()) {
    const double due = frameClock.Due(period);
    for (;;) {
      double left = due - clock();
      if (left <= 0) break;
      // Sleeps until about a millisecond before the due time and spins for the rest, since a sleep
      // may overrun. With 10 ms left it sleeps 9; with 2 ms or less it only spins.
      if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000));
    }
  }
#endif
  return frameClock.Start(clock(), period);
}

// Draws one whole frame into the back buffer and swaps only when present is true, so a capture can
// draw without showing anything.
void WindowedBackend::Impl::Draw(bool present) {
  // Clearing the statistics also clears the timed flag, so it is set again from timeParts.
  stats = {};
  stats.timed = timeParts;
  PartClock clock(stats.timed);
  FrameTimes& t = stats.times;
  UpdateSize();
  clock.Lap(t.other);
  Engine* engine = layer ? &layer->engine() : nullptr;
  // The layer can outlast its engine's time as the current one; then an empty plan is drawn and
  // the UI mesh stays empty.
  if (engine && Engine::TryGet() == engine) {
    // The graphics quality the game set (the settings panel) decides shadows, multisampling and
    // how far the view reaches.
    if (Device* d = layer->device()) builder.SetQuality(d->qualityLevel());
    builder.SetSoftwareRenderer(scene->software());
    builder.Build(*engine, {float(width), float(height)}, plan);
  } else
    plan = FramePlan{};
  clock.Lap(t.plan);
  scene->Draw(plan, width, height, *cache, stats);
  clock = PartClock(stats.timed);  // the scene renderer timed its own parts

  // The UI's triangles are built while the 3D view is drawn, before the view is put on the window.
  uiMesh.Clear({float(width), float(height)}, atlas.whiteUv());
  if (engine && Engine::TryGet() == engine) {
    if (UiSystem* u = UiSystem::Current()) painter->PaintUi(*u, layer->router().press(), uiMesh);
    if (FocusNavigator* focus = FocusNavigator::Current(); focus && focus->focused())
      painter->PaintFocus(focus->focusedRect(), uiMesh);
    painter->PaintOverlays(layer->ads(), toasts, engine->unscaledTime(), uiMesh);
  }
  clock.Lap(t.uiBuild);
  // Must precede the UI's draw, or the view would cover the widgets.
  scene->Present(width, height);
  clock.Lap(t.backdrop);
  ui->Draw(uiMesh, atlas, *cache, width, height, stats);
  clock.Lap(t.uiSubmit);

  // Read before the swap, after which the contents of the back buffer are undefined.
  if (!captures.empty()) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string err;
    // One read-back serves all queued files. If it fails the queue is emptied too, so the request
    // is not repeated on the next frame.
    if (Read(w, h, px, &err)) {
      for (const auto& f : captures) {
        if (WritePng(f, w, h, px, &err))
          Log::Info("screenshot: wrote {}", f.string());
        else
          Log::Error("screenshot: {}", err);
      }
    } else {
      Log::Error("screenshot: {}", err);
    }
    captures.clear();
  }
  if (present) SDL_GL_SwapWindow(window);
  // At 60 frames a second this comes round every two seconds; frames drawn for captures count as
  // well.
  if (++framesDrawn % 120 == 0) cache->Sweep();
  clock.Lap(t.other);
}

bool WindowedBackend::Impl::Read(int& w, int& h, std::vector<uint8_t>& rgba, std::string* error) {
  w = width;
  h = height;
  if (w <= 0 || h <= 0) {
    if (error) *error = "the window has no size";
    return false;
  }
  // Widened before multiplying, so that a large window cannot overflow int.
  std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "the frame could not be read back";
    return false;
  }
  rgba.resize(raw.size());
  size_t row = size_t(w) * 4;
  // GL returns the bottom row first and the picture starts at the top: with a height of 3, output
  // row 0 comes from raw row 2.
  for (int y = 0; y < h; ++y) std::memcpy(&rgba[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
  // What blending left in the alpha channel is no part of the picture.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// ---- the backend -----------------------------------------------------------------------------

WindowedBackend::WindowedBackend() : impl_(std::make_unique<Impl>()) {}

// Also cleans up after an Open that failed halfway, so the context, the audio device and the
// window are each checked first.
WindowedBackend::~WindowedBackend() {
  if (impl_) {
    impl_->SetMixer(nullptr);
    Impl& m = *impl_;
    if (m.context) {
      // The GL owners delete their objects in the current context, so they are reset here and not
      // left to Impl's destructor, which runs after the context is gone.
      SDL_GL_MakeCurrent(m.window, m.context);
      m.cache.reset();
      m.scene.reset();
      m.ui.reset();
      SDL_GL_DeleteContext(m.context);
    }
    if (impl_->audio) {
      // Closing the device ends its callback, which must happen before the Impl it points to is
      // freed.
      SDL_CloseAudioDevice(impl_->audio);
      impl_->audio = 0;
    }
    impl_->events.ClosePads();
    if (impl_->window) SDL_DestroyWindow(impl_->window);
  }
  // Copied out because impl_ is gone by the time the choice is made.
  const bool leaveSound = impl_ && impl_->endsWithProcess;
  impl_.reset();
  if (gCurrent == this) gCurrent = nullptr;
  // This branch names the subsystems to shut down and leaves audio out; SDL_Quit would shut down
  // all of them.
  if (leaveSound)
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_VIDEO);
  else
    SDL_Quit();
}

void WindowedBackend::EndWithProcess() { impl_->endsWithProcess = true; }

WindowedBackend* WindowedBackend::Current() { return gCurrent; }

// Works before a window exists too: the message box then has no parent.
void WindowedBackend::ShowError(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(),
                           gCurrent ? gCurrent->impl_->window : nullptr);
}

// Returns null with a reason in error when display, window, context or shaders fail. Fonts, sound
// and gamepads are optional: their failures are logged or kept, and the window still opens.
std::unique_ptr<WindowedBackend> WindowedBackend::Open(const WindowOptions& o, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<WindowedBackend> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (gCurrent) return fail("a window is already open");
  // Keeps SDL from also reporting a touch as a mouse press, or a mouse press as a touch; otherwise
  // one press would arrive twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifndef __EMSCRIPTEN__
  // Has to come before SDL_Init, where the display is set up and the option may already be read.
  GlThreadChoice glThread;
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("no display: ") + SDL_GetError());
  // Without a display SDL falls back to drawing off screen; a player would see nothing, so only
  // an explicit choice of that driver (tests, benchmarks) is taken.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(wanted && *wanted)) {
    // No backend object exists yet whose destructor would shut SDL down.
    SDL_Quit();
    return fail("no display to open a window on (DISPLAY is not set)");
  }

  // From here on, dropping b on a failure runs the destructor, which releases what was made and
  // quits SDL.
  std::unique_ptr<WindowedBackend> b(new WindowedBackend());
  Impl& m = *b->impl_;
  m.hidden = o.hidden;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  // SDL applies these attributes when the window and context are created, so later changes would
  // have no effect on them.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // OpenGL 3.3 core first; GLES 3.0 where only that exists. The shaders suit both.
  struct Try {
    int profile, major, minor;
    bool es;
  };
#ifdef __EMSCRIPTEN__
  // A browser offers WebGL 2, which is GLES 3.0 (SDL would hand it out for a core request too).
  const Try tries[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
#else
  const Try tries[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
#endif
  for (Try t : tries) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
    // Made anew for each attempt, because the profile asked for can affect the window's pixel
    // format.
    m.window =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!m.window) break;
    m.context = SDL_GL_CreateContext(m.window);
    if (m.context) {
      m.es = t.es;
      break;
    }
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
  }
  if (!m.window) {
    std::string why = SDL_GetError();
    b.reset();
    return fail("cannot open a window: " + why);
  }
  if (!m.context) {
    std::string why = SDL_GetError();
    b.reset();
    return fail("no OpenGL 3.3 or GLES 3.0 context: " + why);
  }
  SetWindowIcon(m.window);
  m.fullscreen = o.fullscreen;
  if (o.x && o.y) SDL_SetWindowPosition(m.window, *o.x, *o.y);
  // A window that starts in full screen never had a windowed place to read, so the given one is
  // stored. Without a position the stored size stays zero and windowedPlace reports it as not
  // valid.
  if (o.fullscreen && o.x && o.y) m.windowedX = *o.x, m.windowedY = *o.y, m.windowedW = o.width, m.windowedH = o.height;
  SDL_GL_MakeCurrent(m.window, m.context);
#ifndef __EMSCRIPTEN__
  glThread.Done();
#endif
  SDL_GL_SetSwapInterval(0);  // frames are paced by the loop, not by the display
  gl::SetEs(m.es);
  const GLubyte* name = glGetString(GL_RENDERER);
  const GLubyte* version = glGetString(GL_VERSION);
  // Either string may be null, and then shows as a question mark.
  m.rendererName = std::string(name ? reinterpret_cast<const char*>(name) : "?") + " | " +
                   (version ? reinterpret_cast<const char*>(version) : "?");

  std::string why;
  // If the scene's shaders fail, the UI's are not tried, so why holds the first failure.
  if (!m.scene->Init(&why) || !m.ui->Init(&why)) {
    b.reset();
    return fail("the renderer's shaders did not build: " + why);
  }
  for (bool bold : {false, true}) {
    std::unique_ptr<Font>& face = bold ? m.bold : m.regular;
    const std::filesystem::path file = FindFontFile(bold, &why);
    if (!file.empty()) face = Font::Load(file.string(), m.atlas, &why);
    if (!face) Log::Error("text: {}", why);
  }
  // A missing bold face is replaced by the regular one; the regular pointer is null if that face
  // did not load.
  m.painter = std::make_unique<UiPainter>(m.regular.get(), m.bold ? m.bold.get() : m.regular.get());

  if (o.audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      // Kept and not logged here; the first layer attached reports it.
      m.audioProblem = std::string("no sound system (") + SDL_GetError() + ")";
    } else {
      SDL_AudioSpec want{};
      want.freq = 48000;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      want.samples = 1024;
      want.callback = &Impl::AudioCallback;
      want.userdata = &m;
      // The device may choose its own rate and channel count, which desc then holds. The format is
      // not negotiable, so SDL converts where needed and the callback can always write floats.
      m.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &m.desc,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
      if (!m.audio)
        m.audioProblem = std::string("no sound device (") + SDL_GetError() + ")";
      else
        SDL_PauseAudioDevice(m.audio, 0);
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning("gamepads: {}", SDL_GetError());
  } else {
    for (const auto& file : o.padMappings) {
      std::error_code ec;
      // A mapping file that does not exist is passed over without a message.
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
      if (added < 0)
        Log::Warning("gamepads: {} was not read: {}", file.string(), SDL_GetError());
      else
        Log::Info("gamepads: {} mappings from {}", added, file.string());
    }
  }

  // No layer exists yet, so the device gets its size later, when one is attached.
  m.UpdateSize();
  gCurrent = b.get();
  return b;
}

// The returned handle is the attachment: releasing it takes the layer off the engine and silences
// the mixer. The engine, device, hub and router are not owned and must outlive it.
std::shared_ptr<void> WindowedBackend::Attach(Engine& engine, Device* device, sdk::AdsHub* ads, PointerRouter* router) {
  return std::make_shared<RenderLayer>(*impl_, engine, device, ads, router);
}

void WindowedBackend::SetFixedPace(double dt) { impl_->fixedPace = dt; }

double WindowedBackend::WaitNextFrame(int fps, double maxDt) {
  Impl& m = *impl_;
  // A rate of 60 gives about 16.7 ms; zero or a negative rate counts as 1, which avoids a division
  // by zero.
  double period = 1.0 / double(std::clamp(fps, 1, 1000));
  // The cap keeps a long stall from reaching the game as one huge step.
  return std::clamp(m.Pace(period), 0.0, maxDt);
}

void WindowedBackend::PumpEvents() { impl_->Pump(); }
void WindowedBackend::SetFullscreen(bool on) { impl_->SetFullscreen(on); }
bool WindowedBackend::fullscreen() const { return impl_->fullscreen; }

WindowedBackend::Place WindowedBackend::windowedPlace() const {
  Place p;
  const Impl& m = *impl_;
  // Full screen reports the desktop's size; the window's own place is what comes back on leaving.
  if (m.fullscreen) {
    p = {false, m.windowedX, m.windowedY, m.windowedW, m.windowedH};
  } else {
    SDL_GetWindowPosition(m.window, &p.x, &p.y);
    SDL_GetWindowSize(m.window, &p.width, &p.height);
  }
  p.valid = p.width > 0 && p.height > 0;
  return p;
}

void WindowedBackend::SetVsync(bool on) {
  if (on == impl_->vsync) return;
  // Records the request, not the outcome: after a refusal, asking for the same setting again
  // returns at once.
  impl_->vsync = on;
  // Adaptive first (a late frame tears instead of waiting a whole refresh), then plain.
  if (on && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
    Log::Warning("window: vsync is not available: {}", SDL_GetError());
  if (!on) SDL_GL_SetSwapInterval(0);
}
bool WindowedBackend::closeRequested() const { return impl_->close; }

bool WindowedBackend::Capture(int& w, int& h, std::vector<uint8_t>& rgba, std::string* error) {
  if (!impl_->layer) {
    if (error) *error = "the game is not running";
    return false;
  }
  // Draws a fresh frame without showing it, so the picture matches the present state of the game.
  // Captures already queued are written along the way.
  impl_->Draw(false);
  return impl_->Read(w, h, rgba, error);
}

std::vector<CutText> WindowedBackend::cutTexts() const {
  return impl_->painter ? impl_->painter->cutTexts() : std::vector<CutText>{};
}

bool WindowedBackend::Screenshot(const std::filesystem::path& file, std::string* error) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  if (!Capture(w, h, px, error)) return false;
  return WritePng(file, w, h, px, error);
}

// Written by the next Draw, whether or not that frame is presented.
void WindowedBackend::RequestCapture(std::filesystem::path file) { impl_->captures.push_back(std::move(file)); }
void WindowedBackend::DrawFrame(bool present) { impl_->Draw(present); }
// Blocks until GL has completed the commands issued so far.
void WindowedBackend::Finish() { glFinish(); }
void WindowedBackend::TimeFrameParts(bool on) { impl_->timeParts = on; }
// The reference stays bound to the live statistics, which the next Draw overwrites; copy them to
// compare frames.
const RenderStats& WindowedBackend::lastStats() const { return impl_->stats; }
WindowedBackend::GpuCounters WindowedBackend::gpuCounters() const {
  const GpuCache& c = *impl_->cache;
  return {c.meshUploads(), c.textureUploads(), c.meshCount(), c.textureCount()};
}
Vec2 WindowedBackend::screenSize() const { return {float(impl_->width), float(impl_->height)}; }
bool WindowedBackend::audioOpen() const { return impl_->audio != 0; }
bool WindowedBackend::gles() const { return impl_->es; }
std::string WindowedBackend::rendererName() const { return impl_->rendererName; }

}  // namespace platform::render
