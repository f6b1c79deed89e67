#include "clientcore/platform/engine/asset_bundle_writer.h"

#include <zip.h>

#include <cerrno>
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

// A zip source that reads a file in pieces while the archive is written. It
// reports no file attributes, so the entry looks exactly like one made from
// bytes (libzip's own file source would carry the file's mode).
class FileSource {
 public:
  explicit FileSource(std::filesystem::path path) : path_(std::move(path)) {}

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    return static_cast<FileSource*>(state)->Handle(data, length, cmd);
  }

 private:
  zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        file_ = std::fopen(path_.c_str(), "rb");
        if (file_ == nullptr) return Error(ZIP_ER_OPEN);
        return 0;
      case ZIP_SOURCE_READ: {
        const std::size_t read = std::fread(data, 1, static_cast<std::size_t>(length), file_);
        if (read == 0 && std::ferror(file_)) return Error(ZIP_ER_READ);
        return static_cast<zip_int64_t>(read);
      }
      case ZIP_SOURCE_CLOSE:
        if (file_ != nullptr) std::fclose(file_);
        file_ = nullptr;
        return 0;
      case ZIP_SOURCE_STAT: {
        // The size up front lets libzip write the entry without a Zip64
        // record, exactly as it writes an entry made from bytes.
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path_, error);
        if (error) return Error(ZIP_ER_READ);
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        if (file_ != nullptr) std::fclose(file_);
        delete this;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      default:
        return Error(ZIP_ER_OPNOTSUPP);
    }
  }
  zip_int64_t Error(int code) {
    zip_error_set(&error_, code, errno);
    return -1;
  }

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  zip_error_t error_{};
};

zip_source_t* MakeFileSource(zip_t* archive, const std::filesystem::path& path) {
  auto* state = new FileSource(path);
  zip_source_t* source = zip_source_function(archive, &FileSource::Callback, state);
  if (source == nullptr) delete state;
  return source;
}

struct SourceFreer {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

}  // namespace

bool AssetBundleWriter::AddText(std::string name, std::string_view text) {
  return AddBytes(std::move(name), std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool AssetBundleWriter::Accept(const std::string& name) {
  if (!internal::IsSafeEntryName(name) || name.back() == '/' || names_.contains(name)) return false;
  names_.insert(name);
  return true;
}

bool AssetBundleWriter::AddBytes(std::string name, std::vector<std::uint8_t> bytes) {
  if (!Accept(name)) return false;
  entries_.push_back({std::move(name), std::move(bytes), {}});
  return true;
}

bool AssetBundleWriter::AddFile(std::string name, std::filesystem::path file) {
  if (!Accept(name)) return false;
  entries_.push_back({std::move(name), {}, std::move(file)});
  return true;
}

namespace {

// libzip writes nothing for an empty archive; an empty zip is its end record.
std::vector<std::uint8_t> EmptyArchive() {
  std::vector<std::uint8_t> empty(22, 0);
  empty[0] = 0x50, empty[1] = 0x4b, empty[2] = 0x05, empty[3] = 0x06;
  return empty;
}

}  // namespace

// Adds every entry to `archive` and closes it, which writes the archive out;
// on failure the archive is discarded and the error thrown.
void AssetBundleWriter::WriteEntries(zip_t* archive) const {
  for (const Entry& entry : entries_) {
    std::error_code ignored;
    if (!entry.file.empty() && !std::filesystem::is_regular_file(entry.file, ignored)) {
      zip_discard(archive);
      Fail("cannot add " + entry.name, ("no readable file " + entry.file.string()).c_str());
    }
    zip_source_t* data = entry.file.empty()
                             ? zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0)
                             : MakeFileSource(archive, entry.file);
    zip_int64_t index =
        data == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      if (data != nullptr) zip_source_free(data);
      std::string reason = zip_strerror(archive);
      zip_discard(archive);
      Fail("cannot add " + entry.name + (entry.file.empty() ? "" : " from " + entry.file.string()),
           reason.c_str());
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
}

std::vector<std::uint8_t> AssetBundleWriter::Finish() const {
  if (entries_.empty()) return EmptyArchive();
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFreer> target(
      zip_source_buffer_create(nullptr, 0, 0, &error));
  if (target == nullptr) Fail("no buffer", zip_error_strerror(&error));
  zip_source_keep(target.get());  // the archive's close would free it otherwise
  zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) Fail("cannot open", zip_error_strerror(&error));
  WriteEntries(archive);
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
  if (entries_.empty()) {
    Platform::Files::WriteAtomically(path, EmptyArchive());
    return;
  }
  // libzip writes the archive to a temporary file beside `path` at close and
  // renames it into place, so a reader never sees a part of it.
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    Fail("cannot create " + path.string(), reason.c_str());
  }
  WriteEntries(archive);
}

}  // namespace Engine
