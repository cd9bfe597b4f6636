// UIViewLocatorBase: the base of the services that turn a view's name into a
// live view: an instance of the view's template carrying the requested view
// component. Subclasses decide where templates come from by implementing the
// two workers; the typed front ends below are the same for all.
//
// - LoadView<T>(name): at once; T or null.
// - LoadViewAsync<T>(name[, windowContainer]): over frames; a progress result
//   that settles with the view or fails (NotFoundException naming the view).
// - LoadWindow<T>([windowManager,] name): as LoadView for a window, which is
//   then given its manager (the default one when none is passed).
// - LoadWindowAsync<T>([windowManager,] name): the same, over frames.
// - GetDefaultWindowManager(): the scene's GlobalWindowManager, kept once
//   found; NotFoundException("Not found the GlobalWindowManager.") without one.
// Views come back as Gs::Ref, which reads none once the view is destroyed.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "mvvm/async/ProgressResult.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/views/IWindowManager.h"
#include "mvvm/views/Window.h"

namespace Mvvm {

class GlobalWindowManager;

class UIViewLocatorBase {
 public:
  template <class T>
  using ViewResult = std::shared_ptr<IProgressResult<float, Gs::Ref<T>>>;
  using ComponentPromise = std::shared_ptr<IProgressPromise<float, Gs::Ref<Gs::Component>>>;

  // The view component type a load asks for, without templates.
  struct ViewType {
    const std::type_info* type = nullptr;
    Gs::Component* (*find)(const Gs::GameObject* instance) = nullptr;  // the T on `instance`, or null

    template <class T>
    static ViewType Of() {
      return ViewType{&typeid(T), [](const Gs::GameObject* go) -> Gs::Component* { return go->GetComponent<T>(); }};
    }
    Gs::Component* FindOn(const Gs::GameObject* instance) const { return instance ? find(instance) : nullptr; }
  };

  UIViewLocatorBase() = default;
  UIViewLocatorBase(const UIViewLocatorBase&) = delete;
  UIViewLocatorBase& operator=(const UIViewLocatorBase&) = delete;
  virtual ~UIViewLocatorBase() = default;

  template <class T>
  T* LoadView(const std::string& name) {
    return dynamic_cast<T*>(DoLoadView(name, ViewType::Of<T>(), nullptr));
  }
  template <class T>
  ViewResult<T> LoadViewAsync(const std::string& name) {
    return RunLoad<T>(name, nullptr, false);
  }
  template <class T>
  ViewResult<T> LoadViewAsync(const std::string& name, IWindowManager* windowContainer) {
    return RunLoad<T>(name, windowContainer, false);
  }

  template <class T>
  T* LoadWindow(const std::string& name) {
    return LoadWindow<T>(nullptr, name);
  }
  template <class T>
  T* LoadWindow(IWindowManager* windowManager, const std::string& name) {
    static_assert(std::is_base_of_v<Window, T>, "LoadWindow loads windows");
    if (!windowManager) windowManager = GetDefaultWindowManager();
    T* window = dynamic_cast<T*>(DoLoadView(name, ViewType::Of<T>(), windowManager));
    if (window) window->SetWindowManager(windowManager);
    return window;
  }
  template <class T>
  ViewResult<T> LoadWindowAsync(const std::string& name) {
    return LoadWindowAsync<T>(nullptr, name);
  }
  template <class T>
  ViewResult<T> LoadWindowAsync(IWindowManager* windowManager, const std::string& name) {
    static_assert(std::is_base_of_v<Window, T>, "LoadWindowAsync loads windows");
    if (!windowManager) windowManager = GetDefaultWindowManager();
    return RunLoad<T>(name, windowManager, true);
  }

  // `name` cut before its first "."; the whole name when it has none.
  static std::string Normalize(const std::string& name);

  virtual IWindowManager* GetDefaultWindowManager();

 protected:
  // Loads at once: the requested component of a new instance of `name`, or
  // null. `windowManager` may be null (a plain view).
  virtual Gs::Component* DoLoadView(const std::string& name, const ViewType& type, IWindowManager* windowManager) = 0;
  // Loads over frames: reports progress on `promise` and settles it with the
  // component or an error. A window is given `windowManager` when one is passed.
  virtual void DoLoad(ComponentPromise promise, const std::string& name, const ViewType& type,
                      IWindowManager* windowManager) = 0;

  // The kept GlobalWindowManager, else the scene's (then kept), else null.
  GlobalWindowManager* FindGlobalWindowManager();

 private:
  template <class T>
  ViewResult<T> RunLoad(const std::string& name, IWindowManager* windowManager, bool isWindow) {
    auto typed = std::make_shared<ProgressResult<float, Gs::Ref<T>>>();
    auto erased = std::make_shared<ProgressResult<float, Gs::Ref<Gs::Component>>>();
    std::weak_ptr<ProgressResult<float, Gs::Ref<T>>> weakTyped = typed;
    erased->Callbackable().OnProgressCallback([weakTyped](const float& p) {
      if (auto t = weakTyped.lock()) t->UpdateProgress(p);
    });
    WindowManagerRef manager(windowManager);
    erased->Callbackable().OnCallback([typed, name, manager, isWindow](IProgressResult<float, Gs::Ref<Gs::Component>>& r) {
      if (r.Exception()) {
        typed->SetException(r.Exception());
        return;
      }
      T* view = dynamic_cast<T*>(r.Result().Get());
      if (!view) {
        typed->SetException(std::make_exception_ptr(NotFoundException(name)));
        return;
      }
      if constexpr (std::is_base_of_v<Window, T>) {
        if (isWindow) {
          if (IWindowManager* m = manager.Get()) view->SetWindowManager(m);
        }
      } else {
        (void)isWindow;
        (void)manager;
      }
      typed->SetResult(Gs::Ref<T>(view));
    });
    try {
      DoLoad(erased, name, ViewType::Of<T>(), windowManager);
    } catch (...) {
      erased->SetException(std::current_exception());  // a worker that throws fails its load
    }
    return typed;
  }

  Gs::Ref<GlobalWindowManager> keptGlobalWindowManager;
};

}  // namespace Mvvm
