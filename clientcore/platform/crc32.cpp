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
// matters because every downloaded byte is checked. Where the processor
// multiplies two lane pairs in one 256-bit instruction (VPCLMULQDQ), eight
// lanes fold over 128 bytes per step.
constexpr std::size_t kClmulMinimum = 64;
constexpr std::size_t kWideClmulMinimum = 256;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i constants,
                                                             __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// x^(128+32) and x^(128-32) modulo the polynomial: a fold over 16 bytes.
constexpr long long kFold1High = 0x0ccaa009e, kFold1Low = 0x1751997d0;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold1(__m128i lane, __m128i next) {
  return Fold(lane, _mm_set_epi64x(kFold1High, kFold1Low), next);
}

// Folds the 16-byte blocks left into `a`, then reduces it to the register.
// REQUIRES: size is a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) inline std::uint32_t FinishRegister(
    __m128i a, const std::uint8_t* data, std::size_t size) {
  const __m128i fold1 = _mm_set_epi64x(kFold1High, kFold1Low);
  const __m128i fold64 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  for (; size >= 16; data += 16, size -= 16) {
    a = Fold1(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
  }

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

// The CRC register (not inverted at either end) after `size` bytes.
// REQUIRES: size >= 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t ClmulCrc32Register(const std::uint8_t* data,
                                                                          std::size_t size,
                                                                          std::uint32_t state) {
  const auto load = [](const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const __m128i fold4 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);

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
  return FinishRegister(Fold1(Fold1(Fold1(a, b), c), d), data, size);
}

#define CLIENTCORE_WIDE_CLMUL_TARGET target("pclmul,sse4.1,avx2,vpclmulqdq")

__attribute__((CLIENTCORE_WIDE_CLMUL_TARGET)) inline __m256i WideFold(__m256i lanes,
                                                                      __m256i constants,
                                                                      __m256i next) {
  const __m256i low = _mm256_clmulepi64_epi128(lanes, constants, 0x00);
  const __m256i high = _mm256_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
}

__attribute__((CLIENTCORE_WIDE_CLMUL_TARGET)) inline __m256i WideLoad(const std::uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// As ClmulCrc32Register, eight lanes at a time. REQUIRES: size >= 128 and a
// multiple of 16.
__attribute__((CLIENTCORE_WIDE_CLMUL_TARGET)) std::uint32_t WideClmulCrc32Register(
    const std::uint8_t* data, std::size_t size, std::uint32_t state) {
  // x^(1024+32) and x^(1024-32) modulo the polynomial: a fold over 128 bytes.
  const __m256i fold8 = _mm256_set_epi64x(0x14a7fe880, 0x1e88ef372, 0x14a7fe880, 0x1e88ef372);

  __m256i a = _mm256_xor_si256(WideLoad(data),
                               _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(state))));
  __m256i b = WideLoad(data + 32);
  __m256i c = WideLoad(data + 64);
  __m256i d = WideLoad(data + 96);
  data += 128;
  size -= 128;
  for (; size >= 128; data += 128, size -= 128) {
    a = WideFold(a, fold8, WideLoad(data));
    b = WideFold(b, fold8, WideLoad(data + 32));
    c = WideFold(c, fold8, WideLoad(data + 64));
    d = WideFold(d, fold8, WideLoad(data + 96));
  }
  // The eight lanes, in the order of their bytes, into one.
  __m128i lane = _mm256_castsi256_si128(a);
  lane = Fold1(lane, _mm256_extracti128_si256(a, 1));
  for (const __m256i pair : {b, c, d}) {
    lane = Fold1(lane, _mm256_castsi256_si128(pair));
    lane = Fold1(lane, _mm256_extracti128_si256(pair, 1));
  }
  return FinishRegister(lane, data, size);
}

#undef CLIENTCORE_WIDE_CLMUL_TARGET

bool HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

bool HasWideClmul() {
  static const bool has =
      HasClmul() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
  return has;
}

#endif

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
#ifdef CLIENTCORE_CRC32_CLMUL
  if (size >= kClmulMinimum && HasClmul()) {
    const std::size_t folded = size & ~std::size_t{15};
    crc = size >= kWideClmulMinimum && HasWideClmul() ? ~WideClmulCrc32Register(bytes, folded, ~crc)
                                                      : ~ClmulCrc32Register(bytes, folded, ~crc);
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
