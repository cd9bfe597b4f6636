// Fuzzes the desktop best-score file reader: whatever bytes the file in the
// data folder holds (a crash, a disk error, a hand edit). Parse must answer
// scores or none without crashing, and scores it accepts must come back the
// same through Format.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/desktop/BestScoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto scores = BestScoreFile::Parse(text);
  if (scores) {
    const auto again = BestScoreFile::Parse(BestScoreFile::Format(*scores));
    if (!again || !(*again == *scores)) std::abort();
  }
  return 0;
}
