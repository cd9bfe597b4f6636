/*
 * Registers EventTriggerListener by name with a function that applies its JSON properties. Both
 * are checked before SetBtObj runs, so a bad value throws and leaves the listener's settings as
 * they were. Callbacks are not set here.
 */
#include "helper/input/InputComponentTypes.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/template/ComponentRegistry.h"
#include "helper/input/EventTriggerListener.h"

namespace VoGameFrameworkHelper {

void RegisterInputComponentTypes() {
  std::function<void(EventTriggerListener&, const nlohmann::json&)> apply = [](EventTriggerListener& listener,
                                                                               const nlohmann::json& props) {
    int anim = 0;
    bool click = true;
    if (auto it = props.find("ifHaveBtAnim"); it != props.end()) {
      if (!it->is_number_integer() || (it->get<int>() != 0 && it->get<int>() != 1)) {
        throw std::invalid_argument("\"ifHaveBtAnim\" is not 0 or 1");
      }
      anim = it->get<int>();
    }
    if (auto it = props.find("ifPlayClickClip"); it != props.end()) {
      if (!it->is_boolean()) throw std::invalid_argument("\"ifPlayClickClip\" is not true or false");
      click = it->get<bool>();
    }
    // Left-out properties mean no animation and click sound on; the zero scale makes SetBtObj take
    // the object's current one.
    listener.SetBtObj(listener.gameObject(), anim, click, {0, 0, 0});
  };
  Gs::ComponentRegistry::Register<EventTriggerListener>("EventTriggerListener", apply);
}

}  // namespace VoGameFrameworkHelper
