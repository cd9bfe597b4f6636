// VoAddressableUIViewLocator: views and windows instantiated by the
// addressable asset system, the view's name being its address.
//
// An instance is made under its window manager when that is a window
// container (else at the scene root), in the parent's local space, with the
// instance tracked for release; it gets an AddressableHandleSelfCleanup (so
// destroying it gives the instance back) and is deactivated, to be shown by
// its window manager. An instance without the requested view component is
// given back at once: none, or a promise failed with NotFoundException
// naming the address. An instantiation that fails fails the promise with its
// error.
//
// Every load needs a window manager: without one given it takes the
// default, and a scene without a GlobalWindowManager raises
// NotFoundException("GlobalWindowManager") (a promise fails with it).
// The asynchronous form reports progress 0, then the operation's completion
// every 0.02 s of real time, then 1 just before it settles.
// Main thread only.
#pragma once
#include <string>

#include "mvvm/views/UIViewLocatorBase.h"

namespace UIAdapter {

class VoAddressableUIViewLocator : public Mvvm::UIViewLocatorBase {
 public:
  // Real seconds between two progress reports of an asynchronous load.
  static constexpr float kProgressInterval = 0.02f;

  Mvvm::IWindowManager* GetDefaultWindowManager() override;

 protected:
  Gs::Component* DoLoadView(const std::string& name, const ViewType& type,
                            Mvvm::IWindowManager* windowManager) override;
  void DoLoad(ComponentPromise promise, const std::string& name, const ViewType& type,
              Mvvm::IWindowManager* windowManager) override;
};

}  // namespace UIAdapter
