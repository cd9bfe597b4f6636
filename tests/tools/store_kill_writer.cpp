// store_kill_writer <data-dir> <first-value>: writes increasing values into the
// user data store for ever, reporting each one on stdout (4 bytes, native
// order) only after its writes have returned. The kill test ends it with
// SIGKILL at a moment of its choosing and checks what the store kept.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "helper/store/UserFileData.h"

using VoGameFrameworkHelper::UserFileData;

namespace {

bool Report(int32_t value) {
  const char* p = reinterpret_cast<const char*>(&value);
  size_t left = sizeof value;
  while (left > 0) {
    ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Gs::Application::SetDataDirOverride(argv[1]);
  int32_t value = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
  Gs::Engine engine;
  UserFileData* data = UserFileData::GetInstance();
  for (;; ++value) {
    data->SetIntForKey("KillTestCounter", value, true);
    data->SetStringForKey("KillTestText", std::to_string(value), true);
    if (!Report(value)) return 1;
  }
}
