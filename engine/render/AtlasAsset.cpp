#include "engine/render/AtlasAsset.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <tuple>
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
  // By file, then size, then hash. Written out: a defaulted <=> needs
  // std::string's own <=>, which older standard libraries lack.
  bool operator<(const PageKey& o) const { return std::tie(file, size, hash) < std::tie(o.file, o.size, o.hash); }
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

// The page of those bytes: the live one when there is one, else a new one,
// deferred (its pixels decode when first needed, see TextureDecodeQueue)
// when `deferred` and the image allows it.
std::shared_ptr<Texture2D> SharedPage(const AssetFile& file, bool deferred) {
  const PageKey key{file.name, file.bytes.size(), Fnv1a(file.bytes)};
  PageCache& cache = Pages();
  {
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.pages.find(key); it != cache.pages.end()) {
      if (std::shared_ptr<Texture2D> live = it->second.lock()) return live;
    }
  }
  std::shared_ptr<Texture2D> page = deferred ? TextureLoader::LoadDeferred(file.name, file.bytes) : nullptr;
  if (!page) {
    page = TextureLoader::LoadFromMemory(file.name, file.bytes);
    if (!page) return nullptr;
    // A page is drawn soon after it is decoded: the renderer may upload it
    // ahead (a deferred one goes on that queue once decoded).
    TextureUploadQueue::Add(page);
  }
  {
    std::lock_guard lock(cache.mutex);
    std::erase_if(cache.pages, [](const auto& entry) { return entry.second.expired(); });
    // Two threads may have made the same page at once: the first one kept wins.
    auto [it, fresh] = cache.pages.try_emplace(key, page);
    if (!fresh) {
      if (std::shared_ptr<Texture2D> live = it->second.lock()) return live;
      it->second = page;
    }
  }
  return page;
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
    std::shared_ptr<Texture2D> texture = SharedPage(*image, false);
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
    // The pages are the slow part of an atlas (PNG inflation). The loading
    // thread makes them deferred, sized from their headers, and the shared
    // page cache keeps them for the main thread's atlas decode; their pixels
    // decode when they are first drawn, or in the background after the
    // first frame, so start-up waits only for the pages the first screen shows.
    AssetDecoders::RegisterPreparer("spriteatlas", [](const AssetData&, const AssetFile& page) -> std::shared_ptr<void> {
      return SharedPage(page, true);
    });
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
