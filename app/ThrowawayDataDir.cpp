/*
 * Makes a uniquely named folder and ties its lifetime to the object.
 */
#include "app/ThrowawayDataDir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace GapstrideApp {

bool ThrowawayDataDir::Create(std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gapstride-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable, null-terminated
  // copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    if (error) *error = "cannot make a throwaway data folder " + pattern + ": " + std::strerror(errno);
    return false;
  }
  // Set only on success, so the destructor never removes a folder that Create did not make.
  dir = buffer.data();
  return true;
}

ThrowawayDataDir::~ThrowawayDataDir() {
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);  // best effort: a leftover in the temp folder harms no one
}

}  // namespace GapstrideApp
