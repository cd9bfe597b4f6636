// Template properties of the game's UI components: arbitrary bytes parsed as
// JSON and applied to a curve, a ring sector image and a button listener the
// way a template instantiation applies them; a refusal is an exception, any
// other outcome (a crash, a hang, a huge mesh) is a fault. Accepted
// properties are then used: the curve is evaluated, the ring's mesh built.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/template/ComponentRegistry.h"
#include "game/ui/CurveMono.h"
#include "game/ui/GameUIComponentTypes.h"
#include "game/ui/ImageRingCircle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    Gs::Debug::SetConsoleEcho(false);
    RegisterGameUIComponentTypes();
    return true;
  }();
  (void)once;
  nlohmann::json props = nlohmann::json::parse(data, data + size, nullptr, false);
  if (props.is_discarded()) return 0;

  Gs::Engine engine;
  Gs::GameObject* go = Gs::GameObject::Create("node");
  go->transform()->sizeDelta = {200, 100};
  for (const char* type : {"CurveMono", "ImageRingCircle", "EventTriggerListener"}) {
    try {
      Gs::ComponentRegistry::Find(type)(*go, props);
    } catch (const std::exception&) {
    }
  }
  if (auto* curve = go->GetComponent<CurveMono>()) {
    for (float t : {-1.0f, 0.0f, 0.37f, 1.0f, 1e6f}) (void)curve->GetCurveValue(t);
  }
  if (auto* ring = go->GetComponent<ImageRingCircle>()) {
    Gs::UIMesh mesh;
    ring->PopulateMesh(mesh);
    if (mesh.vertices.size() > static_cast<size_t>(ImageRingCircle::kMaxTemplateSegments) * 4) __builtin_trap();
  }
  return 0;
}
