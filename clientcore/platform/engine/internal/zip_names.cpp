/*
 * Locates the central directory of a zip archive held in memory and walks its headers, looking for
 * a NUL byte in any raw entry name. CheckRawEntryNames drives the work: ReadDirectory uses
 * FindEndRecord to find the end record near the end of the bytes, switches to the zip64 records
 * when the classic fields are saturated, and yields an entry count and offset. Numbers are read
 * through Reader, so a truncated archive leads to an error text. The two name helpers stand apart
 * and look at one name only.
 */
#include "clientcore/platform/engine/internal/zip_names.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "clientcore/platform/relative_path.h"

namespace Engine::internal {

namespace {

constexpr std::uint32_t kEndOfCentralDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kZip64EndOfCentralDirectory = 0x06064b50;
constexpr std::uint32_t kCentralDirectoryHeader = 0x02014b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::size_t kHeaderSize = 46;

// Little-endian reads that answer none outside the buffer.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  std::optional<std::uint64_t> Read(std::uint64_t offset, int width) const {
    // The subtraction form avoids computing offset + width, which could wrap for a 64-bit offset
    // taken from the archive.
    if (offset > bytes_.size() || bytes_.size() - offset < static_cast<std::uint64_t>(width))
      return std::nullopt;
    std::uint64_t value = 0;
    // Starts at the highest byte, so the bytes 50 4B 05 06 become 0x06054b50.
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes_[offset + i];
    return value;
  }
  bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && bytes_.size() - offset >= length;
  }
  std::size_t Size() const { return bytes_.size(); }
  // Does no range check; the caller must have asked Has about the bytes it will touch.
  const std::uint8_t* At(std::uint64_t offset) const { return bytes_.data() + offset; }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t offset = 0;
};

std::optional<std::size_t> FindEndRecord(const Reader& in) {
  if (in.Size() < kEndRecordSize) return std::nullopt;
  std::size_t last = in.Size() - kEndRecordSize;
  // A comment of at most 65535 bytes may follow the 22-byte record, which limits how far back its
  // start can lie. For an archive of 100 bytes, last is 78 and first is 0.
  std::size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  // Decrementing inside the condition visits last down to first inclusive without wrapping when
  // first is 0. The match nearest the end wins.
  for (std::size_t at = last + 1; at-- > first;) {
    if (in.Read(at, 4) == kEndOfCentralDirectory) return at;
  }
  return std::nullopt;
}

std::optional<Directory> ReadDirectory(const Reader& in) {
  std::optional<std::size_t> end = FindEndRecord(in);
  if (!end) return std::nullopt;
  // Both reads can be dereferenced because FindEndRecord only returns positions with 22 bytes
  // behind them.
  Directory directory{*in.Read(*end + 10, 2), *in.Read(*end + 16, 4)};
  bool zip64 = directory.entries == 0xFFFF || directory.offset == 0xFFFFFFFF;
  if (!zip64) return directory;
  // The zip64 locator takes the 20 bytes directly before the end record; testing *end first keeps
  // the subtraction from wrapping.
  if (*end < 20 || in.Read(*end - 20, 4) != kZip64Locator) return std::nullopt;
  std::optional<std::uint64_t> record = in.Read(*end - 20 + 8, 8);
  if (!record || in.Read(*record, 4) != kZip64EndOfCentralDirectory) return std::nullopt;
  std::optional<std::uint64_t> entries = in.Read(*record + 32, 8);
  std::optional<std::uint64_t> offset = in.Read(*record + 48, 8);
  if (!entries || !offset) return std::nullopt;
  return Directory{*entries, *offset};
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
  return !name.empty() && Platform::IsContainedRelativePath(name);
}

std::string_view AssetStem(std::string_view name) {
  std::size_t slash = name.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::size_t dot = file.find_last_of('.');
  // A leading dot is part of the stem: ".hidden" stays whole, while "a.tar.gz" gives "a.tar".
  return dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot);
}

std::string CheckRawEntryNames(const std::vector<std::uint8_t>& bytes) {
  Reader in(bytes);
  std::optional<Directory> directory = ReadDirectory(in);
  if (!directory) return "the central directory of the archive cannot be read.";
  std::uint64_t at = directory->offset;
  for (std::uint64_t i = 0; i < directory->entries; ++i) {
    if (in.Read(at, 4) != kCentralDirectoryHeader || !in.Has(at, kHeaderSize)) {
      return "the central directory of the archive is damaged.";
    }
    std::uint64_t nameLength = *in.Read(at + 28, 2);
    std::uint64_t extraLength = *in.Read(at + 30, 2);
    std::uint64_t commentLength = *in.Read(at + 32, 2);
    if (!in.Has(at + kHeaderSize, nameLength))
      return "the central directory of the archive is damaged.";
    const std::uint8_t* name = in.At(at + kHeaderSize);
    if (std::find(name, name + nameLength, 0) != name + nameLength) {
      return "entry " + std::to_string(i) + " has a NUL in its name.";
    }
    // The three variable parts follow the fixed header, so a 10-byte name with no extra data or
    // comment advances by 56.
    at += kHeaderSize + nameLength + extraLength + commentLength;
  }
  return "";
}

}  // namespace Engine::internal
