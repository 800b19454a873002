// The platform services of one process state, reachable from game code. The application creates
// them at launch and drops them at exit, so a relaunch starts with fresh ones.
#pragma once

#include <filesystem>

namespace platform {

class PrefsStore;
class DataFiles;
class WebClient;
class Network;
class RemoteSettings;
class Device;

struct PlatformServices {
  std::filesystem::path dataFolder;
  PrefsStore* prefs = nullptr;
  DataFiles* files = nullptr;
  WebClient* web = nullptr;
  Network* network = nullptr;
  RemoteSettings* remote = nullptr;
  Device* device = nullptr;
};

// Throws std::logic_error when no process state is running.
PlatformServices& Services();
bool HasServices();
void SetServices(PlatformServices* s);

// Short forms.
PrefsStore& Prefs();
Device& DeviceFacts();

}  // namespace platform
