#include "clientcore/platform/engine/download_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "clientcore/platform/errors.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Entry file: a fixed header, the url bytes, then the payload. Integers are
// little-endian.
//   0  magic "CCDC"          16 payload length (u64)
//   4  format (u32) = 1      24 payload CRC-32 (u32)
//   8  version (u32)         28 CRC-32 of bytes 0..27 and the url bytes (u32)
//  12  url length (u32)
constexpr std::array<std::uint8_t, 4> kMagic = {'C', 'C', 'D', 'C'};
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kHeaderSize = 32;
constexpr std::uint32_t kMaxUrlLength = 1 << 16;
constexpr std::string_view kTempSuffix = ".part";
constexpr std::string_view kEntrySuffix = ".entry";

using Header = std::array<std::uint8_t, kHeaderSize>;

[[noreturn]] void ThrowIo(std::string_view what, const fs::path& path, int error) {
  throw Platform::IOException(
      fmt::format("{} {}: {}", what, path.string(), std::generic_category().message(error)));
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  return static_cast<std::uint32_t>(
      crc32_z(crc, static_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put64(std::uint8_t* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t Get32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}
std::uint64_t Get64(const std::uint8_t* at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

std::uint32_t HeaderCrc(const Header& header, std::string_view url) {
  return Crc32(Crc32(0, header.data(), 28), url.data(), url.size());
}

Header MakeHeader(std::string_view url, std::uint32_t version, std::uint64_t payloadSize,
                  std::uint32_t payloadCrc) {
  Header header{};
  std::memcpy(header.data(), kMagic.data(), kMagic.size());
  Put32(&header[4], kFormat);
  Put32(&header[8], version);
  Put32(&header[12], static_cast<std::uint32_t>(url.size()));
  Put64(&header[16], payloadSize);
  Put32(&header[24], payloadCrc);
  Put32(&header[28], HeaderCrc(header, url));
  return header;
}

// 64-bit FNV-1a with a final avalanche (the splitmix64 finaliser), as 16 hex
// digits: a stable, well-spread folder name for a url.
std::string UrlHash(std::string_view url) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : url) hash = (hash ^ c) * 0x100000001b3ULL;
  hash ^= hash >> 30;
  hash *= 0xbf58476d1ce4e5b9ULL;
  hash ^= hash >> 27;
  hash *= 0x94d049bb133111ebULL;
  hash ^= hash >> 31;
  return fmt::format("{:016x}", hash);
}

// "<url hash>-<version>.entry": all versions of a url share the prefix.
std::string EntryFileName(std::string_view urlHash, std::uint32_t version) {
  return fmt::format("{}-{:08x}{}", urlHash, version, kEntrySuffix);
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Reads exactly `size` bytes at `offset`; false on a short read or an error.
bool ReadAt(int fd, void* into, std::size_t size, off_t offset) {
  auto* at = static_cast<std::uint8_t*>(into);
  while (size > 0) {
    ssize_t n = ::pread(fd, at, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

void WriteAll(int fd, const void* data, std::size_t size, const fs::path& path) {
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIo("cannot write", path, errno);
    at += n;
    size -= static_cast<std::size_t>(n);
  }
}

void WriteAllAt(int fd, const void* data, std::size_t size, off_t offset, const fs::path& path) {
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::pwrite(fd, at, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIo("cannot write", path, errno);
    at += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

void SyncFolder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) ThrowIo("cannot open folder", folder, errno);
  if (::fsync(fd.get()) != 0) ThrowIo("cannot sync folder", folder, errno);
}

enum class ReadOutcome { kMissing, kDamaged, kWhole };

// Reads and checks the entry file at `path` into `entry`.
ReadOutcome ReadEntryFile(const fs::path& path, std::string_view url, std::uint32_t version,
                          DownloadCache::Entry& entry) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return errno == ENOENT ? ReadOutcome::kMissing : ReadOutcome::kDamaged;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return ReadOutcome::kDamaged;
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);

  Header header{};
  if (fileSize < kHeaderSize || !ReadAt(fd.get(), header.data(), kHeaderSize, 0)) {
    return ReadOutcome::kDamaged;
  }
  const std::uint32_t urlLength = Get32(&header[12]);
  const std::uint64_t payloadSize = Get64(&header[16]);
  if (std::memcmp(header.data(), kMagic.data(), kMagic.size()) != 0 ||
      Get32(&header[4]) != kFormat || Get32(&header[8]) != version || urlLength != url.size() ||
      payloadSize > fileSize || fileSize != kHeaderSize + urlLength + payloadSize) {
    return ReadOutcome::kDamaged;
  }
  std::string storedUrl(urlLength, '\0');
  if (!ReadAt(fd.get(), storedUrl.data(), urlLength, kHeaderSize) || storedUrl != url ||
      Get32(&header[28]) != HeaderCrc(header, storedUrl)) {
    return ReadOutcome::kDamaged;
  }
  entry.payload.resize(payloadSize);
  if (!ReadAt(fd.get(), entry.payload.data(), payloadSize,
              static_cast<off_t>(kHeaderSize + urlLength))) {
    return ReadOutcome::kDamaged;
  }
  entry.crc = Crc32(0, entry.payload.data(), entry.payload.size());
  return entry.crc == Get32(&header[24]) ? ReadOutcome::kWhole : ReadOutcome::kDamaged;
}

// The url recorded in an entry file's header, or none when it is unreadable.
std::optional<std::string> StoredUrl(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  Header header{};
  if (!fd.valid() || !ReadAt(fd.get(), header.data(), kHeaderSize, 0)) return std::nullopt;
  const std::uint32_t urlLength = Get32(&header[12]);
  if (urlLength > kMaxUrlLength) return std::nullopt;
  std::string url(urlLength, '\0');
  if (!ReadAt(fd.get(), url.data(), urlLength, kHeaderSize)) return std::nullopt;
  return url;
}

}  // namespace

// ---- Writer ----

DownloadCache::Writer::Writer(int fd, fs::path tempPath, fs::path entryPath, std::string url,
                              std::uint32_t version)
    : fd_(fd),
      tempPath_(std::move(tempPath)),
      entryPath_(std::move(entryPath)),
      url_(std::move(url)),
      version_(version) {}

DownloadCache::Writer::Writer(Writer&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      tempPath_(std::exchange(other.tempPath_, {})),
      entryPath_(std::move(other.entryPath_)),
      url_(std::move(other.url_)),
      version_(other.version_),
      size_(other.size_),
      crc_(other.crc_) {}

DownloadCache::Writer& DownloadCache::Writer::operator=(Writer&& other) noexcept {
  if (this != &other) {
    Abort();
    fd_ = std::exchange(other.fd_, -1);
    tempPath_ = std::exchange(other.tempPath_, {});
    entryPath_ = std::move(other.entryPath_);
    url_ = std::move(other.url_);
    version_ = other.version_;
    size_ = other.size_;
    crc_ = other.crc_;
  }
  return *this;
}

DownloadCache::Writer::~Writer() { Abort(); }

void DownloadCache::Writer::Append(std::span<const std::uint8_t> bytes) {
  WriteAll(fd_, bytes.data(), bytes.size(), tempPath_);
  size_ += bytes.size();
  crc_ = Crc32(crc_, bytes.data(), bytes.size());
}

void DownloadCache::Writer::Commit() {
  try {
    const Header header = MakeHeader(url_, version_, size_, crc_);
    WriteAllAt(fd_, header.data(), header.size(), 0, tempPath_);
    if (::fsync(fd_) != 0) ThrowIo("cannot sync", tempPath_, errno);
    if (::rename(tempPath_.c_str(), entryPath_.c_str()) != 0) {
      ThrowIo("cannot move into place", tempPath_, errno);
    }
    tempPath_.clear();
    SyncFolder(entryPath_.parent_path());
  } catch (...) {
    Abort();
    throw;
  }
  ::close(std::exchange(fd_, -1));
}

void DownloadCache::Writer::Abort() noexcept {
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

// ---- DownloadCache ----

std::unique_ptr<DownloadCache> DownloadCache::Open(fs::path folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) ThrowIo("cannot create folder", folder, error.value());
  std::unique_ptr<DownloadCache> cache(new DownloadCache(std::move(folder)));
  cache->RemoveStrayTemporaryFiles();
  return cache;
}

void DownloadCache::RemoveStrayTemporaryFiles() const {
  std::error_code error;
  for (const auto& item : fs::directory_iterator(folder_, error)) {
    const fs::path& path = item.path();
    if (path.extension() != kTempSuffix) continue;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    // A writer holds its lock for the file's whole life: a free lock means the
    // writer is gone.
    if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  }
  if (error) ThrowIo("cannot list folder", folder_, error.value());
}

fs::path DownloadCache::EntryPath(std::string_view url, std::uint32_t version) const {
  return folder_ / EntryFileName(UrlHash(url), version);
}

std::optional<DownloadCache::Entry> DownloadCache::Read(std::string_view url,
                                                        std::uint32_t version) const {
  const fs::path path = EntryPath(url, version);
  Entry entry;
  switch (ReadEntryFile(path, url, version, entry)) {
    case ReadOutcome::kWhole:
      return entry;
    case ReadOutcome::kDamaged:
      ::unlink(path.c_str());
      return std::nullopt;
    case ReadOutcome::kMissing:
      break;
  }
  return std::nullopt;
}

CacheStatus DownloadCache::Query(std::string_view url, std::uint32_t version,
                                 std::optional<std::uint32_t>) const {
  Entry entry;
  if (ReadEntryFile(EntryPath(url, version), url, version, entry) != ReadOutcome::kWhole) return {};
  return {CacheStatus::State::kComplete, entry.payload.size()};
}

bool DownloadCache::Evict(std::string_view url, std::uint32_t version) const {
  const fs::path path = EntryPath(url, version);
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  ThrowIo("cannot remove", path, errno);
}

std::size_t DownloadCache::ClearOtherVersions(std::string_view url,
                                              std::uint32_t keepVersion) const {
  const std::string prefix = UrlHash(url) + "-";
  const std::string keep = EntryFileName(UrlHash(url), keepVersion);
  std::size_t removed = 0;
  std::error_code error;
  for (const auto& item : fs::directory_iterator(folder_, error)) {
    const fs::path& path = item.path();
    const std::string name = path.filename().string();
    if (!name.starts_with(prefix) || name == keep || path.extension() != kEntrySuffix) continue;
    // Names come from a hash: only remove what really is an entry of this url.
    if (StoredUrl(path) != url) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  if (error) ThrowIo("cannot list folder", folder_, error.value());
  return removed;
}

DownloadCache::Writer DownloadCache::BeginWrite(std::string_view url, std::uint32_t version) const {
  if (url.size() > kMaxUrlLength) {
    throw Platform::ArgumentException(fmt::format("url longer than {} bytes", kMaxUrlLength));
  }
  static std::atomic<std::uint64_t> counter{0};
  for (;;) {
    fs::path tempPath =
        folder_ / fmt::format("{}-{}{}", ::getpid(), counter.fetch_add(1), kTempSuffix);
    int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;  // a stray of an earlier process with our pid
    if (fd < 0) ThrowIo("cannot create", tempPath, errno);
    Writer writer(fd, std::move(tempPath), EntryPath(url, version), std::string(url), version);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) ThrowIo("cannot lock", writer.tempPath_, errno);
    // Room for the header, written on commit, then the key.
    const Header placeholder{};
    WriteAll(fd, placeholder.data(), placeholder.size(), writer.tempPath_);
    WriteAll(fd, url.data(), url.size(), writer.tempPath_);
    return writer;
  }
}

}  // namespace Engine
