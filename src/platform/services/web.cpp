/*
 * Runs GET requests through a set of queues that Poll moves forward. Get checks the address, then
 * fails the request, holds it or passes it to Start, which queues an answer from a served folder
 * or begins a network transfer. Poll releases held requests, collects finished transfers, answers
 * served ones and then runs the callbacks, so onDone is called from Poll alone. Transfers keep raw
 * pointers into their WebRequest, and the shared pointer in running_ keeps it alive until the
 * handle is closed. The browser and libcurl builds differ in the transfer code and share the rest.
 */
#include "platform/services/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include "platform/services/browser.h"
#else
#include <curl/curl.h>
#endif
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/engine/templates.h"
#include "platform/engine/version.h"

namespace platform {
namespace {

// The scheme of an absolute URL in lower case, or "" when the text does not start with one.
std::string SchemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    // The character functions need a value that fits unsigned char; a negative char would be
    // undefined. Any text before a colon can pass as a scheme: "localhost:8080/x" yields
    // "localhost", which CheckAddress reports as an unsupported protocol.
    const unsigned char c = static_cast<unsigned char>(url[i]);
    const bool valid = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!valid) return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

// Checks the address before anything is sent: a known error text, or "" when it may be fetched.
std::string CheckAddress(const std::string& url) {
  const std::string scheme = SchemeOf(url);
  if (scheme.empty()) return "malformed URL";
  if (scheme != "http" && scheme != "https") return "unsupported protocol";
  // Also guarantees that the browser branch can skip three characters past the scheme without
  // running off the end.
  if (url.compare(scheme.size(), 3, "://") != 0) return "malformed URL";

#ifdef __EMSCRIPTEN__
  // The browser parses the address itself; here only a host is required, as on the desktop.
  std::string rest = url.substr(scheme.size() + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 address has colons of its own, so it is not cut at the first one as a port
  // would be.
  if (!rest.empty() && rest[0] == '[') {
    if (rest.find(']') == std::string::npos) return "malformed URL";
  } else {
    rest = rest.substr(0, rest.find(':'));
  }
  if (rest.empty() || rest.find_first_of(" \t\r\n") != std::string::npos) return "malformed URL";
  return {};
#else
  CURLU* parsed = curl_url();
  if (!parsed) return "out of memory";
  std::string error;
  char* host = nullptr;
  // The URL is only parsed here, with no network access. If either call fails, host may still be
  // null, which curl_free accepts, so one cleanup path serves both outcomes.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host)
    error = "malformed URL";
  curl_free(host);
  curl_url_cleanup(parsed);
  return error;
#endif
}

std::string OversizeError(std::size_t maxBytes) { return fmt::format("response larger than {} bytes", maxBytes); }

}  // namespace

#ifdef __EMSCRIPTEN__
WebClient::WebClient() = default;

WebClient::~WebClient() {
  (void)multi_;  // libcurl's, unused here
  // Closing a running fetch reports it failed (the request is still held here), then cuts it off.
  for (auto& [fetch, request] : running_) browser::CloseFetch(static_cast<emscripten_fetch_t*>(fetch));
}
#else
WebClient::WebClient() {
  // A function-local static makes the global setup run once per process, however many clients are
  // created. multi_ may end up null, and Start tests for that.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  multi_ = curl_multi_init();
}

WebClient::~WebClient() {
  // Each handle leaves the multi handle before it is freed, and the multi handle goes last. The
  // requests are still held by running_ here, so the buffers libcurl points to outlive the
  // handles. Their onDone is not called.
  for (auto& [easy, request] : running_) {
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
  }
  if (multi_) curl_multi_cleanup(multi_);
}
#endif

// The body is kept only without an error, so a failed request exposes no partial data. The error
// buffer is released here too, which is why a libcurl handle that writes into it must be freed
// before this call.
void WebClient::Finish(WebRequest& r, long status, std::vector<uint8_t> body, std::string error) {
  r.done_ = true;
  r.status_ = status;
  r.error_ = std::move(error);
  if (r.error_.empty())
    r.body_ = std::move(body);
  else
    r.body_.clear();
  r.curlError_.clear();
  r.curlError_.shrink_to_fit();
}

std::shared_ptr<WebRequest> WebClient::Get(std::string url, WebOptions opts) {
  std::shared_ptr<WebRequest> request(new WebRequest(std::move(url)));
  // Even an immediate failure is queued instead of reported here: the caller can set onDone only
  // after Get has returned the request.
  auto failNow = [&](std::string error) {
    Finish(*request, 0, {}, std::move(error));
    callbacks_.push_back(request);
    return request;
  };

  if (std::string error = CheckAddress(request->url_); !error.empty()) return failNow(std::move(error));
  if (Holding()) {
    held_.emplace_back(request, opts);
    return request;
  }
  Start(request, opts);
  return request;
}

void WebClient::Start(std::shared_ptr<WebRequest> request, const WebOptions& opts) {
  auto failNow = [&](std::string error) {
    Finish(*request, 0, {}, std::move(error));
    callbacks_.push_back(request);
  };
  const Served* best = nullptr;
  for (const auto& s : served_)
    if (request->url_.starts_with(s.prefix) && (!best || s.prefix.size() > best->prefix.size())) best = &s;
  if (best) {
    servedQueue_.push_back({request, best->folder, request->url_.substr(best->prefix.size()), opts.maxBytes});
    return;
  }

#ifdef __EMSCRIPTEN__
  // The browser's fetch: it follows redirects itself and keeps to the page's security rules.
  request->cap_ = opts.maxBytes;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = opts.totalTimeoutMs > 0 ? unsigned(opts.totalTimeoutMs) : 0;
  // A raw pointer: the request stays valid because running_ holds it until FinishTransfer has
  // closed the fetch.
  attr.userData = request.get();
  // Both only record the outcome; WebClient::Poll delivers it on the game's frame.
  attr.onsuccess = [](emscripten_fetch_t* f) {
    auto& r = *static_cast<WebRequest*>(f->userData);
    r.transferDone_ = true;
    r.transferStatus_ = f->status;
    // The whole body is already in memory at this point, so the cap decides whether it is kept,
    // not how much is downloaded.
    if (uint64_t(f->numBytes) > r.cap_)
      r.overCap_ = true;
    else
      r.body_.assign(f->data, f->data + f->numBytes);
  };
  attr.onerror = [](emscripten_fetch_t* f) {
    auto& r = *static_cast<WebRequest*>(f->userData);
    r.transferDone_ = true;
    r.transferStatus_ = f->status;
    // FinishTransfer compares against this fallback text to report "could not connect", so the two
    // strings must stay equal.
    r.curlError_ = f->statusText[0] ? f->statusText : "the request failed";
  };
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request->url_.c_str());
  if (!fetch) return failNow("web client could not start");
  running_.emplace_back(fetch, request);
#else
  if (!multi_) return failNow("web client could not start");
  CURL* easy = curl_easy_init();
  if (!easy) return failNow("web client could not start");

  request->cap_ = opts.maxBytes;
  // libcurl writes its message into this buffer for as long as the handle lives, so the string
  // must not be resized or moved before the handle is freed.
  request->curlError_.assign(CURL_ERROR_SIZE, '\0');
  curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed by libcurl itself, after CheckAddress has run, so the scheme limit has
  // to be set again for them.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, opts.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, opts.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, opts.totalTimeoutMs);
  // libcurl reads 0 as "no limit"; the write callback still holds a zero cap.
  if (opts.maxBytes > 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opts.maxBytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A transfer still resolving its host when the game ends must not hold the exit up until the
  // lookup times out.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  static const std::string userAgent = std::string("servicebay/") + GameVersion();
  curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->curlError_.data());
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  // The unary plus turns the lambda into a plain function pointer, which a variadic call such as
  // curl_easy_setopt needs.
  curl_easy_setopt(
      easy, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
        auto& r = *static_cast<WebRequest*>(user);
        const std::size_t len = size * count;
        // Written as a subtraction so that the sum cannot wrap. With a cap of 100 and 90 bytes
        // stored, a chunk of 20 compares 90 with 80 and stops the transfer; a chunk of 10 still
        // fits.
        if (len > r.cap_ || r.body_.size() > r.cap_ - len) {
          r.overCap_ = true;
          return 0;  // aborts the transfer
        }
        r.body_.insert(r.body_.end(), data, data + len);
        return len;
      });

  // The handle is not in running_ yet, so neither FinishTransfer nor the destructor would free it
  // after a failure here.
  if (const CURLMcode mc = curl_multi_add_handle(multi_, easy); mc != CURLM_OK) {
    curl_easy_cleanup(easy);
    return failNow(curl_multi_strerror(mc));
  }
  running_.emplace_back(easy, request);
#endif
}

void WebClient::HoldUntil(std::function<bool()> allowed) { allowed_ = std::move(allowed); }

bool WebClient::FirstOfflineNotice() { return !std::exchange(offlineNoted_, true); }

#ifdef __EMSCRIPTEN__
void WebClient::FinishTransfer(void* handle, int) {
  const auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& e) { return e.first == handle; });
  if (it == running_.end()) return;
  // Taking the shared pointer out first keeps the request alive once its entry in running_ is
  // erased.
  std::shared_ptr<WebRequest> request = std::move(it->second);
  running_.erase(it);
  browser::CloseFetch(static_cast<emscripten_fetch_t*>(handle));
  WebRequest& r = *request;
  const long status = long(r.transferStatus_);
  std::string error;
  // The status is judged before the size: a 404 with an oversized body reads "HTTP 404", while a
  // 200 over the cap reads as too large. Status 0 means no response arrived.
  if (status != 0 && (status < 200 || status > 299))
    error = fmt::format("HTTP {}", status);
  else if (r.overCap_)
    error = OversizeError(r.cap_);
  else if (status == 0)
    error = r.curlError_.empty() || r.curlError_ == "the request failed" ? "could not connect" : r.curlError_;
  // No answer at all while the browser knows it has no network: offline, as an unresolved name is.
  const bool offline = status == 0 && !browser::Online();
  Finish(r, status, std::move(r.body_), std::move(error));
  r.offline_ = offline;
  callbacks_.push_back(std::move(request));
}
#else
void WebClient::FinishTransfer(void* easy, int resultCode) {
  const auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& e) { return e.first == easy; });
  if (it == running_.end()) return;
  std::shared_ptr<WebRequest> request = std::move(it->second);
  running_.erase(it);
  WebRequest& r = *request;

  const auto code = static_cast<CURLcode>(resultCode);
  long status = 0;
  // Everything asked of the handle, including the address string below, has to be read before
  // curl_easy_cleanup frees it.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);

  std::string error;
  // These three codes come before the status because a redirect that was not followed leaves its
  // own status behind: too many redirects would otherwise read as "HTTP 302".
  if (code == CURLE_TOO_MANY_REDIRECTS)
    error = "too many redirects";
  else if (code == CURLE_UNSUPPORTED_PROTOCOL)
    error = "unsupported protocol";
  else if (code == CURLE_URL_MALFORMAT)
    error = "malformed URL";
  else if (status != 0 && (status < 200 || status > 299))
    error = fmt::format("HTTP {}", status);  // the server's answer counts over what the body did after it
  else if (r.overCap_ || code == CURLE_FILESIZE_EXCEEDED)
    error = OversizeError(r.cap_);
  else if (code == CURLE_OPERATION_TIMEDOUT)
    error = "timed out";
  else if (code != CURLE_OK)
    error = r.curlError_.c_str()[0] ? std::string(r.curlError_.c_str()) : std::string(curl_easy_strerror(code));

  // Offline: the name did not resolve, or the time ran out before it did (no resolver answers).
  char* ip = nullptr;
  const bool neverResolved = curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && (!ip || !*ip);
  const bool offline = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
                       (code == CURLE_OPERATION_TIMEDOUT && neverResolved);
  // Freeing the handle must come before Finish, which releases the error buffer the handle points
  // to. The message has already been copied into error.
  curl_multi_remove_handle(multi_, easy);
  curl_easy_cleanup(easy);
  Finish(r, status, std::move(r.body_), std::move(error));
  r.offline_ = offline;
  callbacks_.push_back(std::move(request));
}
#endif

void WebClient::Answer(ServedAnswer& a) {
  WebRequest& r = *a.request;
  // A query or fragment is not part of the file name: "a/b.png?v=2" looks up "a/b.png".
  std::string rest = a.rest.substr(0, a.rest.find_first_of("?#"));

  std::filesystem::path relative;
  std::size_t start = 0;
  // Splits the path at slashes and rebuilds it, dropping empty and "." segments, so "a//./b"
  // becomes "a/b". An empty rest makes one pass and leaves relative empty, which ends as a 404
  // below.
  while (start <= rest.size()) {
    const std::size_t slash = std::min(rest.find('/', start), rest.size());
    const std::string segment = rest.substr(start, slash - start);
    // A ".." segment refuses the whole request instead of being resolved. Percent escapes are not
    // decoded, so "%2e%2e" is looked up as a literal name.
    if (segment == "..") return Finish(r, 403, {}, "HTTP 403");
    if (!segment.empty() && segment != ".") relative /= segment;
    start = slash + 1;
  }

  const std::filesystem::path file = a.folder / relative;
  std::error_code ec;
  if (relative.empty() || !std::filesystem::is_regular_file(file, ec)) return Finish(r, 404, {}, "HTTP 404");
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return Finish(r, 404, {}, "HTTP 404");
  // Status 200 with an error, the same pair that a network transfer over its cap reports.
  if (size > a.maxBytes) return Finish(r, 200, {}, OversizeError(a.maxBytes));

  std::string text;
  try {
    text = ReadRegularFile(file, a.maxBytes, "a download");
  } catch (const LoadError&) {
    // Swapped for a FIFO, or grown past the cap, since the checks above.
    return Finish(r, 500, {}, "HTTP 500");
  }
  Finish(r, 200, std::vector<uint8_t>(text.begin(), text.end()), {});
}

void WebClient::Poll() {
  if (!held_.empty() && !Holding())
    for (auto& [request, opts] : std::exchange(held_, {})) Start(std::move(request), opts);
#ifdef __EMSCRIPTEN__
  // Handles are gathered first because FinishTransfer erases from running_, which would invalidate
  // the loop over it.
  std::vector<void*> finished;
  for (auto& [fetch, request] : running_)
    if (request->transferDone_) finished.push_back(fetch);
  for (void* f : finished) FinishTransfer(f, 0);
#else
  if (!running_.empty()) {
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    int left = 0;
    // FinishTransfer removes the handle, after which msg may no longer be read. The handle and
    // result are therefore passed by value, and the next message is fetched afresh.
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
      if (msg->msg == CURLMSG_DONE) FinishTransfer(msg->easy_handle, msg->data.result);
  }
#endif

  // Answers queued by Get calls made from the callbacks below wait for the next Poll.
  auto served = std::exchange(servedQueue_, {});
  for (auto& a : served) {
    Answer(a);
    callbacks_.push_back(a.request);
  }

  // Swapped out so that requests which fail at once inside a callback join a new list for the next
  // Poll, and the batch is not changed while it is being walked.
  auto batch = std::exchange(callbacks_, {});
  for (std::size_t i = 0; i < batch.size(); ++i) {
    WebRequest& r = *batch[i];
    if (!r.onDone) continue;
    // Moved out so that a callback holding its own request does not keep it alive for ever.
    auto onDone = std::exchange(r.onDone, nullptr);
    try {
      onDone(r);
    } catch (...) {
      // The undelivered rest goes back ahead of newer entries. If the second of three callbacks
      // throws, the third runs on the next Poll and the second is not repeated.
      callbacks_.insert(callbacks_.begin(), batch.begin() + static_cast<std::ptrdiff_t>(i) + 1, batch.end());
      throw;
    }
  }
}

void WebClient::Serve(std::string urlPrefix, std::filesystem::path folder) {
  // Keeps prefixes unique, so the longest match in Start cannot tie.
  for (auto& s : served_)
    if (s.prefix == urlPrefix) {
      s.folder = std::move(folder);
      return;
    }
  served_.push_back({std::move(urlPrefix), std::move(folder)});
}

void WebClient::ClearServed() { served_.clear(); }

// Held requests count too. When called from an onDone, the batch being delivered has already left
// callbacks_ and is not included.
std::size_t WebClient::pending() const {
  return held_.size() + running_.size() + servedQueue_.size() + callbacks_.size();
}

}  // namespace platform
