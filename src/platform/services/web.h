// Web GET requests for text and bytes. Transfers run on libcurl's multi interface and advance only
// inside WebClient::Poll, which the engine calls once per frame, so results and callbacks always
// arrive on the main thread and no frame ever waits for the network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WebOptions {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;
  std::size_t maxBytes = 8u << 20;
  long maxRedirects = 3;
};

class WebRequest {
 public:
  const std::string& url() const { return url_; }
  bool done() const { return done_; }
  bool ok() const { return done_ && error_.empty(); }
  // Final HTTP status; 0 when no response was received.
  long status() const { return status_; }
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  // The body of a successful request; empty on failure (no partial data is kept).
  const std::vector<uint8_t>& bytes() const { return body_; }
  std::string error() const { return error_; }
  // The failure was the host's name not resolving: the machine is most likely offline.
  bool offline() const { return offline_; }

  // Called from WebClient::Poll once the request is done, also for requests that failed at once.
  std::function<void(WebRequest&)> onDone;

 private:
  friend class WebClient;
  explicit WebRequest(std::string url) : url_(std::move(url)) {}

  std::string url_;
  bool done_ = false;
  long status_ = 0;
  std::vector<uint8_t> body_;
  std::string error_;
  bool offline_ = false;

  // Transfer state, used only while libcurl runs the request.
  std::size_t cap_ = 0;
  bool overCap_ = false;
  std::string curlError_;
  bool transferDone_ = false;  // the browser's fetch has answered (web build)
  unsigned short transferStatus_ = 0;
};

class WebClient {
 public:
  WebClient();
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Starts a GET. Only http and https addresses are fetched; anything else fails at once.
  std::shared_ptr<WebRequest> Get(std::string url, WebOptions opts = {});

  // Advances running transfers, finishes completed ones and calls their onDone. Never waits.
  void Poll();

  // While `allowed` returns false, GETs are held on the machine (nothing is sent, served answers
  // included); the first Poll that finds it true starts them in order. Null lets everything go.
  void HoldUntil(std::function<bool()> allowed);
  std::size_t held() const { return held_.size(); }

  // True once per client, for the first request that found the machine offline: one note in
  // the log is enough, not one per download.
  bool FirstOfflineNotice();

  // Answers GETs whose URL starts with urlPrefix from files under folder (the rest of the URL is the
  // relative file path), delivered on the next Poll. Serving the same prefix again replaces it; the
  // longest matching prefix wins.
  void Serve(std::string urlPrefix, std::filesystem::path folder);
  void ClearServed();

  // Requests started and not yet delivered (running transfers, served answers, pending callbacks).
  std::size_t pending() const;

 private:
  struct Served {
    std::string prefix;
    std::filesystem::path folder;
  };
  struct ServedAnswer {
    std::shared_ptr<WebRequest> request;
    std::filesystem::path folder;
    std::string rest;
    std::size_t maxBytes;
  };

  static void Finish(WebRequest& r, long status, std::vector<uint8_t> body, std::string error);
  void Start(std::shared_ptr<WebRequest> request, const WebOptions& opts);
  bool Holding() const { return allowed_ && !allowed_(); }
  void Answer(ServedAnswer& a);
  void FinishTransfer(void* easy, int code);

  void* multi_ = nullptr;
  std::vector<std::pair<void*, std::shared_ptr<WebRequest>>> running_;
  std::vector<ServedAnswer> servedQueue_;
  std::vector<std::shared_ptr<WebRequest>> callbacks_;
  std::vector<Served> served_;
  std::function<bool()> allowed_;
  std::vector<std::pair<std::shared_ptr<WebRequest>, WebOptions>> held_;
  bool offlineNoted_ = false;
};

}  // namespace platform
