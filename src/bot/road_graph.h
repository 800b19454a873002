// The town's road graph, seen from the level bot (the graph itself is game code).
#pragma once

#include "core/road_graph.h"

namespace bot {

using ::RoadGraph;
using ::RoadNode;

}  // namespace bot
