// Driver commands and conditions for the network, links, toasts, files, ads and analytics.
#include "app/driver.h"
#include "app/driver_words.h"
#include "platform/sdk/ads_types.h"

namespace app {

using platform::Json;

namespace {
using namespace words;



std::string ShowValue(const platform::sdk::Analytics::Value& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return std::get<std::string>(v);
}

bool SameValue(const platform::sdk::Analytics::Value& v, const std::string& word) {
  Json want = ScriptValue(word);
  if (auto* i = std::get_if<int>(&v)) return want.is_number_integer() && want.get<long long>() == *i;
  if (auto* b = std::get_if<bool>(&v)) return want.is_boolean() && want.get<bool>() == *b;
  return std::get<std::string>(v) == Plain(word);
}
}  // namespace

void RegisterServiceCommands() {
  Driver::AddCommand("net", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "net reachable|unreachable");
    std::string v = Plain(a[0]);
    if (v != "reachable" && v != "unreachable") throw ScriptError("net: reachable or unreachable");
    bool on = v == "reachable";
    d.AddPersistent([on](GameProcess& p) { p.network().OverrideReachable(on); });
  });
  Driver::AddCommand("ping", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "ping <ms>|timeout");
    if (Plain(a[0]) == "timeout") {
      d.AddPersistent([](GameProcess& p) { p.network().OverridePingTimeout(); });
    } else {
      int ms = Int(a[0], "ping");
      d.AddPersistent([ms](GameProcess& p) { p.network().OverridePing(ms); });
    }
  });
  Driver::AddCommand("remote", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "remote <key> <int> | remote offline");
    if (Plain(a[0]) == "offline") {
      d.AddPersistent([](GameProcess& p) { p.remote().SetOffline(true); });
      return;
    }
    Need(a, 2, "remote <key> <int>");
    std::string key = Plain(a[0]);
    int v = Int(a[1], "remote value");
    d.AddPersistent([key, v](GameProcess& p) { p.remote().Override(key, v); });
  });
  Driver::AddCommand("serve", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "serve <url-prefix> <folder>");
    std::string prefix = Plain(a[0]);
    std::filesystem::path folder = std::filesystem::absolute(Plain(a[1]));
    d.AddPersistent([prefix, folder](GameProcess& p) { p.web().Serve(prefix, folder); });
  });
  Driver::AddCommand("ads", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 3, "ads <network> <format> ready|empty | ads <network> outcome <o> | ads applovin event <text>");
    auto& hub = d.running() ? d.process().ads() : GameProcess::SharedAds(0, d.launchOptions().contentDir);
    std::string network = Plain(a[0]), what = Plain(a[1]), value = Plain(a[2]);
    bool ok = true;
    if (what == "outcome") ok = hub.SetNextOutcome(network, value);
    else if (what == "event") {
      if (network != "applovin") throw ScriptError("ads: only applovin delivers text events");
      hub.DeliverAppLovinEvent(value);
    } else if (value == "ready") ok = hub.ForceReady(network, what);
    else if (value == "empty") ok = hub.ForceEmpty(network, what);
    else throw ScriptError("ads: ready, empty, outcome or event");
    if (!ok) throw ScriptError("ads: unknown network, format or outcome in \"" + network + " " + what + " " + value + "\"");
  });

  Driver::AddCondition("toast", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "toast \"<s>\"");
    std::string got = d.process().device().lastToast();
    return Observation{got == Plain(a[0]) && d.process().device().toastCount() > 0, "\"" + Plain(a[0]) + "\"", "\"" + got + "\""};
  });
  Driver::AddCondition("toasts", [](Driver& d, const std::vector<std::string>& a) {
    int n = d.process().device().toastCount();
    return Observation{!a.empty() && n == Int(a[0], "toasts"), a.empty() ? "" : Plain(a[0]), std::to_string(n)};
  });
  Driver::AddCondition("opened", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "opened \"<url>\"");
    std::string got = d.process().device().lastOpened();
    return Observation{got == Plain(a[0]), "\"" + Plain(a[0]) + "\"", "\"" + got + "\""};
  });
  Driver::AddCondition("event", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "event <name> [key=value ...]");
    std::string name = Plain(a[0]);
    auto params = d.process().analytics().last(name);
    std::string got;
    if (params) {
      for (auto& [k, v] : *params) got += (got.empty() ? "" : " ") + k + "=" + ShowValue(v);
      got = name + " " + got;
    } else {
      got = "no " + name + " event";
    }
    bool holds = params.has_value();
    std::string expected = name;
    for (size_t i = 1; i < a.size(); ++i) {
      std::string kv = Plain(a[i]);
      size_t eq = kv.find('=');
      if (eq == std::string::npos) throw ScriptError("event parameters are key=value, got \"" + kv + "\"");
      expected += " " + kv;
      std::string key = kv.substr(0, eq);
      std::string word = a[i][0] == '\x01' ? "\x01" + kv.substr(eq + 1) : kv.substr(eq + 1);
      if (!params || !params->count(key) || !SameValue(params->at(key), word)) holds = false;
    }
    return Observation{holds, expected, got};
  });
  Driver::AddCondition("events", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 1, "events <name> <n>");
    int n = d.process().analytics().count(Plain(a[0]));
    return Observation{a.size() > 1 && n == Int(a[1], "events"), a.size() > 1 ? Plain(a[1]) : "", std::to_string(n)};
  });
  Driver::AddCondition("shown", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "shown <network> <format> <n>");
    auto n = platform::sdk::ParseNetwork(Plain(a[0]));
    auto f = platform::sdk::ParseFormat(Plain(a[1]));
    if (!n || !f) throw ScriptError("shown: unknown network or format");
    int count = d.process().ads().shownCount(*n, *f);
    return Observation{a.size() > 2 && count == Int(a[2], "shown"), a.size() > 2 ? Plain(a[2]) : "", std::to_string(count)};
  });
  Driver::AddCondition("file", [](Driver& d, const std::vector<std::string>& a) {
    Need(a, 2, "file <name> exists|absent");
    platform::DataFiles files(d.launchOptions().dataFolder);
    std::string got = files.Exists(Plain(a[0])) ? "exists" : "absent";
    return Observation{got == Plain(a[1]), Plain(a[1]), got};
  });
  Driver::AddCondition("exited", [](Driver& d, const std::vector<std::string>&) {
    bool quit = d.running() && (d.process().device().quitRequested() || d.engine().quitRequested());
    return Observation{quit, "the game to have asked to quit", quit ? "it did" : "it did not"};
  });
}

}  // namespace app
