// The room left on a screen once the obstacles that reach into it are cut away.
#include <gtest/gtest.h>

#include <vector>

#include "level/screen_room.h"

using game::ClearRoom;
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

}  // namespace
