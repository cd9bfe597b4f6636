/*
 * Marks the component's game object, on waking, to survive scene loads.
 */
#include "framework/messenger/MessengerHelper.h"

#include "engine/core/GameObject.h"

namespace VoGameFramework::Core {

void MessengerHelper::Awake() { Gs::Object::DontDestroyOnLoad(gameObject()); }

}  // namespace VoGameFramework::Core
