// VoLocalizedImageInAddressable: shows the localized value of its key on the
// image of its object. The value is a sprite (shown at once) or an address
// (the sprite there is loaded through the addressable asset system and shown
// when it arrives); a missing value changes nothing, and any other value is
// an error in the log (when errors are enabled) naming the value's type and
// the object.
//
// The loaded sprite's operation is held while the sprite shows and given
// back when the image takes another value or the component goes, so that
// the addressable system cannot unload a sprite still on screen. A newer
// value overtakes a load still under way. Main thread only.
#pragma once
#include <any>
#include <memory>
#include <string>

#include "addressables/AsyncOperation.h"
#include "engine/ui/Image.h"
#include "mvvm/localization/AbstractLocalized.h"

namespace Gs {
class Sprite;
}

namespace UIAdapter {

class VoLocalizedImageInAddressable : public Mvvm::AbstractLocalized<Gs::Image> {
 protected:
  void OnValueChanged(const std::any& value) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  using SpriteHandle = Gs::AddressableAssets::AsyncOperationHandle<std::shared_ptr<Gs::Sprite>>;

  void Show(std::shared_ptr<Gs::Sprite> sprite, SpriteHandle holding);
  void CancelLoad();
  Gs::Routine LoadSprite(std::string address);

  SpriteHandle loading;  // the load under way
  SpriteHandle shown;    // the load whose sprite shows
  Gs::Coroutine loadRoutine;
};

}  // namespace UIAdapter
