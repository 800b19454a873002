// --check-content on the shipped content and on copies of it with one fault each: the line that
// names the fault, its level and its task.
#include <gtest/gtest.h>

#include "platform/engine/content_dir.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "app/content_check.h"
#include "common/content_dir.h"

namespace {

// One regex replacement in one file. The replacement may put back a captured group with $1.
struct Edit {
  std::string file;  // under content/
  std::string pattern;
  std::string replacement;
};

// Works on a fresh copy of the content tree, so the edits do not touch the shipped files. They are
// applied in order, then CheckContent prints into the returned string; its count goes to errors if
// a pointer was passed.
std::string Check(const std::vector<Edit>& edits, int* errors = nullptr) {
  testing_support::TempDir dir;
  std::filesystem::copy(SB_CONTENT_DIR, dir.path(), std::filesystem::copy_options::recursive);
  for (const Edit& e : edits) {
    auto file = dir.path() / e.file;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Changes the first match and leaves later ones. The comparison below catches a pattern that
    // matches nothing, which would otherwise run the case on content without its fault.
    std::string changed =
        std::regex_replace(text.str(), std::regex(e.pattern), e.replacement, std::regex_constants::format_first_only);
    EXPECT_NE(changed, text.str()) << e.file << " has no " << e.pattern;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the check, or a later edit of the same file, reads it.
    std::ofstream(file, std::ios::trunc) << changed;
  }
  std::ostringstream out;
  int n = app::CheckContent(dir.path(), out);
  if (errors) *errors = n;
  return out.str();
}

TEST(ContentRules, ShippedContentPasses) {
  // Starts at -1, so the 0 expected below has to come from the check.
  int errors = -1;
  std::string out = Check({}, &errors);
  EXPECT_EQ(errors, 0) << out;
}

TEST(ContentRules, EachFaultIsNamed) {
  struct Case {
    Edit edit;
    std::string line;
  };
  // Levels count from 0: dropping one of 25 templates leaves 24 while play still reaches level 24,
  // and changing the fourth vehicleType, index 3, faults level 3.
  const Case cases[] = {
      {{"scenes/game.json", R"(,\s*"levels/level24")", ""},
       "game: the career has 24 level templates, but play unlocks levels up to 24 (25 templates)"},
      {{"templates/levels/level4.json", R"("vehicles/repair_car")", R"("vehicles/car0")"},
       "game: level 4 (levels/level4): task 1 (Repair): its vehicleToDrive vehicles/car0 has no DentingVehicle"},
      {{"templates/levels/level11.json", R"("vehicles/paint_van_red")", R"("vehicles/polish_car")"},
       "game: level 11 (levels/level11): task 1 (Paint): its vehicleToDrive vehicles/polish_car has no paintable body"},
      {{"templates/levels/level12.json", R"("vehicles/polish_car")", R"("vehicles/car0")"},
       "game: level 12 (levels/level12): task 3 (Polish): its vehicleToDrive vehicles/car0 has no PolishVehicleInfo"},
      {{"scenes/home.json", R"re(("vehicleType": \[\s*"Van",\s*"Truck",\s*"Quad",\s*)"Van")re", R"($1"Quad")"},
       "game: level 3 (levels/level3): the showroom offers a Quad but the level needs a Van"},
      {{"templates/levels/level16.json", R"("taskType": "Park")", R"("taskType": "Brush")"},
       "game: level 16 (levels/level16): task 0 (Brush): a stationary station task must be the last of its chain"},
      {{"config/roads.json", R"(\["ring_s", "main_s30"\])", R"(["ring_s", "nowhere"])"},
       "game: roads: edge 16 names an unknown node \"nowhere\""},
      {{"config/roads.json", R"("nodes": \[)", R"("nodes": [{"id": "lonely", "pos": [5, 0, 5]},)"},
       "game: roads: node \"lonely\" is not joined to the rest of the town's roads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit.file + ": " + c.edit.pattern);
    int errors = 0;
    std::string out = Check({c.edit}, &errors);
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    // One edit may bring on further faults, so the count has just a lower bound.
    EXPECT_GE(errors, 1);
  }
}

}  // namespace
