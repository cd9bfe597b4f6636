// ThrowawayDataDir: a fresh, private data folder for one run of the program
// (bots and headless runs keep their progress there instead of in the
// player's own save), removed with everything in it when this goes. It is
// made under $TMPDIR (or /tmp) as "gapstride-XXXXXX", mode 0700.
// Main thread only; not copyable.
#pragma once
#include <string>

namespace GapstrideApp {

class ThrowawayDataDir {
 public:
  ThrowawayDataDir() = default;
  ~ThrowawayDataDir();
  ThrowawayDataDir(const ThrowawayDataDir&) = delete;
  ThrowawayDataDir& operator=(const ThrowawayDataDir&) = delete;

  // Makes the folder; false, with the reason, when it cannot.
  bool Create(std::string* error);
  // The folder, or empty before Create.
  const std::string& path() const { return dir; }

 private:
  std::string dir;
};

}  // namespace GapstrideApp
