#include "clientcore/platform/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CLIENTCORE_CRC32_CLMUL 1
#endif

namespace Platform {
namespace {

std::uint32_t TableCrc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  // crc32_z takes a size_t length, so buffers over 4 GiB need no chunking.
  return static_cast<std::uint32_t>(crc32_z(crc, data, static_cast<z_size_t>(size)));
}

#ifdef CLIENTCORE_CRC32_CLMUL

// Carry-less multiplication folding (the method of Intel's "Fast CRC
// Computation for Generic Polynomials Using PCLMULQDQ"): four 128-bit lanes
// are folded forward over 64 bytes per step, then into one lane, which is
// reduced to 32 bits (Barrett). Constants are powers of x modulo the
// bit-reflected CRC-32 polynomial. Several times faster than a table, which
// matters because every downloaded byte is checked.
constexpr std::size_t kClmulMinimum = 64;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i constants,
                                                             __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// The CRC register (not inverted at either end) after `size` bytes.
// REQUIRES: size >= 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t ClmulCrc32Register(const std::uint8_t* data,
                                                                          std::size_t size,
                                                                          std::uint32_t state) {
  const auto load = [](const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const __m128i fold4 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i fold1 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i fold64 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);

  __m128i a = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(state)));
  __m128i b = load(data + 16);
  __m128i c = load(data + 32);
  __m128i d = load(data + 48);
  data += 64;
  size -= 64;
  for (; size >= 64; data += 64, size -= 64) {
    a = Fold(a, fold4, load(data));
    b = Fold(b, fold4, load(data + 16));
    c = Fold(c, fold4, load(data + 32));
    d = Fold(d, fold4, load(data + 48));
  }
  a = Fold(a, fold1, b);
  a = Fold(a, fold1, c);
  a = Fold(a, fold1, d);
  for (; size >= 16; data += 16, size -= 16) a = Fold(a, fold1, load(data));

  // 128 bits to 64: the low half times x^64's residue, added to the high half.
  __m128i x = _mm_xor_si128(_mm_srli_si128(a, 8), _mm_clmulepi64_si128(a, fold1, 0x10));
  // 64 bits to 32 plus a carry word.
  x = _mm_xor_si128(_mm_srli_si128(x, 4),
                    _mm_clmulepi64_si128(_mm_and_si128(x, low32), fold64, 0x00));
  // Barrett reduction to the final 32 bits.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

bool HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

#endif

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
#ifdef CLIENTCORE_CRC32_CLMUL
  if (size >= kClmulMinimum && HasClmul()) {
    const std::size_t folded = size & ~std::size_t{15};
    crc = ~ClmulCrc32Register(bytes, folded, ~crc);
    bytes += folded;
    size -= folded;
  }
#endif
  return TableCrc32(bytes, size, crc);
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  return Crc32(bytes.data(), bytes.size(), crc);
}

std::uint32_t Crc32(std::string_view text, std::uint32_t crc) {
  return Crc32(text.data(), text.size(), crc);
}

}  // namespace Platform
