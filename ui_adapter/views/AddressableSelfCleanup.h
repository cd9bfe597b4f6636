// Two components that give an addressable instance back to the addressable
// asset system when their object is destroyed:
// - AddressableInstanceSelfCleanup with the release-instance operation;
// - AddressableHandleSelfCleanup with the plain release operation, which
//   gives back the instance's load without destroying anything more (the
//   object is going anyway).
// Either must be added while its object is active: the destroy hook runs
// only for a component that has woken. Nothing happens when the engine is
// tearing the addressable system down already. Main thread only.
#pragma once
#include "engine/core/Component.h"

namespace UIAdapter {

// True while the current engine's addressable system is up. Destroy hooks
// ask first: while the engine tears down, the system may have gone already,
// and reaching it again would make a new one.
bool AddressableRuntimeAlive();

class AddressableInstanceSelfCleanup final : public Gs::Component {
 protected:
  void OnDestroy() override;
};

class AddressableHandleSelfCleanup final : public Gs::Component {
 protected:
  void OnDestroy() override;
};

}  // namespace UIAdapter
