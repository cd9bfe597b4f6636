// AesClass: the AES-128 routines of the legacy save file, and their key.
//
// The key is a setting (default: the key of the release that wrote the legacy
// files); its UTF-8 bytes must be 16 long. It is never logged or shown, and no
// error message carries it.
//
// Threading: any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace VoGameFrameworkHelper {

// A cipher failure: a wrong key size, input that is not whole blocks, bad
// padding or bad Base64.
class AesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AesClass {
 public:
  static std::string key();
  static void SetKey(const std::string& value);

  // AES-ECB decipher of whole 16-byte blocks with zero padding: the result is
  // as long as the input, padding included. Throws AesError otherwise.
  static std::vector<uint8_t> aesDecryptSP(const std::vector<uint8_t>& bytes);
  // The inverse: zero-pads to whole blocks, then enciphers.
  static std::vector<uint8_t> aesEncryptSP(const std::vector<uint8_t>& bytes);

  // UTF-8 text -> AES-ECB with PKCS#7 -> Base64 -> Base64 of that text.
  // No result for empty input.
  static std::optional<std::string> aesEncrypt(std::string_view encryptStr);
  // The reverse of aesEncrypt; no result for empty input, AesError for input
  // that is not such a text.
  static std::optional<std::string> aesDecrypt(std::string_view decryptStr);

  static std::string Base64Encode(const std::vector<uint8_t>& bytes);
  // Strict Base64 (white space between characters allowed); throws AesError.
  static std::vector<uint8_t> Base64Decode(std::string_view text);
};

}  // namespace VoGameFrameworkHelper
