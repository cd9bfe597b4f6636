/*
 * Registers both cut views under their template names, each with a check that rejects stray
 * properties.
 */
#include "game/cut/CutTypes.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/template/ComponentRegistry.h"
#include "game/cut/CutModePlayView.h"
#include "game/cut/SlashGuideView.h"

namespace {

// The cut views take no properties: a template that gives one has a typo.
template <class T>
void RegisterPlain(const char* typeName) {
  // Only the "type" key passes; the first other key throws std::invalid_argument with its name, so
  // the message points at the misspelt entry.
  std::function<void(T&, const nlohmann::json&)> check = [](T&, const nlohmann::json& props) {
    for (const auto& item : props.items()) {
      if (item.key() != "type") throw std::invalid_argument("unknown property \"" + item.key() + "\"");
    }
  };
  Gs::ComponentRegistry::Register<T>(typeName, check);
}

}  // namespace

void RegisterCutTypes() {
  RegisterPlain<CutModePlayView>("CutModePlayView");
  RegisterPlain<SlashGuideView>("SlashGuideView");
}
