/*
 * Runs a WebClient against a real HTTP server on the loopback address and checks what each request
 * reports once it is finished. A test starts a request with Get and then calls Poll itself until
 * done() holds; callbacks run inside Poll, so nothing reaches a listener without it. The tests
 * share one server through a static pointer, while each has its own client. Refused addresses fail
 * inside Get and answers from a served folder come with the next Poll, so one Poll by hand is
 * enough for those.
 */
#include "platform/services/web.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "common/content_dir.h"
#include "test_support.h"

namespace {

using platform::WebClient;
using platform::WebOptions;
using platform::WebRequest;
using sbtest::PollUntil;

// Gives 256 bytes, 0 to 255 in order. The NUL at the front and the values above 127 would expose a
// body that is cut short or converted as text.
std::string AllByteValues() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

// One local server for the whole suite; its slow handler gives up as soon as the suite ends.
class WebTest : public ::testing::Test {
 protected:
  // Runs once, before the first test. The handlers are registered before Start, since the
  // listening thread serves from them as soon as it runs.
  static void SetUpTestSuite() {
    server_ = new sbtest::LoopbackServer;
    auto& s = server_->server();
    s.Get("/text",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("hello world", "text/plain"); });
    s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(AllByteValues(), "application/octet-stream");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Far longer than any time-out of a test; the server's stop ends the wait.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // The handler reads the static pointer, which stays set while the server is being destroyed.
      // Stop raises the flag before it joins the thread, so the wait ends within one 5 ms step.
      while (!server_->stopping() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content("late", "text/plain");
    });
    // set_content announces the length, so a client with a cap of 1000 can refuse these 4096 bytes
    // from the header alone.
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      // The provider is called again and again with the number of bytes sent so far: eight chunks
      // of 512 make 4096, and the next call ends the body. A cap of 1000 is crossed by the second
      // chunk, at 1024.
      res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= 4096) {
          sink.done();
          return true;
        }
        const std::string chunk(512, 'y');
        sink.write(chunk.data(), chunk.size());
        return true;
      });
    });
    // Redirects to itself, so only the client's own limit on redirects ends the chain.
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    // The first address is a permitted one; only the redirect's target has a scheme that must be
    // refused.
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });

    ASSERT_TRUE(server_->Start());
  }

  // The destructor calls Stop, which releases a waiting /slow handler and joins the listening
  // thread.
  static void TearDownTestSuite() { delete server_; }

  static std::string Url(const std::string& path) { return server_->Url(path); }

  // Starts a request and polls until it finishes or PollUntil gives up. The check is not fatal, so
  // the request is returned even if unfinished, and callers still have to look at done() or ok().
  std::shared_ptr<WebRequest> Fetch(const std::string& url, WebOptions opts = {}) {
    auto r = web.Get(url, opts);
    EXPECT_TRUE(PollUntil([&] { web.Poll(); }, [&] { return r->done(); })) << url;
    return r;
  }

  // The framework builds a new fixture for each test, so folders served in one test do not carry
  // over to the next.
  WebClient web;

  static inline sbtest::LoopbackServer* server_ = nullptr;
};

TEST_F(WebTest, TextArrivesInPollWithItsCallback) {
  auto r = web.Get(Url("/text"));
  int calls = 0;
  // Setting the callback after Get loses nothing, because completion is delivered only by a later
  // Poll on this same thread.
  r->onDone = [&](WebRequest& done) {
    ++calls;
    EXPECT_EQ(&done, r.get());
  };
  // Still unfinished even if the server has already answered, as no Poll has run yet.
  EXPECT_FALSE(r->done());
  ASSERT_TRUE(PollUntil([&] { web.Poll(); }, [&] { return r->done(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(r->ok());
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->text(), "hello world");
  EXPECT_EQ(r->error(), "");
  // A further Poll must not report a finished request a second time.
  web.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(web.pending(), 0u);
}

TEST_F(WebTest, BinaryBodyKeepsEveryByte) {
  auto r = Fetch(Url("/bytes"));
  ASSERT_TRUE(r->ok()) << r->error();
  const std::string expected = AllByteValues();
  EXPECT_EQ(r->bytes(), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(WebTest, RedirectIsFollowed) {
  auto r = Fetch(Url("/hop"));
  ASSERT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->text(), "hello world");
}

// One address that must fail: the path on the local server, the options to fetch it with, and the
// exact error text expected.
struct FailureCase {
  const char* path;
  WebOptions opts;
  const char* error;
};

TEST_F(WebTest, FailuresSayWhyAndKeepNoData) {
  WebOptions shortTimeout;
  // Long enough to reach the server, yet far below both the 60 seconds of /slow and the five
  // seconds PollUntil allows.
  shortTimeout.totalTimeoutMs = 300;
  WebOptions smallCap;
  smallCap.maxBytes = 1000;
  const FailureCase cases[] = {
      {"/missing", {}, "HTTP 404"},
      {"/slow", shortTimeout, "timed out"},
      {"/big", smallCap, "response larger than 1000 bytes"},          // refused from the announced length
      {"/big-chunked", smallCap, "response larger than 1000 bytes"},  // no length: cut off while arriving
      {"/loop", {}, "too many redirects"},
      {"/to-file", {}, "unsupported protocol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = std::chrono::steady_clock::now();
    auto r = Fetch(Url(c.path), c.opts);
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error(), c.error);
    // The 404 answer does carry a body, "no such thing", but a failed request must not hand it out
    // as data.
    EXPECT_TRUE(r->bytes().empty());
    EXPECT_TRUE(r->text().empty());
    // Well within the default time-out, whatever the machine's load: the failure did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(WebOptions{}.totalTimeoutMs / 2));
  }
  // The status survives the failure, so a caller can tell a 404 from a transfer that broke.
  EXPECT_EQ(Fetch(Url("/missing"))->status(), 404);
}

TEST_F(WebTest, AddressesThatMayNotBeFetchedFailAtOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"file:///etc/passwd", "unsupported protocol"},
      {"FILE:/etc/passwd", "unsupported protocol"},
      {"ftp://127.0.0.1/x", "unsupported protocol"},
      {"gopher://127.0.0.1/", "unsupported protocol"},
      {"not a url", "malformed URL"},
      {"", "malformed URL"},
      {"http:/127.0.0.1/text", "malformed URL"},
      {"http://", "malformed URL"},
      {"https://exa mple.com/", "malformed URL"},
  };
  for (const auto& [url, error] : cases) {
    SCOPED_TRACE(url);
    auto r = web.Get(url);
    int calls = 0;
    // The request has already failed by now, yet a callback attached this late is still run by the
    // next Poll.
    r->onDone = [&](WebRequest&) { ++calls; };
    EXPECT_TRUE(r->done());
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error(), error);
    EXPECT_EQ(calls, 0);  // callbacks only ever run inside Poll
    web.Poll();
    EXPECT_EQ(calls, 1);
  }
}

// Both requests have failed before Poll runs, so one call has two callbacks to deliver. The
// exception leaves Poll after the first; the second must stay queued. The first must not, or the
// next Poll would throw again and fail the test.
TEST_F(WebTest, ThrowingCallbackLeavesTheOthersForTheNextPoll) {
  auto first = web.Get("file:///a");
  auto second = web.Get("file:///b");
  first->onDone = [](WebRequest&) { throw std::runtime_error("listener failed"); };
  bool secondCalled = false;
  second->onDone = [&](WebRequest&) { secondCalled = true; };
  EXPECT_THROW(web.Poll(), std::runtime_error);
  EXPECT_FALSE(secondCalled);
  web.Poll();
  EXPECT_TRUE(secondCalled);
}

TEST_F(WebTest, ServedPrefixAnswersFromFolderOnNextPoll) {
  testing_support::TempDir dir;
  // Lies one level above the served folder, where a ".." step in an address would lead.
  dir.Write("secret.txt", "outside the served folder");
  // The length of 9 is given because the text holds a NUL; without it the string would end after
  // four bytes.
  dir.Write("site/icons/a.png", std::string("\x89PNG\0data", 9));
  const auto site = dir.path() / "site";
  web.Serve("http://promo.test/", site);

  // The query is no part of the file name: "?v=2" is dropped and icons/a.png is found.
  auto hit = web.Get("http://promo.test/icons/a.png?v=2");
  EXPECT_FALSE(hit->done());
  web.Poll();
  ASSERT_TRUE(hit->done());
  ASSERT_TRUE(hit->ok()) << hit->error();
  EXPECT_EQ(hit->status(), 200);
  EXPECT_EQ(hit->text(), std::string("\x89PNG\0data", 9));

  // Missing files and folders give 404, a ".." step gives 403. That holds even for icons/.., which
  // would end up inside the served folder.
  const std::pair<const char*, const char*> failures[] = {
      {"http://promo.test/icons/b.png", "HTTP 404"},
      {"http://promo.test/icons", "HTTP 404"},  // a folder is no file
      {"http://promo.test/", "HTTP 404"},
      {"http://promo.test/../secret.txt", "HTTP 403"},
      {"http://promo.test/icons/../../secret.txt", "HTTP 403"},
      {"http://promo.test/icons/..", "HTTP 403"},
  };
  for (const auto& [url, error] : failures) {
    SCOPED_TRACE(url);
    auto r = web.Get(url);
    web.Poll();
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error(), error);
    EXPECT_TRUE(r->bytes().empty());
  }

  WebOptions smallCap;
  // The file has 9 bytes, so the cap applies to answers from a folder as well as to transfers.
  smallCap.maxBytes = 4;
  auto big = web.Get("http://promo.test/icons/a.png", smallCap);
  web.Poll();
  EXPECT_EQ(big->error(), "response larger than 4 bytes");
}

TEST_F(WebTest, ServedPrefixTakesOverUntilCleared) {
  testing_support::TempDir dir;
  dir.Write("text", "from the folder");
  // The prefix is the running server's own address, so the same URL can be answered from either
  // side. The two texts differ, which shows who answered.
  web.Serve(Url("/"), dir.path());
  EXPECT_EQ(Fetch(Url("/text"))->text(), "from the folder");
  web.ClearServed();
  EXPECT_EQ(Fetch(Url("/text"))->text(), "hello world");
}

}  // namespace
