/*
 * Reads whole files into memory and replaces whole files by way of a temporary neighbour. The two
 * readers share one template and differ only in the container it fills. Both writers end in the
 * text overload, which writes, closes, checks and then renames.
 */
#include "clientcore/platform/files.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "clientcore/platform/errors.h"

namespace Platform::Files {
namespace {

template <class Container>
std::optional<Container> Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty container, which a caller can tell from the nullopt of a file
  // that did not open.
  Container data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return data;
}

}  // namespace

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  return Read<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path) {
  return Read<std::vector<std::uint8_t>>(path);
}

void WriteAtomically(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path temporary = path;
  temporary += ".partial";
  std::error_code ignored;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered bytes, so a failure at that point shows in the check below,
    // before the rename can replace the old file.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, ignored);
      throw IOException("cannot write " + temporary.string());
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, ignored);
    throw IOException("cannot move " + temporary.string() + " into place: " + error.message());
  }
}

void WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  WriteAtomically(path,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace Platform::Files
