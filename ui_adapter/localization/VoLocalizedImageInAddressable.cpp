/*
 * Turns each localized value into a sprite on the image, either directly or through a load routine
 * that ends in the same Show. Two handles carry ownership: `loading` from the request until its
 * routine resumes, `shown` from then on for as long as the sprite is displayed. Every hand-over
 * empties the handle it takes from, so that each operation is released once. A new sprite or
 * address cancels the pending load before it does anything else.
 */
#include "ui_adapter/localization/VoLocalizedImageInAddressable.h"

#include <optional>
#include <utility>

#include "addressables/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mvvm/core/Log.h"
#include "mvvm/core/TypeName.h"
#include "ui_adapter/views/AddressableSelfCleanup.h"

namespace UIAdapter {

namespace AA = Gs::AddressableAssets;

namespace {
// The address a text value holds, if it is text.
std::optional<std::string> AddressOf(const std::any& value) {
  if (const auto* text = std::any_cast<std::string>(&value)) return *text;
  // any_cast gives a pointer to the stored pointer, so both are tested: a stored null `const
  // char*` counts as no address.
  if (const auto* chars = std::any_cast<const char*>(&value); chars && *chars) return std::string(*chars);
  return std::nullopt;
}
}  // namespace

void VoLocalizedImageInAddressable::OnValueChanged(const std::any& value) {
  if (!value.has_value()) return;
  if (const auto* sprite = std::any_cast<std::shared_ptr<Gs::Sprite>>(&value)) {
    // Without this, an address load begun earlier could finish later and replace the newer sprite.
    CancelLoad();
    // A sprite given directly comes with no operation, so `shown` becomes empty and the earlier
    // load is released.
    Show(*sprite, {});
  } else if (std::optional<std::string> address = AddressOf(value)) {
    CancelLoad();
    loadRoutine = StartCoroutine(LoadSprite(std::move(*address)));
  } else if (Mvvm::Log::IsErrorEnabled()) {
    // A value of another type cancels nothing: the current sprite and any pending load carry on.
    Mvvm::Log::Error("Invalid localized value of type " + Mvvm::TypeNameOf(value.type()) +
                     ": a localized image takes a sprite or an address. GameObject: " + gameObject()->name);
  }
}

Gs::Routine VoLocalizedImageInAddressable::LoadSprite(std::string address) {
  loading = AA::Addressables::LoadAssetAsync<Gs::Sprite>(address);
  // During the wait the handle stays in the member, where CancelLoad can reach it.
  co_yield loading.Wait();
  // From here the local owns the operation; a CancelLoad now finds `loading` empty and cannot
  // release it a second time.
  SpriteHandle done = std::exchange(loading, {});
  if (done.Status() == AA::AsyncOperationStatus::Succeeded && done.Result()) {
    // Ownership passes to `shown`, so this path must return before the release at the end.
    Show(done.Result(), done);
    co_return;
  }
  // On failure the image keeps its previous sprite and that sprite's handle; only the failed
  // operation is given back.
  Mvvm::Log::Warn("Localized image of " + gameObject()->name + ": no sprite at \"" + address +
                  "\": " + done.OperationException());
  AA::Addressables::Release(done);
}

void VoLocalizedImageInAddressable::Show(std::shared_ptr<Gs::Sprite> sprite, SpriteHandle holding) {
  // The image takes the new sprite before the old operation is released; the other way round, the
  // old sprite could be unloaded while still displayed.
  if (Gs::Image* image = Target()) image->sprite = std::move(sprite);
  SpriteHandle previous = std::exchange(shown, std::move(holding));
  if (previous.IsValid()) AA::Addressables::Release(previous);
}

void VoLocalizedImageInAddressable::CancelLoad() {
  // The routine stops before its handle is released, so that it cannot resume on an operation
  // already given back.
  if (loadRoutine.IsRunning()) StopCoroutine(loadRoutine);
  loadRoutine = {};
  SpriteHandle pending = std::exchange(loading, {});
  if (pending.IsValid()) AA::Addressables::Release(pending);
}

void VoLocalizedImageInAddressable::OnDisable() {
  // Disabling drops only the pending load. `shown` stays held, since the image still refers to its
  // sprite.
  if (AddressableRuntimeAlive()) CancelLoad();
  AbstractLocalized::OnDisable();
}

void VoLocalizedImageInAddressable::OnDestroy() {
  if (!AddressableRuntimeAlive()) return;  // the engine is going: the system is gone with what it held
  CancelLoad();
  SpriteHandle held = std::exchange(shown, {});
  if (held.IsValid()) AA::Addressables::Release(held);
}

}  // namespace UIAdapter
