/*
 * Connects a component to its owner object and to the current engine. State questions are answered
 * through the owner, while enabling, disabling and routines go to the engine, which runs the hooks
 * and keeps the bookkeeping.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace Gs {

Component::~Component() = default;

Transform* Component::transform() const { return owner->transform(); }
const std::string& Component::name() const { return owner->name; }
bool Component::CompareTag(const std::string& tag) const { return owner->CompareTag(tag); }

void Component::SetEnabled(bool value) {
  if (enabledFlag == value) return;
  // Stored before the engine call, so the hook sees the new value. On an inactive object only the
  // flag changes, and Engine::ActivateComponent reads it later.
  enabledFlag = value;
  if (owner && owner->activeInHierarchy() && !destroyed) {
    Engine* engine = Engine::Current();
    if (value) {
      engine->EnableComponent(this);
    } else {
      engine->DisableComponent(this, false);
    }
  }
}

bool Component::isActiveAndEnabled() const { return enabledFlag && owner && owner->activeInHierarchy(); }

Coroutine Component::StartCoroutine(Routine routine) {
  return StartCoroutine(std::make_shared<Routine>(std::move(routine)));
}

Coroutine Component::StartCoroutine(std::shared_ptr<IEnumerator> routine) {
  // An inactive or ownerless component gets a logged error and a default handle, and the routine
  // never reaches the runner.
  if (!owner || !owner->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the the game object '" + (owner ? owner->name : std::string()) +
                    "' is inactive!");
    return {};
  }
  return Engine::Current()->routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& routine) { Engine::Current()->routines().Stop(routine); }

void Component::StopAllCoroutines() { Engine::Current()->routines().StopAll(this); }

}  // namespace Gs
