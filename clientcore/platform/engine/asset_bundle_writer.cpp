#include "clientcore/platform/engine/asset_bundle_writer.h"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "clientcore/platform/engine/internal/zip_names.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/files.h"

namespace Engine {

namespace {

// 1980-01-01 00:00 local: the earliest time a zip entry can hold.
constexpr time_t kFixedModificationTime = 315532800;

[[noreturn]] void Fail(const std::string& what, const char* reason) {
  throw Platform::IOException("Cannot write the asset bundle: " + what + " (" + reason + ")");
}

struct SourceFreer {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

}  // namespace

bool AssetBundleWriter::AddText(std::string name, std::string_view text) {
  return AddBytes(std::move(name), std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool AssetBundleWriter::AddBytes(std::string name, std::vector<std::uint8_t> bytes) {
  if (!internal::IsSafeEntryName(name) || name.back() == '/' || names_.contains(name)) return false;
  names_.insert(name);
  entries_.push_back({std::move(name), std::move(bytes)});
  return true;
}

std::vector<std::uint8_t> AssetBundleWriter::Finish() const {
  if (entries_.empty()) {
    // libzip writes nothing for an empty archive; an empty zip is its end record.
    std::vector<std::uint8_t> empty(22, 0);
    empty[0] = 0x50, empty[1] = 0x4b, empty[2] = 0x05, empty[3] = 0x06;
    return empty;
  }
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFreer> target(
      zip_source_buffer_create(nullptr, 0, 0, &error));
  if (target == nullptr) Fail("no buffer", zip_error_strerror(&error));
  zip_source_keep(target.get());  // the archive's close would free it otherwise
  zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) Fail("cannot open", zip_error_strerror(&error));
  for (const Entry& entry : entries_) {
    zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    zip_int64_t index =
        data == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      if (data != nullptr) zip_source_free(data);
      std::string reason = zip_strerror(archive);
      zip_discard(archive);
      Fail("cannot add " + entry.name, reason.c_str());
    }
    zip_int32_t method = compression_ == BundleCompression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedModificationTime, 0);
  }
  if (zip_close(archive) != 0) {
    std::string reason = zip_strerror(archive);
    zip_discard(archive);
    Fail("cannot finish", reason.c_str());
  }
  zip_source_t* source = target.get();
  if (zip_source_open(source) != 0)
    Fail("cannot reopen", zip_error_strerror(zip_source_error(source)));
  zip_source_seek(source, 0, SEEK_END);
  zip_int64_t size = zip_source_tell(source);
  zip_source_seek(source, 0, SEEK_SET);
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  zip_int64_t read = bytes.empty() ? 0 : zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (read != static_cast<zip_int64_t>(bytes.size())) Fail("cannot read back", "short read");
  return bytes;
}

void AssetBundleWriter::WriteToFile(const std::filesystem::path& path) const {
  Platform::Files::WriteAtomically(path, Finish());
}

}  // namespace Engine
