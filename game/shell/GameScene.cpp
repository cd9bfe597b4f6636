/*
 * Turns a scene file into live objects in stages: read the text under a size cap, check the JSON's
 * shape, parse the root trees, then instantiate them. A failure at any stage goes through one
 * helper that logs the reason and hands it to the caller. Only the last stage touches the scene,
 * and it takes back its own work on failure. The scene is renamed after the last root is built.
 */
#include "game/shell/GameScene.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"
#include "engine/template/UITemplate.h"

namespace {

// The scene file describes a few root objects and their templates: well
// under a megabyte. Far more is not a scene file.
constexpr size_t kMaxSceneFileBytes = size_t{64} << 20;

// Returns false so that a caller can report and leave in one statement; the log gets the reason
// even when error is null.
bool Fail(const std::string& reason, std::string* error) {
  Gs::Debug::LogError(reason);
  if (error) *error = reason;
  return false;
}

}  // namespace

bool LoadGameScene(const std::string& sceneFile, std::string* error) {
  const std::string where = "Scene file \"" + sceneFile + "\"";
  Gs::Engine* engine = Gs::Engine::Current();
  if (!engine || !engine->activeScene()) return Fail(where + ": no engine to build it in", error);

  std::string text;
  if (Gs::FileReadResult read = Gs::ReadRegularFile(sceneFile, kMaxSceneFileBytes, text); !read.ok()) {
    return Fail(where + ": cannot be read (" + read.error + ")", error);
  }
  // The false argument turns parse exceptions off: malformed text gives a discarded value, which
  // the next line tests.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Fail(where + ": not a JSON object", error);
  auto roots = doc.find("roots");
  if (roots == doc.end() || !roots->is_array()) return Fail(where + ": no \"roots\" array", error);
  std::string sceneName = "GameScene";
  if (auto name = doc.find("name"); name != doc.end()) {
    if (!name->is_string()) return Fail(where + ": \"name\" must be a string", error);
    sceneName = name->get<std::string>();
  }

  // Every root is read before any is built, so a bad file leaves nothing behind.
  std::vector<std::shared_ptr<Gs::UITemplate>> trees;
  for (size_t i = 0; i < roots->size(); ++i) {
    const nlohmann::json& node = (*roots)[i];
    // A root with no usable name is known by its position: the second one in "GameScene" becomes
    // "GameScene[1]".
    std::string rootName = sceneName + "[" + std::to_string(i) + "]";
    if (node.is_object() && node.contains("name") && node["name"].is_string()) rootName = node["name"].get<std::string>();
    std::string parseError;
    // The node is written back to text because the template parser takes a string.
    auto tree = Gs::UITemplate::Parse(rootName, node.dump(), &parseError);
    if (!tree) return Fail(where + ": " + parseError, error);
    trees.push_back(std::move(tree));
  }

  std::vector<Gs::Ref<Gs::GameObject>> built;
  for (const auto& tree : trees) {
    std::string buildError;
    Gs::GameObject* go = tree->Instantiate(nullptr, &buildError);
    if (!go) {
      // Undoes the roots built so far. The references are weak, so one that has gone in the
      // meantime is passed over.
      for (const Gs::Ref<Gs::GameObject>& made : built) {
        if (Gs::GameObject* g = made.Get()) Gs::Object::DestroyImmediate(g);
      }
      return Fail(where + ": " + buildError, error);
    }
    built.emplace_back(go);
  }
  engine->activeScene()->name = sceneName;
  return true;
}
