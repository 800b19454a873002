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

// The request behind a fetch (Emscripten's table of them): its handlers go, then the request.
EM_JS(void, sb_fetch_detach, (unsigned id), {
  var x = Fetch.xhrs[id - 1];
  if (!x) return;
  x.onload = x.onerror = x.onprogress = x.onreadystatechange = x.ontimeout = null;
  x.abort();
});

EM_JS(char*, sb_ping_address, (), {
  var a = (Module.sbPingAddress || location.origin + "/");
  return allocateUTF8(a);
});
}  // namespace

void CloseFetch(emscripten_fetch_t* fetch) {
  if (!fetch) return;
  if (fetch->readyState != 4) sb_fetch_detach(fetch->id);  // 4: done
  emscripten_fetch_close(fetch);
}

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
