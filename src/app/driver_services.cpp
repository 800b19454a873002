// Driver commands and conditions for the network, links, toasts, files, ads and analytics.
#include "app/driver_table.h"
#include "platform/sdk/ads_types.h"

namespace app {

using platform::Json;

namespace {

// ArgSpec keeps only a view of its choices, so these lists must live as long as the rows do;
// string literals last for the whole run.
constexpr std::string_view kNetworks = "admob|applovin|thirdnet";
constexpr std::string_view kFormats = "interstitial|rewarded|banner|native";

// A value that is neither int nor bool must be a string here; std::get throws otherwise.
std::string ShowValue(const platform::sdk::Analytics::Value& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return std::get<std::string>(v);
}

// The type of the recorded value decides. A string is compared with the word's raw text, quoted or
// not. An int of 3 matches 3 but neither 3.0 nor a quoted "3", and a flag matches only true or
// false, not 1 or 0.
bool SameValue(const platform::sdk::Analytics::Value& v, const Word& word) {
  if (auto* s = std::get_if<std::string>(&v)) return *s == word.text;
  Json want;
  try {
    want = ScriptValue(word);
  } catch (const ScriptError&) {
    return false;  // text that is no value cannot equal a number or a flag
  }
  if (auto* i = std::get_if<int>(&v)) return want.is_number_integer() && want.get<long long>() == *i;
  if (auto* b = std::get_if<bool>(&v)) return want.is_boolean() && want.get<bool>() == *b;
  return false;
}
// "<name> <network> <format> <n>": a count the ad hub keeps per network and format.
template <typename Count>
ConditionRow AdCountRow(std::string name, Count count) {
  // The handler lives on in the row after this call, so it holds its own copies of `name` and
  // `count`.
  return {name,
          name + " <network> <format> <n>",
          {Form({Keyword(kNetworks), Keyword(kFormats), Num(NumberKind::Count, "n")})},
          [name, count](Driver& d, const Args& a) {
            auto n = platform::sdk::ParseNetwork(a.text(0));
            auto f = platform::sdk::ParseFormat(a.text(1));
            if (!n || !f) throw ScriptError(name + ": unknown network or format");
            int got = count(d.process().ads(), *n, *f);
            return Observation{got == a.count(2), a.text(2), std::to_string(got)};
          }};
}
}  // namespace

// Settings that go through AddPersistent are passed as functions of a GameProcess, not applied to
// d.process() here. The lambdas capture copies because Args only refers to the script's words.
std::vector<CommandRow> ServiceCommands() {
  using K = NumberKind;
  return {
      {"developer",
       "developer on|off",
       {Form({Keyword("on|off")})},
       [](Driver& d, const Args& a) {
         bool on = a.text(0) == "on";
         d.AddPersistent([on](GameProcess& p) { p.device().SetDeveloperKeys(on); });
       }},
      {"net",
       "net reachable|unreachable",
       {Form({Keyword("reachable|unreachable")})},
       [](Driver& d, const Args& a) {
         bool on = a.text(0) == "reachable";
         d.AddPersistent([on](GameProcess& p) { p.network().OverrideReachable(on); });
       }},
      {"ping",
       "ping <ms>|timeout",
       {Form({Keyword("timeout")}), Form({Num(K::Count, "ms")})},
       [](Driver& d, const Args& a) {
         // form() is the position in the list above: 0 is the keyword, 1 the number.
         if (a.form() == 0) {
           d.AddPersistent([](GameProcess& p) { p.network().OverridePingTimeout(); });
         } else {
           int ms = a.count(0);
           d.AddPersistent([ms](GameProcess& p) { p.network().OverridePing(ms); });
         }
       }},
      {"remote",
       "remote <key> <int> | remote offline",
       {Form({Keyword("offline")}), Form({AnyWord("key"), Num(K::Int, "value")})},
       [](Driver& d, const Args& a) {
         // The two forms differ in length, so `remote offline 5` still sets a key named "offline".
         if (a.form() == 0) {
           d.AddPersistent([](GameProcess& p) { p.remote().SetOffline(true); });
           return;
         }
         std::string key = a.text(0);
         int v = a.count(1);
         d.AddPersistent([key, v](GameProcess& p) { p.remote().Override(key, v); });
       }},
      {"serve",
       "serve <url-prefix> <folder>",
       {Form({AnyWord("url-prefix"), AnyWord("folder")})},
       [](Driver& d, const Args& a) {
         std::string prefix = a.text(0);
         // Made absolute at once, so a relative folder is fixed by the working directory at this
         // moment, not by the one when the function runs.
         std::filesystem::path folder = std::filesystem::absolute(a.text(1));
         d.AddPersistent([prefix, folder](GameProcess& p) { p.web().Serve(prefix, folder); });
       }},
      {"ads",
       "ads <network> <format> ready|empty | ads <network> outcome finished|skipped|failed | ads applovin event <text>",
       {Form({Keyword("applovin"), Keyword("event"), AnyWord("text")}),
        Form({Keyword(kNetworks), Keyword("outcome"), Keyword("finished|skipped|failed")}),
        Form({Keyword(kNetworks), Keyword(kFormats), Keyword("ready|empty")})},
       [](Driver& d, const Args& a) {
         platform::sdk::AdsHub& hub = d.ads();
         // Every form takes exactly three words, so all can be read before the switch. For form 1
         // `what` is the word "outcome"; for the last form it is the ad format.
         const std::string &network = a.text(0), &what = a.text(1), &value = a.text(2);
         bool ok = true;
         switch (a.form()) {
           case 0: hub.DeliverAppLovinEvent(value); break;
           case 1: ok = hub.SetNextOutcome(network, value); break;
           default: ok = value == "ready" ? hub.ForceReady(network, what) : hub.ForceEmpty(network, what); break;
         }
         if (!ok) throw ScriptError("ads: the networks do not take \"" + network + " " + what + " " + value + "\"");
       }},
  };
}

// The handlers return whether the condition holds, then the expected and the found state as text.
// An unmet condition is a normal result, not an exception.
std::vector<ConditionRow> ServiceConditions() {
  using K = NumberKind;
  return {
      {"toast",
       "toast \"<s>\"",
       {Form({AnyWord("text")})},
       [](Driver& d, const Args& a) {
         std::string got = d.process().device().lastToast();
         // The count is needed too: without it the expected text could match what lastToast gives
         // before there was a toast.
         return Observation{got == a.text(0) && d.process().device().toastCount() > 0, "\"" + a.text(0) + "\"",
                            "\"" + got + "\""};
       }},
      {"toasts",
       "toasts <n>",
       {Form({Num(K::Count, "n")})},
       [](Driver& d, const Args& a) {
         int n = d.process().device().toastCount();
         return Observation{n == a.count(0), a.text(0), std::to_string(n)};
       }},
      {"opened",
       "opened \"<url>\"",
       {Form({AnyWord("url")})},
       [](Driver& d, const Args& a) {
         std::string got = d.process().device().lastOpened();
         return Observation{got == a.text(0), "\"" + a.text(0) + "\"", "\"" + got + "\""};
       }},
      {"event",
       "event <name> [key=value ...]",
       {Form({AnyWord("name"), Of(ArgKind::KeyValue, "a parameter")}, 1, kToLineEnd)},
       [](Driver& d, const Args& a) {
         const std::string& name = a.text(0);
         // Only the parameters the script lists are compared. `event buy item=gem` still holds
         // when the event also carries n=2, and the found text shows both.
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
           const std::string& kv = a.text(i);
           // Only the first "=" splits, so url=a=b has the key url and the value a=b.
           size_t eq = kv.find('=');
           expected += " " + kv;
           std::string key = kv.substr(0, eq);
           // The quoted flag belongs to the whole word: "n=3" in quotes makes 3 a text, which an
           // int parameter does not equal. In n="3" the quote does not start the word, so the
           // marks are part of the value.
           Word value{kv.substr(eq + 1), a[i].quoted};
           // A mismatch does not end the loop, so the expected text still lists every parameter.
           // `params` is tested first because the later tests read through it.
           if (!params || !params->count(key) || !SameValue(params->at(key), value)) holds = false;
         }
         return Observation{holds, expected, got};
       }},
      {"events",
       "events <name> <n>",
       {Form({AnyWord("name"), Num(K::Count, "n")})},
       [](Driver& d, const Args& a) {
         int n = d.process().analytics().count(a.text(0));
         return Observation{n == a.count(1), a.text(1), std::to_string(n)};
       }},
      AdCountRow("shown", [](const platform::sdk::AdsHub& hub, platform::sdk::Network n,
                             platform::sdk::Format f) { return hub.shownCount(n, f); }),
      AdCountRow("requested", [](const platform::sdk::AdsHub& hub, platform::sdk::Network n,
                                 platform::sdk::Format f) { return hub.requestedCount(n, f); }),
      {"file",
       "file <name> exists|absent",
       {Form({AnyWord("name"), Keyword("exists|absent")})},
       [](Driver& d, const Args& a) {
         platform::DataFiles files(d.launchOptions().dataFolder);
         std::string got = files.Exists(a.text(0)) ? "exists" : "absent";
         return Observation{got == a.text(1), a.text(1), got};
       }},
      {"exited",
       "exited",
       {Form()},
       [](Driver& d, const Args&) {
         // running() comes first so that the process and the engine are asked only while there is
         // a game; without one the condition is unmet. Either quit request is enough.
         bool quit = d.running() && (d.process().device().quitRequested() || d.engine().quitRequested());
         return Observation{quit, "the game to have asked to quit", quit ? "it did" : "it did not"};
       }},
  };
}

}  // namespace app
