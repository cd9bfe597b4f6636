/*
 * Forwards static calls to the tween manager of the current engine, looked up anew on each call,
 * so nothing is stored here. Value tweens are wrapped in a core object by MakeValueTween and
 * started through Detail::Launch, while sequences are added to the manager directly. With no
 * manager, the creating calls return an empty handle and the others return 0 or false, so callers
 * need no check of their own.
 */
#include "engine/tween/DOTween.h"

#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace Gs {

namespace {

// Shared body of the four To overloads; T fixes the type that getter, setter and end value must
// agree on. The functions are moved into the core, which then owns them and whatever they capture.
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
  TweenManager* manager = Detail::CurrentTweenManager();
  if (!manager) return {};
  // The getter is only stored at this point. The start value is read at the first tick, so the
  // object it reads must still be there then.
  auto core =
      std::make_shared<Detail::ValueTweener<T>>(manager, std::move(getter), std::move(setter), endValue, duration);
  return Detail::Launch(core, nullptr);
}

}  // namespace

Tween DOTween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
  return MakeValueTween<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tween DOTween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                  float duration) {
  return MakeValueTween<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}

Tween DOTween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                  float duration) {
  return MakeValueTween<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween DOTween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
  return MakeValueTween<Color>(std::move(getter), std::move(setter), endValue, duration);
}

Gs::Sequence DOTween::Sequence() {
  TweenManager* manager = Detail::CurrentTweenManager();
  if (!manager) return {};
  auto core = std::make_shared<Detail::SequenceCore>(manager);
  // The sequence is handed to the manager while still empty, so its tweens or callbacks must be
  // added before its first tick, when an empty one is dropped.
  manager->Add(core);
  return Detail::HandleAccess::MakeSequence(core);
}

// A result of 0 means either that no tween matched or that there is no manager; the two cannot be
// told apart here. The same holds for the other counting calls below.
int DOTween::Kill(const Object* target, bool complete) {
  TweenManager* manager = Detail::CurrentTweenManager();
  return manager ? manager->Kill(target, complete) : 0;
}

int DOTween::KillById(const std::string& id, bool complete) {
  TweenManager* manager = Detail::CurrentTweenManager();
  return manager ? manager->KillById(id, complete) : 0;
}

int DOTween::KillAll(bool complete) {
  TweenManager* manager = Detail::CurrentTweenManager();
  return manager ? manager->KillAll(complete) : 0;
}

int DOTween::Complete(const Object* target) {
  TweenManager* manager = Detail::CurrentTweenManager();
  return manager ? manager->Complete(target) : 0;
}

int DOTween::Pause(const Object* target) {
  TweenManager* manager = Detail::CurrentTweenManager();
  return manager ? manager->Pause(target) : 0;
}

int DOTween::Play(const Object* target) {
  TweenManager* manager = Detail::CurrentTweenManager();
  return manager ? manager->Play(target) : 0;
}

bool DOTween::IsTweening(const Object* target, bool alsoCheckIfIsPlaying) {
  TweenManager* manager = Detail::CurrentTweenManager();
  // The null test comes first, so without a manager the answer is false and nothing is
  // dereferenced.
  return manager && manager->IsTweening(target, alsoCheckIfIsPlaying);
}

int DOTween::TotalActiveTweens() {
  TweenManager* manager = Detail::CurrentTweenManager();
  return manager ? static_cast<int>(manager->activeCount()) : 0;
}

}  // namespace Gs
