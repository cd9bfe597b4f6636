#include "ui_adapter/views/AddressableSelfCleanup.h"

#include "addressables/Addressables.h"
#include "addressables/AddressablesRuntime.h"
#include "engine/core/GameObject.h"

namespace UIAdapter {

namespace {
namespace AA = Gs::AddressableAssets;

// The runtime forgets its instances when it goes; asking for it then would make a new one.
bool RuntimeAlive() { return Gs::Object::FindObjectOfType<AA::AddressablesRuntime>(true) != nullptr; }
}  // namespace

void AddressableInstanceSelfCleanup::OnDestroy() {
  if (RuntimeAlive()) AA::Addressables::ReleaseInstance(gameObject());
}

void AddressableHandleSelfCleanup::OnDestroy() {
  if (RuntimeAlive()) AA::Addressables::Release(gameObject());
}

}  // namespace UIAdapter
