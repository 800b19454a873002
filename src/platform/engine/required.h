// Required references: a scene-data reference a component cannot work without is marked in its
// registration, `t.field("animator", &Crew::animator).required()`, so that
// `servicebay --check-content` reports scene data that leaves it absent. At run time the step that
// needs it tests it with SB_REQUIRED(ref): present, that reads true; absent, it reads false and the
// place (the expression, file and line) is logged once, so that broken content shows in the log
// instead of a station that quietly does nothing.
//
//   if (!SB_REQUIRED(animator)) return;
//   if (SB_REQUIRED(animator)) animator->SetInteger("state", 1);
#pragma once

namespace platform {

// Logs "required reference <expr> is missing (<file>:<line>)" the first time a place reports it
// in this run; returns false. The file is named without its folders, so that no build path
// reaches the binary.
bool MissingRequired(const char* expr, const char* file, int line);

}  // namespace platform

#ifdef __FILE_NAME__
#define SB_REQUIRED_FILE __FILE_NAME__
#else
#define SB_REQUIRED_FILE __FILE__
#endif
#define SB_REQUIRED(ref) (static_cast<bool>(ref) || ::platform::MissingRequired(#ref, SB_REQUIRED_FILE, __LINE__))
