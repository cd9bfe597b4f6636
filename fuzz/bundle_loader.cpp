// Feeds the bundle loader. The first byte picks what the rest is:
//   0-127   a bundle file as it lies on disk: descrambled like a bundle and
//           also taken as the plain manifest bundle, then opened;
//   128-191 the index of an archive whose one file holds the same bytes;
//   192-255 the bytes of one asset, stored under a type tag picked by the
//           second byte (text, csv, uitemplate, manifest, an unknown tag).
// Every bundle that opens has each asset decoded as each built-in type, its
// sub-assets listed, and its UI templates instantiated into a scene.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/template/UITemplate.h"
#include "framework/bundle/FrameworkAssetTypes.h"
#include "framework/bundle/PathTools.h"
#include "framework/csv/CSVTable.h"

namespace {

void Exercise(Gs::AssetBundle& bundle) {
  for (const std::string& name : bundle.GetAllAssetNames()) {
    (void)bundle.LoadAsset<Gs::TextAsset>(name);
    (void)bundle.LoadAsset<Gs::AssetBundleManifest>(name);
    (void)bundle.LoadAsset<VoGameFramework::CSV::CSVTable>(name);
    (void)bundle.LoadAssetWithSubAssets(name);
    if (auto t = bundle.LoadAsset<Gs::UITemplate>(name)) {
      if (Gs::GameObject* go = t->Instantiate()) Gs::Object::DestroyImmediate(go);
      Gs::Engine::Current()->Step();  // frees what was destroyed
    }
  }
  bundle.Unload(true);
}

void Open(const std::vector<uint8_t>& bytes) {
  if (auto bundle = Gs::AssetBundle::LoadFromMemory(bytes)) Exercise(*bundle);
}

// An archive of stored entries, made directly.
std::vector<uint8_t> Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  std::vector<uint8_t> bytes;
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_t* zip = out ? zip_open_from_source(out, ZIP_TRUNCATE, &err) : nullptr;
  if (zip) {
    zip_source_keep(out);
    for (const auto& [name, data] : entries) {
      zip_source_t* s = zip_source_buffer(zip, data.data(), data.size(), 0);
      zip_int64_t i = s ? zip_file_add(zip, name.c_str(), s, 0) : -1;
      if (i >= 0) zip_set_file_compression(zip, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
    }
    if (zip_close(zip) == 0 && zip_source_open(out) == 0) {
      zip_source_seek(out, 0, SEEK_END);
      zip_int64_t size = zip_source_tell(out);
      zip_source_seek(out, 0, SEEK_SET);
      if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        if (zip_source_read(out, bytes.data(), bytes.size()) != size) bytes.clear();
      }
      zip_source_close(out);
    } else {
      zip_discard(zip);
    }
    zip_source_free(out);
  } else if (out) {
    zip_source_free(out);
  }
  zip_error_fini(&err);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Gs::Engine* engine = [] {
    Gs::Debug::SetConsoleEcho(false);
    VoGameFramework::AssetHelper::RegisterFrameworkAssetTypes();
    return new Gs::Engine();
  }();
  (void)engine;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> rest(data + 1, data + size);
  if (mode < 128) {
    Open(rest);
    VoGameFramework::AssetHelper::PathTools::DecryptAB(rest);
    Open(rest);
  } else if (mode < 192) {
    std::string text(rest.begin(), rest.end());
    Open(Zip({{"bundle.json", text}, {"a", text}}));
  } else if (!rest.empty()) {
    static const char* kTags[] = {"text", "csv", "uitemplate", "manifest", "unknown"};
    const char* tag = kTags[rest[0] % 5];
    Gs::AssetBundleWriter writer("f/f.ab");
    std::string payload(rest.begin() + 1, rest.end());
    if (writer.AddAsset(Gs::AssetBundleWriter::MakeAsset("asset", tag, "asset.json", payload))) {
      if (auto bytes = writer.Finish()) Open(*bytes);
    }
  }
  return 0;
}
