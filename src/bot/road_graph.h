// The town's road graph, seen from the level bot (the graph itself is game code).
#pragma once

#include "core/road_graph.h"

namespace bot {

using ::game::RoadGraph;
using ::game::RoadNode;

}  // namespace bot
