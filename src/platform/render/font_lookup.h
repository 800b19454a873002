// The faces the window draws text with, found through fontconfig as every desktop program finds
// its fonts (installed anywhere, substituted by the user's rules), not at a fixed path.
#pragma once

#include <filesystem>
#include <string>

namespace platform::render {

// The file of the best TrueType match for the game's face (DejaVu Sans, else any sans-serif),
// regular or bold; empty (and why) when fontconfig has nothing that fits.
std::filesystem::path FindFontFile(bool bold, std::string* error);

}  // namespace platform::render
