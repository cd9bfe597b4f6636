/*
 * Lets two destroy hooks give their object back to the addressable system only while an engine is
 * current and its runtime object can still be found.
 */
#include "ui_adapter/views/AddressableSelfCleanup.h"

#include "addressables/Addressables.h"
#include "addressables/AddressablesRuntime.h"
#include "engine/core/GameObject.h"

namespace UIAdapter {

namespace AA = Gs::AddressableAssets;

bool AddressableRuntimeAlive() {
  // The engine test comes first, so no search runs without one.
  return Gs::Engine::Current() && Gs::Object::FindObjectOfType<AA::AddressablesRuntime>(true) != nullptr;
}

void AddressableInstanceSelfCleanup::OnDestroy() {
  if (AddressableRuntimeAlive()) AA::Addressables::ReleaseInstance(gameObject());
}

void AddressableHandleSelfCleanup::OnDestroy() {
  if (AddressableRuntimeAlive()) AA::Addressables::Release(gameObject());
}

}  // namespace UIAdapter
