/*
 * Answers the storage root with the engine's persistent data folder path.
 */
#include "helper/sdk/SdkToolExtra.h"

#include "engine/core/Application.h"

namespace VoGameFrameworkHelper {

std::string SdkToolExtra::GetInternalPath() const { return Gs::Application::persistentDataPath(); }

}  // namespace VoGameFrameworkHelper
