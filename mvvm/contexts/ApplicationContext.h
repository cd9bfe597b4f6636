// ApplicationContext: the framework's one documented current object. It is a
// component on a surviving game object named "ApplicationContext" of the
// current engine, created on first use; a fresh engine therefore has a fresh
// context (fresh services, settings and broadcasts). It owns:
// - the service container (view locators, localization, binding services);
// - the global settings;
// - the window-state broadcast (used when the setting is on);
// - a host for framework routines (Executors).
// Context::GetApplicationContext() is the framework's usual way to reach it.
// Needs a current Gs::Engine. Main thread only.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "mvvm/contexts/GlobalSetting.h"
#include "mvvm/core/Event.h"
#include "mvvm/services/ServiceContainer.h"
#include "mvvm/views/WindowState.h"

namespace Gs {
class Engine;
}

namespace Mvvm {

class ApplicationContext final : public Gs::Component {
 public:
  ApplicationContext();
  ~ApplicationContext() override;

  // The context of the current engine, created on first use.
  static ApplicationContext* Current();
  // The context of the current engine if it exists; never creates one (for
  // destroy hooks, which may run while the engine tears down).
  static ApplicationContext* Find();

  const std::shared_ptr<ServiceContainer>& GetContainer() const { return container; }
  GlobalSetting& Settings() { return settings; }
  Event<const WindowStateEventArgs&>& WindowStateBroadcast() { return windowStateBroadcast; }

  // The service of type T in the container, created and registered when absent.
  template <class T>
  std::shared_ptr<T> GetOrCreateService() {
    if (auto found = container->Resolve<T>()) return found;
    auto made = std::make_shared<T>();
    container->Register<T>(made);
    return made;
  }

 protected:
  void OnDestroy() override;

 private:
  std::shared_ptr<ServiceContainer> container;
  GlobalSetting settings;
  Event<const WindowStateEventArgs&> windowStateBroadcast;
};

// The static face of the current application context.
class Context {
 public:
  static ApplicationContext* GetApplicationContext() { return ApplicationContext::Current(); }
};

}  // namespace Mvvm
