/*
 * Computes MD5 through OpenSSL's EVP interface and CRC-32 through the platform helper, for bytes
 * in memory or for a whole file. DigestFile feeds the same pieces to both, so the file is read
 * once, and failures are thrown as std::runtime_error.
 */
#include "app/digest.h"

#include "clientcore/platform/crc32.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "clientcore/platform/crc32.h"

namespace App {
namespace {

// Writes two digits per byte, high half first: 0xAF gives "af", and a 16-byte MD5 gives 32
// characters.
std::string Hex(const unsigned char* digest, unsigned int length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

// Lets unique_ptr release the context on every way out, including the throws.
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string Md5Hex(std::span<const std::uint8_t> data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 digest failed");
  return Hex(digest, length);
}

std::uint32_t Crc32(std::span<const std::uint8_t> data) { return Platform::Crc32(data); }

FileDigests DigestFile(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, FileClose> in(std::fopen(file.c_str(), "rb"));
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> md5(EVP_MD_CTX_new());
  if (!md5 || EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 digest failed");
  std::uint32_t crc = 0;
  FileDigests digests;
  std::vector<std::uint8_t> buffer(1 << 20);
  for (;;) {
    const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), in.get());
    // Zero means either the end of the file or a read error; ferror() after the loop tells them
    // apart. An empty file stops here at once, with size 0.
    if (read == 0) break;
    const std::span<const std::uint8_t> piece(buffer.data(), read);
    if (EVP_DigestUpdate(md5.get(), piece.data(), piece.size()) != 1)
      throw std::runtime_error("MD5 digest failed");
    // The running value goes back in, so the pieces chain into one CRC: 2.5 MiB arrives as 1 MiB,
    // 1 MiB and 0.5 MiB.
    crc = Platform::Crc32(piece, crc);
    digests.size += static_cast<std::int64_t>(read);
  }
  // Checked before the digest is finished, so a partly read file yields an error and not the
  // digests of its first part.
  if (std::ferror(in.get())) throw std::runtime_error("cannot read " + file.string());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(md5.get(), digest, &length) != 1)
    throw std::runtime_error("MD5 digest failed");
  digests.md5 = Hex(digest, length);
  digests.crc32 = crc;
  return digests;
}

}  // namespace App
