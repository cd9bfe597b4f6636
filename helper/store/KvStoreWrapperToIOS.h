// KvStoreWrapperToIOS: where a bridge to another platform's native store would
// go. This build keeps every platform on the engine's preferences, so it is
// empty and nothing calls it.
#pragma once

namespace VoGameFrameworkHelper {

class KvStoreWrapperToIOS {};

}  // namespace VoGameFrameworkHelper
