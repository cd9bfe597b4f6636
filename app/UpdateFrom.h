// `gapstride --update-from URL`: runs the resource updater headless against
// a content server and the data folder, with a progress bar on a terminal,
// then prints what it fetched and what is now in use. Offline or on a server
// error it says so in one line. Returns the exit status (0 done, 1 failed).
#pragma once
#include <string>

namespace GapstrideApp {

int RunUpdateFrom(const std::string& url);

}  // namespace GapstrideApp
