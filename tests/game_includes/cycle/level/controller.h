// The level, which drives the station.
#pragma once

#include "core/money.h"
#include "wash/station.h"

void TaskCompleted();
