// MessengerHelper: the messenger's anchor in the scene. Its only behaviour is
// to keep its object alive across scene changes. Main thread only.
#pragma once
#include "engine/core/Component.h"

namespace VoGameFramework::Core {

class MessengerHelper : public Gs::Component {
 protected:
  void Awake() override;
};

}  // namespace VoGameFramework::Core
