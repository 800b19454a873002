// The room left on a screen once the obstacles that reach into it are cut away.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "level/screen_room.h"

using game::ClearRoom;
using game::NearestClearSpot;
using platform::UiRect;

namespace {

TEST(ScreenRoomTest, EachObstacleIsCutAwayAlongTheSideThatKeepsTheMostRoom) {
  const UiRect screen{{0, 0}, {1000, 600}};
  struct Case {
    const char* what;
    std::vector<UiRect> obstacles;
    UiRect room;
  } cases[] = {
      {"nothing in the way", {{{-50, -50}, {-10, -10}}}, screen},
      {"a row along the top", {{{0, 540}, {1000, 600}}}, {{0, 0}, {1000, 540}}},
      {"a button at the right's middle", {{{900, 250}, {1000, 350}}}, {{0, 0}, {900, 600}}},
      {"buttons in both bottom corners", {{{0, 0}, {200, 100}}, {{800, 0}, {1000, 100}}}, {{0, 100}, {1000, 600}}},
      {"a top row, then a corner it already cleared",
       {{{0, 500}, {1000, 600}}, {{0, 520}, {100, 600}}},
       {{0, 0}, {1000, 500}}},
      {"one that covers everything stays in", {{{-10, -10}, {1010, 610}}}, screen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UiRect r = ClearRoom(screen, c.obstacles);
    EXPECT_EQ(r.min, c.room.min);
    EXPECT_EQ(r.max, c.room.max);
  }
}

// A pointer asked to sit at the bottom middle of a screen with driving buttons in both bottom
// corners, an ad banner at the bottom middle and the player's vehicle above it.
TEST(ScreenRoomTest, AClearSpotIsTheOneNearestToWhereItIsWanted) {
  const UiRect screen{{0, 0}, {1000, 600}};
  const UiRect left{{0, 0}, {200, 120}}, right{{800, 0}, {1000, 120}}, banner{{380, 0}, {620, 50}},
      vehicle{{420, 50}, {580, 260}};
  const platform::Vec2 size(100, 100), want(480, 0);  // a little to the left: the goal lies that way
  struct Case {
    const char* what;
    std::vector<UiRect> obstacles;
    std::optional<platform::Vec2> spot;
  } cases[] = {
      {"nothing in the way: on the spot, kept inside", {}, platform::Vec2(480, 50)},
      {"a banner: just above it", {banner}, platform::Vec2(480, 100)},
      {"the vehicle over the banner: beside the vehicle, on the banner, between the buttons",
       {left, right, banner, vehicle},
       platform::Vec2(370, 100)},
      {"no room anywhere", {{{-1, -1}, {1001, 601}}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto spot = NearestClearSpot(screen, size, c.obstacles, want);
    ASSERT_EQ(spot.has_value(), c.spot.has_value());
    if (spot) {
      EXPECT_EQ(*spot, *c.spot);
    }
  }
}

}  // namespace
