// The platform layers that join every process state, and the registration of every type.
#include <memory>

#include "app/game_process.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/media.h"
#include "platform/services/image_decode.h"
#include "platform/ui/ui.h"

namespace app {

void RegisterGameTypes();

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::TypeRegistry::Register<platform::Transform>("Transform");
  platform::Texture::SetImageDecoder(
      [](std::span<const uint8_t> bytes, int& w, int& h, std::vector<uint8_t>& pixels, std::string* error) {
        auto img = platform::DecodeImage(bytes, error);
        if (!img) return false;
        w = img->width;
        h = img->height;
        pixels = std::move(img->rgba);
        return true;
      });
  platform::RegisterMediaTypes();
  platform::RegisterUiTypes();
  RegisterGameTypes();
}

void InstallLayers(GameProcess& p) {
  auto ui = std::make_shared<platform::UiSystem>(p.engine());
  ui->SetScreenSize(p.device().screenSize().width, p.device().screenSize().height);
  p.Own(ui);
  p.Own(std::make_shared<platform::AudioMixer>());
}

}  // namespace app
