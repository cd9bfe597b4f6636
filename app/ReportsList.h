// The --reports listing: the exception reports the last run of the game left
// in the data folder, newest first, one line each: number, time, type and
// the message's first line. Reports live until the game's next start, so
// this shows what went wrong in the run before. Reading only: the folder and
// the counter are left as they are.
#pragma once
#include <ostream>
#include <string>

namespace GapstrideApp {

// Lists the reports under `dataDir` on `out`; the exit status (0, or 1 when
// `dataDir` is empty).
int ListReports(const std::string& dataDir, std::ostream& out);

}  // namespace GapstrideApp
