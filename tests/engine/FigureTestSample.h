// A small figure for the figure tests: four bones (root, body, arm, hand),
// two slots, a default skin and two hero skins, two animations and two events,
// with an atlas whose sprites lie on one 128 x 64 texture.
//
// Setup pose in skeleton space: body at (0, 50); arm at (20, 80) turned 90
// degrees (its x axis points up); hand 40 along the arm, at (20, 120).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/figure/FigureData.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"

namespace Gs::FigureTestSample {

inline const char* kJson = R"({
  "name": "sample",
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 50},
    {"name": "arm", "parent": "body", "x": 20, "y": 30, "rotation": 90},
    {"name": "hand", "parent": "arm", "x": 40}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "torso"},
    {"name": "arm", "bone": "arm", "attachment": "sleeve", "color": "ffffff80"}
  ],
  "skins": [
    {"name": "default", "attachments": {"body": {"torso": {"width": 40, "height": 60}}}},
    {"name": "juese_1", "attachments": {
      "arm": {"sleeve": {"region": "sleeve_red", "x": 20, "width": 40, "height": 10}}}},
    {"name": "juese_2", "attachments": {
      "arm": {"sleeve": {"region": "sleeve_blue", "x": 20}},
      "body": {"torso": {"region": "torso_blue", "width": 40, "height": 60}}}}
  ],
  "events": {"step": {}, "kick": {"int": 7, "string": "boom"}},
  "animations": {
    "walk": {
      "bones": {
        "body": {"rotate": [{"time": 0, "angle": 10}, {"time": 0.5, "angle": 30}, {"time": 1, "angle": 10}]},
        "arm": {
          "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": -10}],
          "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 1, "curve": "stepped"},
                    {"time": 1, "x": 1, "y": 1}]}
      },
      "events": [{"time": 0, "name": "step"}, {"time": 0.5, "name": "step", "int": 2}]
    },
    "kick": {
      "bones": {
        "arm": {"rotate": [{"time": 0, "angle": 0, "curve": [0.5, 0, 1, 1]}, {"time": 0.5, "angle": -90}]},
        "body": {"translate": [{"time": 0.2, "x": 0, "y": 10}]}
      },
      "slots": {
        "arm": {"attachment": [{"time": 0, "name": "sleeve"}, {"time": 0.25, "name": null}]},
        "body": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "ff000000"}]}
      },
      "events": [{"time": 0.2, "name": "kick"}]
    }
  }
})";

inline std::shared_ptr<SpriteAtlas> Atlas() {
  auto texture = std::make_shared<Texture2D>(128, 64, std::vector<uint8_t>(128 * 64 * 4, 255));
  texture->name = "figure_page";
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->name = "figure";
  auto add = [&](const char* name, Rect rect) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = texture;
    s->textureRect = rect;
    atlas->sprites[name] = s;
  };
  add("torso", {0, 0, 40, 60});
  add("torso_blue", {40, 0, 40, 60});
  add("sleeve_red", {80, 0, 40, 10});
  add("sleeve_blue", {80, 10, 40, 10});
  return atlas;
}

inline std::shared_ptr<const FigureData> Load(const SpriteAtlas* atlas) {
  return FigureData::LoadFromJson("sample", kJson, atlas);
}

// Collects main-thread log lines (and keeps them off the console) while alive.
struct LogLines {
  std::vector<std::pair<LogType, std::string>> lines;
  int id;
  LogLines() {
    Debug::SetConsoleEcho(false);
    id = Debug::AddHandler([this](const std::string& m, const std::string&, LogType t) { lines.emplace_back(t, m); },
                           false);
  }
  ~LogLines() {
    Debug::RemoveHandler(id);
    Debug::SetConsoleEcho(true);
  }
};

}  // namespace Gs::FigureTestSample
