// PrivacyMenuOverlay: the desktop's privacy menu. A panel with a title, a
// body text, a "delete my data" button and a close button, over a backdrop
// that keeps the game from hearing taps. Delete reports the player's request
// once, then says the data is gone and offers no second delete; close
// reports the closing and takes the menu away (at the end of the frame).
// Texts come from the language table (privacyTitle, privacyBody,
// privacyDelete, privacyDeleted, privacyClose) with English fallbacks.
// Main thread only.
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Gs {
class Button;
class Text;
}  // namespace Gs

class PrivacyMenuOverlay : public Gs::Component {
 public:
  static constexpr const char* kLayerName = "QuarrowPrivacyMenu";

  static PrivacyMenuOverlay* Show(std::function<void()> onClose, std::function<void()> onDataDeletion);

  // What the two buttons do.
  void RequestDeletion();
  void Close();

  bool deletionRequested() const { return deleted; }
  bool closed() const { return done; }
  // The line under the body: empty until the data was deleted.
  const Gs::Text* statusText() const { return status.Get(); }

 private:
  void Build();

  std::function<void()> onPrivacyMenuClose;
  std::function<void()> onDataDeletion;
  bool deleted = false;
  bool done = false;
  Gs::Ref<Gs::Text> status;
  Gs::Ref<Gs::Button> deleteButton;
};
