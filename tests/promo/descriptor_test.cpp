// Reading a descriptor and building store addresses, without a server.
#include <gtest/gtest.h>

#include <algorithm>

#include "promo/promo_descriptor.h"

using namespace game;

namespace {

using Marlix::SelfCrossPromo::ParseDescriptor;
using Marlix::SelfCrossPromo::StorePageAddress;

TEST(PromoDescriptor, ReadsVersionAndAppsInOrder) {
  // The iOS list is empty while the Android one holds two apps, so the count of 2 shows which list
  // is read.
  const auto d = ParseDescriptor(R"({"Version": 7, "AppsList-iOS": [], "AppsList-Android": [
      {"AppTitle": "A", "IconUrl": "http://x/a.png", "Id": "com.a"},
      {"AppTitle": "B", "IconUrl": "http://x/b.png", "Id": "com.b"}]})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Version, 7);
  EXPECT_EQ(d->AppsCount, 2);
  ASSERT_EQ(d->Items.size(), 2u);
  EXPECT_EQ(d->Items[1].AppTitle, "B");
  EXPECT_EQ(d->Items[1].IconUrl, "http://x/b.png");
  EXPECT_EQ(d->Items[1].Id, "com.b");
}

TEST(PromoDescriptor, RefusesWhatIsNotAWellFormedDescriptor) {
  // One bad part refuses the whole descriptor, even a single app with a missing or non-text Id. An
  // iOS list does not stand in for the Android one, and a version in quotes is not converted.
  // 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits.
  const char* cases[] = {
      "",
      "[]",
      R"({"AppsList-Android": []})",
      R"({"Version": 1})",
      R"({"Version": 1, "AppsList-iOS": []})",
      R"({"Version": 1.5, "AppsList-Android": []})",
      R"({"Version": 1e30, "AppsList-Android": []})",
      R"({"Version": 4294967296, "AppsList-Android": []})",
      R"({"Version": "1", "AppsList-Android": []})",
      R"({"Version": 1, "AppsList-Android": {}})",
      R"({"Version": 1, "AppsList-Android": [{"AppTitle": "A", "IconUrl": "u"}]})",
      R"({"Version": 1, "AppsList-Android": [{"AppTitle": "A", "IconUrl": "u", "Id": 5}]})",
      R"({"Version": 1, "AppsList-Android": [7]})",
  };
  for (const char* text : cases) {
    std::string why;
    EXPECT_FALSE(ParseDescriptor(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
  // Nested deep enough to overflow the stack of whatever walks it, were it accepted.
  const std::string deep =
      R"({"Version": 1, "AppsList-Android": [], "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The list is valid and the nesting sits under a key the descriptor has no use for, so the
  // reason must name the depth and not some other failing.
  std::string why;
  EXPECT_FALSE(ParseDescriptor(deep, &why));
  EXPECT_NE(why.find("nested more than"), std::string::npos) << why;
}

TEST(PromoDescriptor, ReadsALongListUpToItsCap) {
  using Marlix::SelfCrossPromo::kMaxDescriptorApps;
  // The sizes go just below, at, just above and far past the cap. A list that is too long is cut,
  // not refused.
  for (const int n : {kMaxDescriptorApps - 1, kMaxDescriptorApps, kMaxDescriptorApps + 1, 10000}) {
    SCOPED_TRACE(n);
    std::string list;
    for (int i = 0; i < n; ++i)
      list +=
          std::string(i ? "," : "") + R"({"AppTitle": "A", "IconUrl": "u", "Id": "com.a)" + std::to_string(i) + "\"}";
    // Receives the number of apps in the text, not the number kept, so a caller can tell that the
    // list was cut.
    size_t listed = 0;
    const auto d = ParseDescriptor(R"({"Version": 1, "AppsList-Android": [)" + list + "]}", nullptr, &listed);
    ASSERT_TRUE(d);
    EXPECT_EQ(listed, size_t(n));
    EXPECT_EQ(d->AppsCount, std::min(n, kMaxDescriptorApps));
    EXPECT_EQ(d->Items.size(), size_t(d->AppsCount));
    // The cut drops the end of the list: the last app kept has index AppsCount - 1.
    EXPECT_EQ(d->Items.back().Id, "com.a" + std::to_string(d->AppsCount - 1));
  }
}

TEST(PromoDescriptor, StoreAddressEscapesTheIdAsAQueryValue) {
  // Letters, digits and - . _ ~ stay as they are and each other byte becomes its own escape, so a
  // two-byte character gives two. A space turns into %20, not a plus sign, and an empty id leaves
  // the value empty.
  const std::pair<const char*, const char*> cases[] = {
      {"com.example.app_2-x~", "https://store.test/store/apps/details?id=com.example.app_2-x~"},
      {"a&b=c", "https://store.test/store/apps/details?id=a%26b%3Dc"},
      {"x#y/z?w", "https://store.test/store/apps/details?id=x%23y%2Fz%3Fw"},
      {"\xc3\xa9 %", "https://store.test/store/apps/details?id=%C3%A9%20%25"},
      {"", "https://store.test/store/apps/details?id="},
  };
  for (const auto& [id, address] : cases) EXPECT_EQ(StorePageAddress("store.test", id), address) << id;
}

}  // namespace
