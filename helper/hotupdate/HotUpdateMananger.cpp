/*
 * Matches version table rows to the known modules, then checks and opens the module files.
 * CheckDllVersion marks an entry with LoadType 2 and clears IsDone; the fetching code must then
 * set Path and IsDone on that same entry, which it reaches through the returned reference.
 * LoadAssembly does nothing until every entry is done, and passes each marked one through Refusal
 * before opening any. Opened modules are held both by their entry and by
 * HotUpdateHelper::HotAssembly.
 */
#include "helper/hotupdate/HotUpdateMananger.h"

#include <openssl/evp.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "framework/core/VoGFHelper.h"

#if GAPSTRIDE_HOT_CODE_LOADING
#include <dlfcn.h>
#endif

namespace VoGameFrameworkHelper {

namespace fs = std::filesystem;

std::map<std::string, HotDllInfo>& HotUpdateMananger::CheckDllVersion(const VoGameFramework::CSV::CSVTable& hotUpdateTable) {
  for (auto& [key, info] : DllVersion) {
    for (const auto& row : hotUpdateTable) {
      if (row->ID() == "int" || row->ID() == "Version") continue;
      std::string name(row->GetValue("Name"));
      std::vector<std::string> pieces;
      // Splits on '_' and drops empty pieces, so "HotUpdateTest_2" gives "HotUpdateTest" and "2".
      // A key that itself contains '_' could never match, as its row would split into more than
      // two pieces.
      for (size_t start = 0; start <= name.size();) {
        size_t cut = name.find('_', start);
        if (cut == std::string::npos) cut = name.size();
        if (cut > start) pieces.push_back(name.substr(start, cut - start));
        start = cut + 1;
      }
      if (pieces.size() != 2) {
        Gs::Debug::LogError("CheckDllVersion Split " + name);
        break;
      }
      if (pieces[0] != key) continue;
      int version = 0;
      auto [end, ec] = std::from_chars(pieces[1].data(), pieces[1].data() + pieces[1].size(), version);
      if (ec != std::errc() || end != pieces[1].data() + pieces[1].size()) {
        Gs::Debug::LogError("CheckDllVersion IntTryParse " + name);
        break;
      }
      // The first row that qualifies wins, so row order matters when a module has several. With
      // version 1 present, "HotUpdateTest_2" marks the entry; a lower version leaves it alone and
      // the scan goes on.
      if (version >= info.Version) {
        info.DllName = name;
        info.LoadType = 2;
        info.IsDone = false;
        info.Sha256 = std::string(row->GetValue("Sha256"));
        break;
      }
    }
  }
  return DllVersion;
}

std::string HotUpdateMananger::Sha256OfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  std::vector<char> block(1 << 16);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read usually comes up short and fails the stream, yet its bytes still count, so
    // gcount decides what is hashed.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx, block.data(), static_cast<size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx, digest, &length);
  EVP_MD_CTX_free(ctx);
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, two digits per byte: 0xAB becomes "ab", and the 32-byte digest becomes 64
    // characters.
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

std::string HotUpdateMananger::Refusal(const HotDllInfo& info) {
  std::error_code ec;
  fs::path data = fs::weakly_canonical(Gs::Application::persistentDataPath(), ec);
  fs::path file = fs::weakly_canonical(info.Path, ec);
  // The second call overwrites ec, so a failure to resolve the data folder shows only as an empty
  // path.
  if (info.Path.empty() || ec || data.empty()) return "no file";
  // Compares whole path components after links and ".." are resolved, so "/data2/x" does not pass
  // as being inside "/data".
  auto [d, f] = std::mismatch(data.begin(), data.end(), file.begin(), file.end());
  if (d != data.end()) return "the file " + file.string() + " is outside the data folder";
  if (!fs::is_regular_file(file, ec)) return "the file " + file.string() + " is missing";
  // An unreadable file hashes to empty text; the length check keeps an empty table value from
  // matching it.
  if (info.Sha256.size() != 64) return "the version table gives no SHA-256";
  if (Sha256OfFile(file.string()) != info.Sha256) return "the SHA-256 of " + file.string() + " does not match";
  return {};
}

void HotUpdateMananger::LoadAssembly() {
  for (const auto& [key, info] : DllVersion) {
    if (!info.IsDone) return;
  }
  std::vector<std::pair<std::string, HotDllInfo*>> marked;
  for (auto& [key, info] : DllVersion) {
    if (info.LoadType == 2) marked.emplace_back(key, &info);
  }
  if (marked.empty()) return;
  if constexpr (!kHotCodeLoading) {
    VoGameFramework::Core::VoGFHelper::DebugLog(TAG, "code modules are not loaded on this platform");
    return;
  }
  for (const auto& [key, info] : marked) {
    if (std::string why = Refusal(*info); !why.empty()) {
      Gs::Debug::LogError(std::string(TAG) + ": refused to load " + key + ": " + why + "; nothing loaded");
      return;
    }
  }
#if GAPSTRIDE_HOT_CODE_LOADING
  for (const auto& [key, info] : marked) {
    std::string file = fs::weakly_canonical(info->Path).string();
    // RTLD_NOW makes unresolved functions fail here instead of at a later call, and RTLD_LOCAL
    // keeps the module's symbols out of later libraries' lookups.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      Gs::Debug::LogError(std::string(TAG) + ": cannot load " + key + ": " + (error ? error : "unknown error"));
      // Unlike a refusal above, a failed open skips just this module; those already opened stay
      // loaded.
      continue;
    }
    auto nameOf = reinterpret_cast<const char* (*)()>(dlsym(handle, HotUpdateHelper::NameSymbol));
    std::string name = nameOf ? nameOf() : key;
    auto module = std::make_shared<HotModule>(handle, name + " (" + file + ")");
    info->HotUpdateAssembly = module;
    HotUpdateHelper::HotAssembly[name] = module;
    VoGameFramework::Core::VoGFHelper::DebugLog(TAG, module->FullName());
  }
#endif
}

}  // namespace VoGameFrameworkHelper
