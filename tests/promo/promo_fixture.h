// A headless run whose promotion settings point at a local HTTP server started for each test, and
// whose panels are made from the game's own templates. The server answers from a table of routes
// the test fills in and counts what it was asked for.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "platform/engine/content_dir.h"
#include "platform/engine/templates.h"
#include "platform/render/png.h"
#include "platform/services/data_folder.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "platform/services_net/test_support.h"
#include "platform/ui/canvas.h"

namespace testing_support {

// Limits small enough for a test to go past them quickly.
inline constexpr int kCapBytes = 4096;
inline constexpr int kTimeoutMs = 400;

struct Route {
  Route(std::string b = {}, int s = 200, std::string to = {}, bool late = false)
      : body(std::move(b)), status(s), redirect(std::move(to)), stall(late) {}
  std::string body;
  int status = 200;
  std::string redirect;  // answered with a redirect to this path instead
  bool stall = false;    // answers only after the client's time-out has passed
};

// An app of a descriptor written by a test.
struct TestApp {
  std::string title;
  std::string iconPath;  // on the local server
  std::string id;
};

class PromoFixture : public GameFixture {
 protected:
  void SetUp() override {
    auto& s = server.server();
    s.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      Route route;
      {
        std::lock_guard lock(mutex_);
        ++hits_[req.path];
        const auto it = routes_.find(req.path);
        if (it == routes_.end()) {
          res.status = 404;
          return;
        }
        route = it->second;
      }
      if (route.stall) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!server.stopping() && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (!route.redirect.empty()) return res.set_redirect(route.redirect);
      res.status = route.status;
      res.set_content(route.body, "application/octet-stream");
    });
    ASSERT_TRUE(server.Start());
    WriteContent();
    GameFixture::SetUp();
  }
  void TearDown() override {
    GameFixture::TearDown();
    server.Stop();
  }
  std::filesystem::path contentDir() override { return content.path(); }
  // The panels are the subject here: the player has accepted the privacy policy, without which
  // nothing is downloaded.
  void Relaunched() override { prefs().SetInt("PrivacyPolicy", 1); }

  // A new run on an empty data folder, with a server that has no routes and has seen nothing.
  void FreshRun() {
    game->Quit();
    for (const auto& e : std::filesystem::directory_iterator(data.path())) std::filesystem::remove_all(e.path());
    {
      std::lock_guard lock(mutex_);
      routes_.clear();
      hits_.clear();
    }
    Relaunch();
  }

  void Serve(const std::string& path, Route r) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }

  // A descriptor's text, icons at the local server.
  std::string Descriptor(int version, const std::vector<TestApp>& apps) const {
    platform::Json list = platform::Json::array();
    for (const auto& a : apps)
      list.push_back({{"AppTitle", a.title}, {"IconUrl", server.Url(a.iconPath)}, {"Id", a.id}});
    return platform::Json{{"Version", version}, {"AppsList-Android", list}}.dump();
  }
  // Apps "App 0" ... with icons "/icon<i>.png", each served as a PNG of its own colour.
  std::vector<TestApp> Apps(int n, int firstColour = 0) {
    std::vector<TestApp> apps;
    for (int i = 0; i < n; ++i) {
      const std::string icon = "/icon" + std::to_string(i) + ".png";
      Serve(icon, {Png(firstColour + i)});
      apps.push_back({"App " + std::to_string(i), icon, "com.example.app" + std::to_string(i)});
    }
    return apps;
  }
  static std::string Png(int colour) {
    std::vector<uint8_t> rgba(8 * 8 * 4);
    for (size_t p = 0; p < rgba.size(); p += 4) {
      rgba[p] = uint8_t(40 * colour);
      rgba[p + 1] = 200;
      rgba[p + 2] = uint8_t(255 - 30 * colour);
      rgba[p + 3] = 255;
    }
    const auto png = platform::render::EncodePng(8, 8, rgba);
    return std::string(png.begin(), png.end());
  }

  // Builds a promotion template under a canvas, as the menu scene has it; its OnStart runs on the
  // next frame.
  platform::SceneObject* Spawn(const std::string& templatePath) {
    std::string error;
    auto data = engine().templates().Get(templatePath, &error);
    EXPECT_TRUE(data) << error;
    if (!data) return nullptr;
    platform::SceneObject* canvas = engine().FindPath("/PromoCanvas");
    if (!canvas) {
      canvas = engine().CreateObject("PromoCanvas");
      canvas->AddComponent<platform::Canvas>();
    }
    return engine().Instantiate(platform::Template(data), &canvas->transform());
  }

  // Runs frames in real time (the downloads are real) until the condition holds; false after 5 s.
  bool RunUntil(const std::function<bool()>& done) {
    return sbtest::PollUntil([&] { Frames(1); }, done);
  }
  bool RunUntilLog(const std::string& fragment) {
    return RunUntil([&] { return platform::Log::Contains(fragment); });
  }
  // Lets pending work finish, for checks that something did not happen.
  void Settle() {
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  platform::DataFiles& files() { return game->files(); }
  std::string Read(const std::string& name) { return files().ReadText(name).value_or("<absent>"); }
  // Every file of the data folder but the store's and the analytics log: the promotion cache.
  std::set<std::string> CacheFiles() {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(data.path())) {
      const std::string n = e.path().filename().string();
      if (!n.starts_with("prefs.db") && n != "analytics.jsonl") out.insert(n);
    }
    return out;
  }

  sbtest::LoopbackServer server;
  TempDir content;

 private:
  // The game's content, with promotion settings that point at this test's server.
  void WriteContent() {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(SB_CONTENT_DIR))
      if (e.path().filename() != "config") fs::create_directory_symlink(e.path(), content.path() / e.path().filename());
    fs::create_directories(content.path() / "config");
    for (const auto& e : fs::directory_iterator(fs::path(SB_CONTENT_DIR) / "config"))
      if (e.path().filename() != "promo.json")
        fs::create_symlink(e.path(), content.path() / "config" / e.path().filename());
    platform::Json descriptors;
    for (const char* type : {"SelfCrossPromotionHandler", "GameLink2Handler", "GameLink3Handler", "IconLinkHandler",
                             "NativeAdsHandler", "MoreAppsHandler"})
      descriptors[type] = server.Url(std::string("/") + type + ".json");
    platform::Json settings{{"descriptors", descriptors},
                            {"download",
                             {{"maxBytes", kCapBytes},
                              {"connectTimeoutMs", kTimeoutMs},
                              {"totalTimeoutMs", kTimeoutMs},
                              {"maxRedirects", 3}}}};
    content.Write("config/promo.json", settings.dump(2));
  }

  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
};

}  // namespace testing_support
