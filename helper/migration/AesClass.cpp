/*
 * Enciphers and deciphers byte blocks and text with one process-wide key through OpenSSL's EVP
 * interface. The block pair works on raw data with zero padding, the text pair uses PKCS#7 and
 * wraps the cipher bytes in Base64 twice; both go through Run, which fetches the key itself at
 * each pass. The key sits behind a mutex and is handed out as a copy, so a new key counts from the
 * next pass on.
 */
#include "helper/migration/AesClass.h"

// A build without OpenSSL (the browser's) keeps the key and the checks but
// has no cipher: every call that needs one throws AesError saying so. No
// earlier release ever saved into a browser, so there is no legacy file there
// to take over.
#if GAPSTRIDE_HAS_OPENSSL
#include <openssl/evp.h>
#endif

#include <memory>
#include <mutex>

namespace VoGameFrameworkHelper {

namespace {

// Serves as block length and as key length, which are equal for AES-128; a longer key would need a
// constant of its own.
constexpr size_t kBlock = 16;

struct KeySetting {
  std::mutex mutex;
  std::string value = "pquvtrzaskelwiyf";
};

// Built at first use, so a call made during static initialisation elsewhere still finds it ready.
KeySetting& TheKey() {
  static KeySetting setting;
  return setting;
}

#if GAPSTRIDE_HAS_OPENSSL
struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

enum class Direction { Encipher, Decipher };

// One whole AES-128-ECB pass; `pkcs7` switches the standard padding on.
std::vector<uint8_t> Run(Direction direction, const uint8_t* data, size_t size, bool pkcs7) {
  // One copy serves the whole pass: the length checked is that of the bytes used, even if SetKey
  // runs on another thread meanwhile.
  std::string keyText = AesClass::key();
  if (keyText.size() != kBlock) throw AesError("The AES key must be 16 bytes long");
  // EVP counts in int and PKCS#7 may add a block, so the margin keeps the padded length within int
  // too.
  if (size > static_cast<size_t>(INT32_MAX) - kBlock) throw AesError("The data is too long to cipher");
  std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw AesError("No memory for the cipher");
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(keyText.data());
  int ok = direction == Direction::Encipher
               ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr)
               : EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr);
  if (ok != 1) throw AesError("The cipher could not start");
  // EVP pads by default. Left on for raw blocks, 16 bytes would encipher to 32, and deciphering
  // would look for padding that is not there.
  EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7 ? 1 : 0);
  // The spare block holds PKCS#7's addition: 16 bytes in give 32 out, and 20 give 32 as well. The
  // final resize cuts to what was written.
  std::vector<uint8_t> out(size + kBlock);
  int written = 0;
  int last = 0;
  int inLength = static_cast<int>(size);
  if (direction == Direction::Encipher) {
    ok = EVP_EncryptUpdate(ctx.get(), out.data(), &written, data, inLength);
    if (ok == 1) ok = EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last);
  } else {
    ok = EVP_DecryptUpdate(ctx.get(), out.data(), &written, data, inLength);
    if (ok == 1) ok = EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &last);
  }
  // A wrong key mostly shows here as bad padding when PKCS#7 is on; without padding it yields
  // garbage and no error.
  if (ok != 1) throw AesError(pkcs7 ? "Padding is invalid and cannot be removed" : "The data is not whole blocks");
  out.resize(static_cast<size_t>(written + last));
  return out;
}
#else
enum class Direction { Encipher, Decipher };

[[noreturn]] void NoCipher() { throw AesError("AES and Base64 are not part of this build (it has no OpenSSL)"); }

std::vector<uint8_t> Run(Direction, const uint8_t*, size_t, bool) { NoCipher(); }
#endif

bool IsBase64White(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string AesClass::key() {
  KeySetting& k = TheKey();
  std::lock_guard lock(k.mutex);
  return k.value;
}

void AesClass::SetKey(const std::string& value) {
  KeySetting& k = TheKey();
  std::lock_guard lock(k.mutex);
  k.value = value;
}

std::vector<uint8_t> AesClass::aesDecryptSP(const std::vector<uint8_t>& bytes) {
  if (bytes.size() % kBlock != 0) {
    throw AesError("The input data is not a complete block: " + std::to_string(bytes.size()) +
                   " bytes is not a whole number of 16-byte blocks");
  }
  // Zero bytes pass the block test above; returning here touches neither key nor cipher.
  if (bytes.empty()) return {};
  return Run(Direction::Decipher, bytes.data(), bytes.size(), false);
}

std::vector<uint8_t> AesClass::aesEncryptSP(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> padded = bytes;
  // Rounds up: 20 bytes become (20 + 15) / 16 * 16 = 32, while 32 stay 32. The true length is not
  // recorded, so the caller has to know it.
  padded.resize((bytes.size() + kBlock - 1) / kBlock * kBlock, 0);
  if (padded.empty()) return {};
  return Run(Direction::Encipher, padded.data(), padded.size(), false);
}

std::optional<std::string> AesClass::aesEncrypt(std::string_view encryptStr) {
  if (encryptStr.empty()) return std::nullopt;
  std::vector<uint8_t> cipher =
      Run(Direction::Encipher, reinterpret_cast<const uint8_t*>(encryptStr.data()), encryptStr.size(), true);
  std::string inner = Base64Encode(cipher);
  return Base64Encode(std::vector<uint8_t>(inner.begin(), inner.end()));
}

std::optional<std::string> AesClass::aesDecrypt(std::string_view decryptStr) {
  if (decryptStr.empty()) return std::nullopt;
  std::vector<uint8_t> innerBytes = Base64Decode(decryptStr);
  std::string inner(innerBytes.begin(), innerBytes.end());
  std::vector<uint8_t> cipher = Base64Decode(inner);
  // PKCS#7 yields at least one block even for short text, so an empty cipher cannot come from
  // aesEncrypt.
  if (cipher.empty() || cipher.size() % kBlock != 0) throw AesError("The input data is not a complete block");
  std::vector<uint8_t> plain = Run(Direction::Decipher, cipher.data(), cipher.size(), true);
  return std::string(plain.begin(), plain.end());
}

std::string AesClass::Base64Encode(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > static_cast<size_t>(INT32_MAX) / 4 * 3 - 3) throw AesError("The data is too long for Base64");
#if !GAPSTRIDE_HAS_OPENSSL
  NoCipher();
#else
  // Four characters for each started group of three, plus the NUL that EVP_EncodeBlock appends: 16
  // bytes need 24 + 1. The resize drops the NUL.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
#endif
}

std::vector<uint8_t> AesClass::Base64Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsBase64White(c)) compact += c;
  }
  if (compact.empty()) return {};
  if (compact.size() % 4 != 0 || compact.size() > static_cast<size_t>(INT32_MAX)) {
    throw AesError("The input is not a valid Base-64 string: its length is not a multiple of 4");
  }
  // Padding may only close the text: "x=" or "==" at the very end.
  size_t padding = 0;
  if (compact.back() == '=') padding = compact[compact.size() - 2] == '=' ? 2 : 1;
  // Without any '=' the search gives npos, which passes. "A=BC" has padding 0 and its '=' at 1,
  // below 4, so it is refused.
  if (compact.find('=') < compact.size() - padding) {
    throw AesError("The input is not a valid Base-64 string: misplaced padding");
  }
#if !GAPSTRIDE_HAS_OPENSSL
  NoCipher();
#else
  std::vector<uint8_t> out(compact.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                          static_cast<int>(compact.size()));
  if (n < 0) throw AesError("The input is not a valid Base-64 string: a character is not Base-64");
  // EVP_DecodeBlock counts padding as zero bytes: "QQ==" reports 3, and taking off 2 leaves the
  // one real byte.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
#endif
}

}  // namespace VoGameFrameworkHelper
