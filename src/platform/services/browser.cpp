#include "platform/services/browser.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>

namespace platform::browser {

namespace {
// The data folder is mounted and first read by the page before main runs, and the page keeps
// one write to IndexedDB at a time (web/index.html).
EM_JS(void, sb_persist, (), {
  if (Module.sbPersist) Module.sbPersist();
});

EM_JS(void, sb_open_tab, (const char* url), {
  var w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
  if (w) w.opener = null;
});

EM_JS(void, sb_start_screen, (), {
  if (Module.onGameQuit) Module.onGameQuit();
});

EM_JS(int, sb_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(char*, sb_ping_address, (), {
  var a = (Module.sbPingAddress || location.origin + "/");
  return allocateUTF8(a);
});
}  // namespace

void PersistDataFolder() { sb_persist(); }
void OpenInNewTab(const std::string& url) { sb_open_tab(url.c_str()); }
void ReturnToStartScreen() { sb_start_screen(); }
bool Online() { return sb_online() != 0; }
std::string PingAddress() {
  char* s = sb_ping_address();
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

}  // namespace platform::browser

#endif
