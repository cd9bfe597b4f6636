/*
 * Bytes stream into one libcrypto context owned by Impl: the constructor starts the digest, Update
 * feeds it, and Final closes it, after which FinalHex spells it out.
 */
#include "engine/crypto/Md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "engine/log/Log.h"

namespace Gs {

struct Md5::Impl {
  EVP_MD_CTX* context = nullptr;
  ~Impl() { EVP_MD_CTX_free(context); }
};

Md5::Md5() : impl(std::make_unique<Impl>()) {
  impl->context = EVP_MD_CTX_new();
  if (!impl->context || EVP_DigestInit_ex(impl->context, EVP_md5(), nullptr) != 1) {
    // The destructor does not run after this throw, but impl is already built and frees the
    // context.
    throw std::runtime_error("MD5 is not available");
  }
}

void ReleaseCryptoThreadState() { OPENSSL_thread_stop(); }

Md5::~Md5() {
  // The context goes first, so that freeing it cannot touch thread state already released.
  impl.reset();
  if (!Debug::IsMainThread()) ReleaseCryptoThreadState();
}

void Md5::Update(const void* data, size_t length) {
  if (length > 0) EVP_DigestUpdate(impl->context, data, length);
}

std::array<uint8_t, 16> Md5::Final() {
  std::array<uint8_t, 16> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(impl->context, digest.data(), &length);
  return digest;
}

std::string Md5::FinalHex() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(32);
  for (uint8_t byte : Final()) {
    // High half first: 0x3f becomes "3f".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::string Md5::HexOf(std::string_view bytes) {
  Md5 md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.FinalHex();
}

}  // namespace Gs
