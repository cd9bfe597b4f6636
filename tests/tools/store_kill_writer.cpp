// store_kill_writer <data-dir> <first-value>: writes increasing values into the
// user data store for ever, reporting each one on stdout (4 bytes, native
// order) only after its writes have returned. The kill test ends it with
// SIGKILL at a moment of its choosing and checks what the store kept.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "helper/store/UserFileData.h"
#include "tests/support/KillChild.h"

using VoGameFrameworkHelper::UserFileData;

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Gs::Application::SetDataDirOverride(argv[1]);
  int32_t value = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
  Gs::Engine engine;
  UserFileData* data = UserFileData::GetInstance();
  for (;; ++value) {
    data->SetIntForKey("KillTestCounter", value, true);
    data->SetStringForKey("KillTestText", std::to_string(value), true);
    if (!GsTest::WriteReport(value)) return 1;
  }
}
