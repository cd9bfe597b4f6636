#include "engine/render/AtlasAsset.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/bundle/AssetDecoders.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoader.h"
#include "engine/render/TextureUploadQueue.h"

namespace Gs {

using Json = nlohmann::json;

namespace {

struct AtlasError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- pages shared among atlas objects made from the same bytes ----

struct PageKey {
  std::string file;
  size_t size = 0;
  uint64_t hash = 0;
  auto operator<=>(const PageKey&) const = default;
};

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

struct PageCache {
  std::mutex mutex;
  std::map<PageKey, std::weak_ptr<Texture2D>> pages;
};

PageCache& Pages() {
  static PageCache* cache = new PageCache();  // never destroyed: atlases may die during static tear-down
  return *cache;
}

std::shared_ptr<Texture2D> SharedPage(const AssetFile& file) {
  const PageKey key{file.name, file.bytes.size(), Fnv1a(file.bytes)};
  PageCache& cache = Pages();
  {
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.pages.find(key); it != cache.pages.end()) {
      if (std::shared_ptr<Texture2D> live = it->second.lock()) return live;
    }
  }
  std::shared_ptr<Texture2D> page = TextureLoader::LoadFromMemory(file.name, file.bytes);
  if (!page) return nullptr;
  {
    std::lock_guard lock(cache.mutex);
    std::erase_if(cache.pages, [](const auto& entry) { return entry.second.expired(); });
    cache.pages[key] = page;
  }
  // A page is drawn soon after it is decoded: the renderer may upload it ahead.
  TextureUploadQueue::Add(page);
  return page;
}

// ---- which pages are decoded ahead ----

struct PageRule {
  std::mutex mutex;
  AtlasPageRule rule;
};

PageRule& Rule() {
  static PageRule* rule = new PageRule();  // never destroyed, like the page cache
  return *rule;
}

// ---- the description ----

const Json& Field(const Json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw AtlasError(where + ": \"" + key + "\" is missing");
  return *it;
}

int Int(const Json& obj, const char* key, const std::string& where) {
  const Json& v = Field(obj, key, where);
  if (!v.is_number_integer()) throw AtlasError(where + ": \"" + key + "\" must be an integer");
  return v.get<int>();
}

float Number(const Json& obj, const char* key, float fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>())) {
    throw AtlasError(where + ": \"" + key + "\" must be a finite number");
  }
  return it->get<float>();
}

std::string Str(const Json& obj, const char* key, const std::string& where) {
  const Json& v = Field(obj, key, where);
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
    throw AtlasError(where + ": \"" + key + "\" must be a non-empty string");
  }
  return v.get<std::string>();
}

Vector4 Border(const Json& sprite, const std::string& where) {
  auto it = sprite.find("border");
  if (it == sprite.end()) return {};
  if (!it->is_array() || it->size() != 4) throw AtlasError(where + ": \"border\" must be [left, bottom, right, top]");
  float b[4];
  for (size_t i = 0; i < 4; ++i) {
    const Json& v = (*it)[i];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) {
      throw AtlasError(where + ": \"border\" holds a value that is not a size");
    }
    b[i] = v.get<float>();
  }
  return {b[0], b[1], b[2], b[3]};
}

}  // namespace

void SetAtlasPagesDecodedAhead(AtlasPageRule rule) {
  PageRule& r = Rule();
  std::lock_guard lock(r.mutex);
  r.rule = std::move(rule);
}

namespace {

// The page undecoded, when the rule leaves it for later; none when it is
// decoded now (also when the description does not read: the main thread's
// decode then says why).
std::shared_ptr<Texture2D> PageForLater(const AssetData& data, const AssetFile& file) {
  AtlasPageRule rule;
  {
    PageRule& r = Rule();
    std::lock_guard lock(r.mutex);
    rule = r.rule;
  }
  if (!rule || file.bytes.empty()) return nullptr;
  const Json desc = Json::parse(data.bytes.begin(), data.bytes.end(), nullptr, false);
  const auto pages = desc.is_object() ? desc.find("pages") : desc.end();
  if (!desc.is_object() || pages == desc.end() || !pages->is_array()) return nullptr;
  for (const Json& page : *pages) {
    if (!page.is_object() || page.value("file", std::string()) != file.name) continue;
    const auto width = page.find("width"), height = page.find("height"), sprites = page.find("sprites");
    if (width == page.end() || height == page.end() || sprites == page.end() || !width->is_number_integer() ||
        !height->is_number_integer() || !sprites->is_array() || width->get<int>() <= 0 || height->get<int>() <= 0) {
      return nullptr;
    }
    std::vector<std::string> names;
    for (const Json& sprite : *sprites) {
      if (sprite.is_object()) names.push_back(sprite.value("name", std::string()));
    }
    if (rule(data.name, names)) return nullptr;
    auto texture = std::make_shared<Texture2D>(width->get<int>(), height->get<int>(), std::vector<uint8_t>());
    texture->name = file.name;
    texture->encoded = std::make_shared<const std::vector<uint8_t>>(file.bytes);
    return texture;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<SpriteAtlas> DecodeSpriteAtlas(const AssetData& data) {
  const std::string where = "sprite atlas \"" + data.name + "\"";
  Json desc = Json::parse(data.bytes.begin(), data.bytes.end(), nullptr, false);
  if (desc.is_discarded() || !desc.is_object()) throw AtlasError(where + ": not a JSON object");
  const Json& pages = Field(desc, "pages", where);
  if (!pages.is_array() || pages.empty()) throw AtlasError(where + ": \"pages\" must be a non-empty array");

  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->name = data.name;
  for (const Json& page : pages) {
    if (!page.is_object()) throw AtlasError(where + ": a page must be an object");
    const std::string file = Str(page, "file", where);
    const std::string pageWhere = where + " page \"" + file + "\"";
    const int width = Int(page, "width", pageWhere), height = Int(page, "height", pageWhere);
    const AssetFile* image = data.Companion(file);
    if (!image) throw AtlasError(pageWhere + ": the image is not stored with the atlas");
    // A page decoded on the loading thread is the one to use (its bytes have gone).
    std::shared_ptr<Texture2D> texture =
        image->prepared ? std::static_pointer_cast<Texture2D>(image->prepared) : SharedPage(*image);
    if (!texture) throw AtlasError(pageWhere + ": the image does not decode");
    if (texture->width != width || texture->height != height) {
      throw AtlasError(pageWhere + ": the image is " + std::to_string(texture->width) + "x" +
                       std::to_string(texture->height) + ", not " + std::to_string(width) + "x" + std::to_string(height));
    }
    const Json& sprites = Field(page, "sprites", pageWhere);
    if (!sprites.is_array()) throw AtlasError(pageWhere + ": \"sprites\" must be an array");
    for (const Json& s : sprites) {
      if (!s.is_object()) throw AtlasError(pageWhere + ": a sprite must be an object");
      const std::string name = Str(s, "name", pageWhere);
      const std::string sw = where + " sprite \"" + name + "\"";
      const int x = Int(s, "x", sw), y = Int(s, "y", sw), w = Int(s, "w", sw), h = Int(s, "h", sw);
      if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > width - w || y > height - h) throw AtlasError(sw + ": outside its page");
      const float ppu = Number(s, "pixelsPerUnit", 100, sw);
      if (ppu <= 0) throw AtlasError(sw + ": \"pixelsPerUnit\" must be above 0");
      // The description counts y down from the page's top; sprites count up from its bottom.
      const Rect rect(static_cast<float>(x), static_cast<float>(height - y - h), static_cast<float>(w),
                      static_cast<float>(h));
      auto sprite = TextureLoader::CreateSprite(name, texture, rect,
                                                {Number(s, "pivotX", 0.5f, sw), Number(s, "pivotY", 0.5f, sw)}, ppu,
                                                Border(s, sw));
      if (!atlas->sprites.emplace(name, std::move(sprite)).second) throw AtlasError(sw + ": named twice");
    }
  }
  return atlas;
}

void RegisterAtlasAssetType() {
  static std::once_flag once;
  std::call_once(once, [] {
    AssetDecoders::Register<SpriteAtlas>("spriteatlas", DecodeSpriteAtlas, [](SpriteAtlas& atlas) {
      for (auto& [name, sprite] : atlas.sprites) sprite->texture.reset();
      atlas.sprites.clear();
    });
    // The pages are the slow part of an atlas (PNG inflation): decode them
    // on the loading thread, where the shared page cache keeps them for the
    // main thread's decode.
    AssetDecoders::RegisterPreparer(
        "spriteatlas",
        [](const AssetData& data, const AssetFile& page) -> std::shared_ptr<void> {
          if (std::shared_ptr<Texture2D> later = PageForLater(data, page)) return later;
          return SharedPage(page);
        },
        true);
    AssetDecoders::RegisterSubAssets("spriteatlas", [](const AssetData& data) {
      std::shared_ptr<SpriteAtlas> atlas = DecodeSpriteAtlas(data);
      std::vector<LoadedAsset> out{{data.name, typeid(SpriteAtlas), atlas}};
      std::vector<std::string> names;
      for (const auto& [name, sprite] : atlas->sprites) names.push_back(name);
      std::sort(names.begin(), names.end());
      for (const std::string& n : names) out.push_back({n, typeid(Sprite), atlas->sprites.at(n)});
      return out;
    });
  });
}

}  // namespace Gs
