/*
 * Instantiates views by address and ties each instance's release to its own destruction. Both
 * forms choose a window manager, start the instance under it and pass the finished object through
 * TakeView; the blocking form waits in place, the other polls from a coroutine. A failed operation
 * is released through its handle, whereas a finished instance is given back through its object.
 */
#include "ui_adapter/views/VoAddressableUIViewLocator.h"

#include <exception>
#include <stdexcept>

#include "addressables/Addressables.h"
#include "engine/core/GameObject.h"
#include "mvvm/async/Executors.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/core/Log.h"
#include "mvvm/views/GlobalWindowManager.h"
#include "mvvm/views/Window.h"
#include "mvvm/views/WindowContainer.h"
#include "ui_adapter/views/AddressableSelfCleanup.h"

namespace UIAdapter {

namespace {

namespace AA = Gs::AddressableAssets;
using InstanceHandle = AA::AsyncOperationHandle<Gs::Ref<Gs::GameObject>>;

// The container's own transform holds its windows; any other manager's views go to the scene root.
Gs::Transform* ParentFor(Mvvm::IWindowManager* windowManager) {
  // A null manager also casts to null, and so means the scene root.
  auto* container = dynamic_cast<Mvvm::WindowContainer*>(windowManager);
  return container ? container->transform() : nullptr;
}

InstanceHandle StartInstance(const std::string& address, Mvvm::IWindowManager* windowManager) {
  // The last argument asks for tracking, which later releases depend on: they name the game object
  // and not this handle.
  return AA::Addressables::InstantiateAsync(address, ParentFor(windowManager), false, true);
}

// The view on a finished instance, made ready to be shown; none (the
// instance given back) when it lacks the view component.
Gs::Component* TakeView(Gs::GameObject* instance, const Mvvm::UIViewLocatorBase::ViewType& type) {
  // An instance leaves here in one of two states: released, with null returned, or inactive and
  // carrying the clean-up component that will release it.
  Gs::Component* view = type.FindOn(instance);
  if (!view) {
    // Given back before it gets a clean-up component, which would give it back a second time.
    instance->SetActive(false);
    AA::Addressables::ReleaseInstance(instance);
    return nullptr;
  }
  // Added while the instance is active, so that its destroy hook will run.
  instance->AddComponent<AddressableHandleSelfCleanup>();
  // Deactivation comes last, because a component added to an inactive object would not wake and
  // its destroy hook would never run.
  instance->SetActive(false);
  return view;
}

Gs::Routine LoadOverFrames(Mvvm::UIViewLocatorBase::ComponentPromise promise, std::string address,
                           Mvvm::UIViewLocatorBase::ViewType type, Mvvm::WindowManagerRef manager) {
  promise->UpdateProgress(0);
  InstanceHandle handle = StartInstance(address, manager.Get());
  // An operation already done skips the loop, so progress goes from 0 straight to 1. Otherwise
  // each pass waits first and then reports.
  while (!handle.IsDone()) {
    co_yield Gs::WaitForSecondsRealtime{VoAddressableUIViewLocator::kProgressInterval};
    promise->UpdateProgress(handle.PercentComplete());
  }
  Gs::GameObject* instance = handle.Result().Get();
  if (handle.Status() != AA::AsyncOperationStatus::Succeeded || !instance) {
    // The error text is copied before the release, after which the handle is no longer ours to
    // read. If it is empty, the address becomes the message.
    std::string error = handle.OperationException();
    AA::Addressables::Release(handle);
    promise->SetException(std::make_exception_ptr(std::runtime_error(error.empty() ? address : error)));
    co_return;
  }
  Gs::Component* view = TakeView(instance, type);
  if (!view) {
    // TakeView has already given the instance back, so nothing is released here.
    promise->SetException(std::make_exception_ptr(Mvvm::NotFoundException(address)));
    co_return;
  }
  // The manager is set before the promise settles, so that code receiving the window can use it at
  // once.
  if (auto* window = dynamic_cast<Mvvm::Window*>(view); window && manager.Get())
    window->SetWindowManager(manager.Get());
  promise->UpdateProgress(1);
  promise->SetResult(Gs::Ref<Gs::Component>(view));
}

}  // namespace

Mvvm::IWindowManager* VoAddressableUIViewLocator::GetDefaultWindowManager() {
  if (Mvvm::GlobalWindowManager* manager = FindGlobalWindowManager()) return manager;
  // Throwing here means that no instance has been started yet, so there is nothing to give back.
  throw Mvvm::NotFoundException("GlobalWindowManager");
}

Gs::Component* VoAddressableUIViewLocator::DoLoadView(const std::string& name, const ViewType& type,
                                                      Mvvm::IWindowManager* windowManager) {
  if (!windowManager) windowManager = GetDefaultWindowManager();
  InstanceHandle handle = StartInstance(name, windowManager);
  // This blocks until the operation ends, so the status below is final.
  Gs::GameObject* instance = handle.WaitForCompletion().Get();
  if (handle.Status() != AA::AsyncOperationStatus::Succeeded || !instance) {
    Mvvm::Log::Warn("VoAddressableUIViewLocator: cannot instantiate \"" + name + "\": " + handle.OperationException());
    // The failed operation is still held by this handle; returning without the release would leave
    // it open.
    AA::Addressables::Release(handle);
    return nullptr;
  }
  return TakeView(instance, type);
}

void VoAddressableUIViewLocator::DoLoad(ComponentPromise promise, const std::string& name, const ViewType& type,
                                        Mvvm::IWindowManager* windowManager) {
  // The default is looked up before the coroutine is created, so a missing manager is raised from
  // this call and not from a later frame.
  if (!windowManager) windowManager = GetDefaultWindowManager();
  Mvvm::Executors::RunOnCoroutine(LoadOverFrames(promise, name, type, Mvvm::WindowManagerRef(windowManager)));
}

}  // namespace UIAdapter
