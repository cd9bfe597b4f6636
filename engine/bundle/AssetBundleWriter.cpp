/*
 * Collects assets, refusing clashes as they are added, then builds the JSON index and the zip
 * archive in memory and returns the bytes. The index uses the entry name, format number and keys
 * that AssetBundle reads. Finish changes nothing in the writer, so it can be called again, also
 * after more assets were added.
 */
#include "engine/bundle/AssetBundleWriter.h"

#include <zip.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/bundle/AssetBundle.h"

namespace Gs {

namespace {

using Json = nlohmann::json;

// 2020-01-01 00:00:00 UTC: every entry gets it, so equal input gives equal archives.
constexpr time_t kFixedTime = 1577836800;

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// These formats are already compressed, so deflating them again would cost time for little gain.
// The match is case-sensitive: "a.PNG" is deflated.
bool IsStoredAsIs(std::string_view file) {
  for (std::string_view ext : {".png", ".ogg", ".mp3", ".ttf", ".otf", ".jpg"}) {
    if (file.ends_with(ext)) return true;
  }
  return false;
}

// libzip does not copy the bytes and reads them only in zip_close, so the vector must stay alive
// and unchanged until then.
bool AddEntry(zip_t* zip, const std::string& name, const std::vector<uint8_t>& bytes, std::string* error) {
  zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
  if (!src) return Fail(error, std::string("zip: ") + zip_strerror(zip));
  zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // The archive takes over the source only when the add succeeds; on failure it is still ours to
    // free. The error return further down must therefore not free it.
    zip_source_free(src);
    return Fail(error, "zip: cannot add \"" + name + "\": " + zip_strerror(zip));
  }
  auto i = static_cast<zip_uint64_t>(index);
  zip_int32_t method = IsStoredAsIs(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(zip, i, method, 9) < 0 || zip_file_set_mtime(zip, i, kFixedTime, 0) < 0) {
    return Fail(error, std::string("zip: ") + zip_strerror(zip));
  }
  return true;
}

}  // namespace

AssetBundleWriter::AssetBundleWriter(std::string name) : bundleName(std::move(name)) {}

AssetData AssetBundleWriter::MakeAsset(std::string name, std::string type, std::string file, std::string_view bytes) {
  AssetData data;
  data.name = std::move(name);
  data.type = std::move(type);
  data.file = std::move(file);
  data.bytes.assign(bytes.begin(), bytes.end());
  return data;
}

bool AssetBundleWriter::AddAsset(AssetData data, std::string* error) {
  if (data.name.empty() || data.type.empty()) return Fail(error, "an asset needs a name and a type");
  // Holds every file name in use across all assets, companions included, because they all become
  // entries of one archive.
  std::unordered_set<std::string> files;
  for (const AssetData& a : assets) {
    if (a.name == data.name && a.type == data.type) return Fail(error, "asset \"" + data.name + "\" added twice");
    files.insert(a.file);
    for (const AssetFile& f : a.files) files.insert(f.name);
  }
  auto checkFile = [&](const std::string& file) {
    // The insert also records the name, so a companion that repeats its own asset's main file is
    // caught as well. The index entry's name is reserved.
    if (file.empty() || file == AssetBundle::kIndexEntry || !files.insert(file).second) {
      return Fail(error, "bad or repeated file name \"" + file + "\" in asset \"" + data.name + "\"");
    }
    return true;
  };
  if (!checkFile(data.file)) return false;
  for (const AssetFile& f : data.files) {
    if (!checkFile(f.name)) return false;
  }
  // Stored only after every check has passed, so a refused asset leaves the writer as it was.
  assets.push_back(std::move(data));
  return true;
}

std::optional<std::vector<uint8_t>> AssetBundleWriter::Finish(std::string* error) const {
  Json index;
  index["format"] = AssetBundle::kFormat;
  index["name"] = bundleName;
  index["assets"] = Json::array();
  for (const AssetData& a : assets) {
    Json item{{"name", a.name}, {"type", a.type}, {"file", a.file}};
    if (!a.files.empty()) {
      item["files"] = Json::array();
      for (const AssetFile& f : a.files) item["files"].push_back(f.name);
    }
    index["assets"].push_back(std::move(item));
  }
  const std::string indexText = index.dump(1);
  // Declared at this level because the archive reads it as late as zip_close.
  const std::vector<uint8_t> indexBytes(indexText.begin(), indexText.end());

  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!out) {
    Fail(error, std::string("zip: ") + zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return std::nullopt;
  }
  zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
  if (!zip) {
    Fail(error, std::string("zip: ") + zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    // The failed open did not take the source, so it is freed here.
    zip_source_free(out);
    return std::nullopt;
  }
  zip_error_fini(&zerr);
  // The archive now owns one reference and this function another. Without the extra one, zip_close
  // would free the buffer holding the result. Every exit from here on must give up ours exactly
  // once.
  zip_source_keep(out);  // read back after zip_close

  bool ok = AddEntry(zip, std::string(AssetBundle::kIndexEntry), indexBytes, error);
  for (const AssetData& a : assets) {
    if (!ok) break;
    ok = AddEntry(zip, a.file, a.bytes, error);
    for (const AssetFile& f : a.files) {
      if (!ok) break;
      ok = AddEntry(zip, f.name, f.bytes, error);
    }
  }
  if (!ok) {
    zip_discard(zip);
    zip_source_free(out);
    return std::nullopt;
  }
  if (zip_close(zip) < 0) {
    Fail(error, std::string("zip: ") + zip_strerror(zip));
    // After a failed close the archive is still open and holds its reference, so it has to be
    // discarded too.
    zip_discard(zip);
    zip_source_free(out);
    return std::nullopt;
  }

  std::vector<uint8_t> bytes;
  if (zip_source_open(out) < 0) {
    Fail(error, "zip: cannot read the archive back");
    zip_source_free(out);
    return std::nullopt;
  }
  // Seeking to the end and asking for the position gives the archive's size.
  zip_source_seek(out, 0, SEEK_END);
  zip_int64_t size = zip_source_tell(out);
  zip_source_seek(out, 0, SEEK_SET);
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    zip_int64_t got = zip_source_read(out, bytes.data(), bytes.size());
    // A short read is treated like no data, so a cut-off archive ends in the error below instead
    // of being returned.
    if (got != size) bytes.clear();
  }
  zip_source_close(out);
  zip_source_free(out);
  if (bytes.empty()) {
    Fail(error, "zip: empty archive");
    return std::nullopt;
  }
  return bytes;
}

}  // namespace Gs
