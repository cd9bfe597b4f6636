#include "mvvm/contexts/ApplicationContext.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace Mvvm {

namespace {
// The context last found, and the engine it was found in: another engine
// (or a fresh one at the same address, whose objects are all new) looks again.
Gs::Engine* cachedEngine = nullptr;
Gs::Ref<ApplicationContext> cachedContext;
}  // namespace

ApplicationContext::ApplicationContext() : container(std::make_shared<ServiceContainer>()) {}

ApplicationContext::~ApplicationContext() = default;

ApplicationContext* ApplicationContext::Find() {
  Gs::Engine* engine = Gs::Engine::Current();
  if (!engine) return nullptr;
  if (engine == cachedEngine) {
    if (ApplicationContext* live = cachedContext.Get()) return live;
  }
  ApplicationContext* context = Gs::Object::FindObjectOfType<ApplicationContext>(true);
  if (context) {
    cachedEngine = engine;
    cachedContext = context;
  }
  return context;
}

ApplicationContext* ApplicationContext::Current() {
  if (!Gs::Engine::Current()) throw std::logic_error("Mvvm::ApplicationContext needs a current Gs::Engine.");
  ApplicationContext* context = Find();
  if (!context) {
    Gs::GameObject* go = Gs::GameObject::Create("ApplicationContext");
    Gs::Object::DontDestroyOnLoad(go);
    context = go->AddComponent<ApplicationContext>();
  }
  cachedEngine = Gs::Engine::Current();
  cachedContext = context;
  return context;
}

void ApplicationContext::OnDestroy() {
  windowStateBroadcast.Clear();
  container->Clear();
}

GlobalSetting& GlobalSetting::Current() { return ApplicationContext::Current()->Settings(); }

}  // namespace Mvvm
