// What the game asks of the web page it runs in (the WebAssembly build only; the native build
// compiles none of this). The page's side lives in web/index.html.
#pragma once

#ifdef __EMSCRIPTEN__

#include <emscripten/fetch.h>

#include <string>

namespace platform::browser {

// Ends a fetch and frees it. One still under way is cut off first: emscripten_fetch_close alone
// leaves the browser's request running, whose answer would then be written into freed memory.
void CloseFetch(emscripten_fetch_t* fetch);

// Writes the data folder's file system to the browser's IndexedDB. Called after each commit of
// the profile; a write asked for while one runs starts again when it ends, so the last one wins.
void PersistDataFolder();
// Opens an address in a new tab of the browser.
void OpenInNewTab(const std::string& url);
// The game has ended: the page shows its start screen again.
void ReturnToStartScreen();
// What the browser believes about the network (navigator.onLine).
bool Online();
// The address the connectivity check times a request to: the page's setting, else the page's own
// origin.
std::string PingAddress();

}  // namespace platform::browser

#endif
