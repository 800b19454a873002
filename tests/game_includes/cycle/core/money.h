// Shared by both folders above it.
#pragma once

inline int Coins() { return 5; }
