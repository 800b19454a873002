// Where this build put the game program, and the promotion site the benchmarks serve. The paths
// come from one small file CMake writes for each program that asks for them (sb_build_paths), not
// from a definition on every compile, so the other files compile alike in every clone.
#pragma once

extern const char* const sb_game_binary;
extern const char* const sb_promo_site;

#define SB_GAME_BINARY sb_game_binary
#define SB_PROMO_SITE sb_promo_site
