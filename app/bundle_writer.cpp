/*
 * Turns in-memory entries into a zip archive, and loads a folder's files into such entries.
 * WriteBundle opens a temporary archive, adds the entries in order, closes it and renames it over
 * the target. libzip only records the sources while entries are added and reads them in zip_close,
 * so most write errors surface there.
 */
#include "app/bundle_writer.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace App {
namespace {

// 2020-01-01T00:00:00Z: any fixed time keeps archives reproducible.
constexpr time_t kFixedModificationTime = 1577836800;

std::runtime_error ZipError(const std::filesystem::path& target, const std::string& what) {
  return std::runtime_error("cannot write bundle " + target.string() + ": " + what);
}

// Binary mode and raw buffer iterators keep every byte, whitespace and line ends included.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void AddEntry(zip_t* archive, const std::filesystem::path& target, const BundleEntry& entry) {
  // The final 0 tells libzip not to free the buffer, which still belongs to the entry.
  zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
  if (!source) throw ZipError(target, zip_strerror(archive));
  zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // zip_file_add takes over the source only when it succeeds; after a failure it must be freed
    // here.
    zip_source_free(source);
    throw ZipError(target, entry.name + ": " + zip_strerror(archive));
  }
  zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedModificationTime, 0);
}

// A failed zip_open leaves no archive to ask, so the text comes from the code. It is copied before
// zip_error_fini releases the error.
std::string OpenErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

void WriteBundle(const std::filesystem::path& target, const std::vector<BundleEntry>& entries) {
  std::filesystem::path temporary = target;
  // Appends to the whole name, so x.zip becomes x.zip.partial in the same folder, where a rename
  // needs no copying.
  temporary += ".partial";
  std::filesystem::remove(temporary);
  int code = 0;
  zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) throw ZipError(target, OpenErrorText(code));
  try {
    for (const auto& entry : entries) AddEntry(archive, target, entry);
  } catch (...) {
    zip_discard(archive);
    throw;
  }
  // The buffers of `entries` stay alive until zip_close has written them.
  if (zip_close(archive) != 0) {
    // Copied first, because the text belongs to the archive that zip_discard frees. A failed
    // zip_close leaves the archive open.
    std::string message = zip_strerror(archive);
    zip_discard(archive);
    std::filesystem::remove(temporary);
    throw ZipError(target, message);
  }
  std::filesystem::rename(temporary, target);
}

std::vector<BundleEntry> CollectFolderEntries(const std::filesystem::path& folder) {
  std::vector<BundleEntry> entries;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    entries.push_back(
        {item.path().lexically_relative(folder).generic_string(), ReadFile(item.path())});
  }
  // Directory iteration has no fixed order, and the archive keeps the order of the entries.
  std::sort(entries.begin(), entries.end(),
            [](const BundleEntry& a, const BundleEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace App
