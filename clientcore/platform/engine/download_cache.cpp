#include "clientcore/platform/engine/download_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "clientcore/platform/crc32.h"
#include "clientcore/platform/errors.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Every file: a fixed header, the url bytes, the validator bytes, then the
// payload. Integers are little-endian.
//   0  magic "CCDC" (entry) or "CCDP" (partial)   28  key CRC-32 (u32)
//   4  format (u32) = 2                            32  flags (u32): 1 = key CRC known
//   8  version (u32)                               36  validator length (u32)
//  12  url length (u32)                            40  reserved (u32) = 0
//  16  payload length (u64; 0 in a partial)        44  CRC-32 of bytes 0..43, the url
//  24  payload CRC-32 (u32; 0 in a partial)            and the validator (u32)
// A partial file's payload length is what follows its prefix.
constexpr std::array<std::uint8_t, 4> kEntryMagic = {'C', 'C', 'D', 'C'};
constexpr std::array<std::uint8_t, 4> kPartialMagic = {'C', 'C', 'D', 'P'};
constexpr std::uint32_t kFormat = 2;
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kHeaderCrcAt = 44;
constexpr std::uint32_t kMaxUrlLength = 1 << 16;
constexpr std::uint32_t kMaxValidatorLength = 1024;
constexpr std::uint32_t kKeyCrcKnown = 1;
constexpr std::string_view kTempSuffix = ".part";
constexpr std::string_view kPartialSuffix = ".partial";
constexpr std::string_view kEntrySuffix = ".entry";

using Header = std::array<std::uint8_t, kHeaderSize>;

[[noreturn]] void ThrowIo(std::string_view what, const fs::path& path, int error) {
  throw Platform::IOException(
      fmt::format("{} {}: {}", what, path.string(), std::generic_category().message(error)));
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

std::uint32_t HeaderCrc(const Header& header, std::string_view url, std::string_view validator) {
  return Platform::Crc32(validator,
                         Platform::Crc32(url, Platform::Crc32(header.data(), kHeaderCrcAt)));
}

struct HeaderFields {
  bool complete = false;
  std::uint32_t version = 0;
  std::optional<std::uint32_t> keyCrc;
  std::uint32_t urlLength = 0;
  std::uint32_t validatorLength = 0;
  std::uint64_t payloadSize = 0;
  std::uint32_t payloadCrc = 0;

  std::uint64_t PrefixSize() const { return kHeaderSize + urlLength + validatorLength; }
};

Header MakeHeader(const HeaderFields& fields, std::string_view url, std::string_view validator) {
  Header header{};
  const auto& magic = fields.complete ? kEntryMagic : kPartialMagic;
  std::memcpy(header.data(), magic.data(), magic.size());
  Put32(&header[4], kFormat);
  Put32(&header[8], fields.version);
  Put32(&header[12], static_cast<std::uint32_t>(url.size()));
  Put64(&header[16], fields.payloadSize);
  Put32(&header[24], fields.payloadCrc);
  Put32(&header[28], fields.keyCrc.value_or(0));
  Put32(&header[32], fields.keyCrc ? kKeyCrcKnown : 0);
  Put32(&header[36], static_cast<std::uint32_t>(validator.size()));
  Put32(&header[kHeaderCrcAt], HeaderCrc(header, url, validator));
  return header;
}

// The fields of a header whose magic, format and bounds are sound.
std::optional<HeaderFields> ParseHeader(const Header& header) {
  HeaderFields fields;
  if (std::memcmp(header.data(), kEntryMagic.data(), 4) == 0) {
    fields.complete = true;
  } else if (std::memcmp(header.data(), kPartialMagic.data(), 4) != 0) {
    return std::nullopt;
  }
  const std::uint32_t flags = Get32(&header[32]);
  if (Get32(&header[4]) != kFormat || (flags & ~kKeyCrcKnown) != 0 || Get32(&header[40]) != 0) {
    return std::nullopt;
  }
  fields.version = Get32(&header[8]);
  fields.urlLength = Get32(&header[12]);
  fields.payloadSize = Get64(&header[16]);
  fields.payloadCrc = Get32(&header[24]);
  if ((flags & kKeyCrcKnown) != 0) fields.keyCrc = Get32(&header[28]);
  fields.validatorLength = Get32(&header[36]);
  if (fields.urlLength > kMaxUrlLength || fields.validatorLength > kMaxValidatorLength) {
    return std::nullopt;
  }
  return fields;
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

// "<url hash>-<version>[-<crc>]<suffix>": all files of a url share the prefix.
std::string KeyFileName(std::string_view urlHash, std::uint32_t version,
                        std::optional<std::uint32_t> crc, std::string_view suffix) {
  return crc ? fmt::format("{}-{:08x}-{:08x}{}", urlHash, version, *crc, suffix)
             : fmt::format("{}-{:08x}{}", urlHash, version, suffix);
}

constexpr std::size_t kUrlHashLength = 16;

// The url hash a cache file name begins with; empty for other names.
std::string_view HashOfFileName(std::string_view name) {
  if (name.size() <= kUrlHashLength || name[kUrlHashLength] != '-') return {};
  return name.substr(0, kUrlHashLength);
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

// A file's header and key texts, read and checked against each other.
struct FilePrefix {
  HeaderFields fields;
  std::string url;
  std::string validator;
  std::uint64_t fileSize = 0;
};

std::optional<FilePrefix> ReadPrefix(int fd) {
  struct stat info {};
  Header header{};
  if (::fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < kHeaderSize ||
      !ReadAt(fd, header.data(), kHeaderSize, 0)) {
    return std::nullopt;
  }
  std::optional<HeaderFields> fields = ParseHeader(header);
  if (!fields) return std::nullopt;
  FilePrefix prefix{*fields, std::string(fields->urlLength, '\0'),
                    std::string(fields->validatorLength, '\0'),
                    static_cast<std::uint64_t>(info.st_size)};
  if (prefix.fileSize < fields->PrefixSize() ||
      !ReadAt(fd, prefix.url.data(), prefix.url.size(), kHeaderSize) ||
      !ReadAt(fd, prefix.validator.data(), prefix.validator.size(),
              static_cast<off_t>(kHeaderSize + fields->urlLength)) ||
      Get32(&header[kHeaderCrcAt]) != HeaderCrc(header, prefix.url, prefix.validator)) {
    return std::nullopt;
  }
  return prefix;
}

// A validator goes back to the server in an If-Range header: visible ASCII
// and blanks only, so that no stored text can add a header line.
bool IsSendableValidator(std::string_view validator) {
  return std::all_of(validator.begin(), validator.end(),
                     [](char c) { return c >= 0x20 && c < 0x7f; });
}

bool Matches(const FilePrefix& prefix, const DownloadCache::Key& key) {
  return prefix.fields.version == key.version && prefix.fields.keyCrc == key.crc &&
         prefix.url == key.url;
}

// A complete entry's prefix whose lengths agree with the file.
bool IsWholeEntry(const FilePrefix& prefix) {
  return prefix.fields.complete &&
         prefix.fileSize == prefix.fields.PrefixSize() + prefix.fields.payloadSize;
}

enum class ReadOutcome { kMissing, kDamaged, kWhole };

// Reads and checks the entry file at `path` into `entry`.
ReadOutcome ReadEntryFile(const fs::path& path, const DownloadCache::Key& key,
                          DownloadCache::Entry& entry) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return errno == ENOENT ? ReadOutcome::kMissing : ReadOutcome::kDamaged;
  std::optional<FilePrefix> prefix = ReadPrefix(fd.get());
  if (!prefix || !IsWholeEntry(*prefix) || !Matches(*prefix, key)) return ReadOutcome::kDamaged;
  entry.payload.resize(prefix->fields.payloadSize);
  if (!ReadAt(fd.get(), entry.payload.data(), entry.payload.size(),
              static_cast<off_t>(prefix->fields.PrefixSize()))) {
    return ReadOutcome::kDamaged;
  }
  entry.crc = Platform::Crc32(entry.payload);
  return entry.crc == prefix->fields.payloadCrc ? ReadOutcome::kWhole : ReadOutcome::kDamaged;
}

// Opens `path` for writing and takes its lock without waiting: -1 when
// another writer holds it, or when it is missing and `create` is false.
int OpenLocked(const fs::path& path, bool create, bool* created = nullptr) {
  if (created != nullptr) *created = false;
  if (create) {
    // The usual case, a new file: nobody else can hold it, and it is empty.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_CREAT | O_EXCL, 0644);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (created != nullptr) *created = true;
      return fd;
    }
    if (fd >= 0) ::close(fd);
    if (fd < 0 && errno != EEXIST) ThrowIo("cannot create", path, errno);
  }
  for (;;) {
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
      if (errno == ENOENT && !create) return -1;
      ThrowIo(create ? "cannot create" : "cannot open", path, errno);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return -1;
    }
    // The holder before us may have renamed or removed the file: the lock
    // counts only while the name still leads to the file we locked.
    struct stat locked {
    }, named{};
    if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
        locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
      return fd;
    }
    ::close(fd);
  }
}

}  // namespace

// ---- Writer ----

DownloadCache::Writer::Writer(const DownloadCache* cache, int fd, fs::path path, fs::path entryPath,
                              Key key, std::string validator, bool keyed)
    : cache_(cache),
      fd_(fd),
      path_(std::move(path)),
      entryPath_(std::move(entryPath)),
      url_(key.url),
      version_(key.version),
      keyCrc_(key.crc),
      validator_(std::move(validator)),
      keyed_(keyed) {}

DownloadCache::Writer::Writer(Writer&& other) noexcept
    : cache_(other.cache_),
      fd_(std::exchange(other.fd_, -1)),
      path_(std::exchange(other.path_, {})),
      entryPath_(std::move(other.entryPath_)),
      url_(std::move(other.url_)),
      version_(other.version_),
      keyCrc_(other.keyCrc_),
      validator_(std::move(other.validator_)),
      keyed_(other.keyed_),
      size_(other.size_),
      crc_(other.crc_) {}

DownloadCache::Writer& DownloadCache::Writer::operator=(Writer&& other) noexcept {
  if (this != &other) {
    Abort();
    cache_ = other.cache_;
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::exchange(other.path_, {});
    entryPath_ = std::move(other.entryPath_);
    url_ = std::move(other.url_);
    version_ = other.version_;
    keyCrc_ = other.keyCrc_;
    validator_ = std::move(other.validator_);
    keyed_ = other.keyed_;
    size_ = other.size_;
    crc_ = other.crc_;
  }
  return *this;
}

DownloadCache::Writer::~Writer() { Abort(); }

// The partial header, the url and the validator, from the file's start.
void DownloadCache::Writer::WritePrefix() {
  const HeaderFields fields{.version = version_, .keyCrc = keyCrc_};
  const Header header = MakeHeader(fields, url_, validator_);
  std::string prefix(reinterpret_cast<const char*>(header.data()), header.size());
  prefix += url_;
  prefix += validator_;
  WriteAllAt(fd_, prefix.data(), prefix.size(), 0, path_);
  if (::lseek(fd_, static_cast<off_t>(prefix.size()), SEEK_SET) < 0) {
    ThrowIo("cannot seek in", path_, errno);
  }
}

void DownloadCache::Writer::Append(std::span<const std::uint8_t> bytes) {
  WriteAll(fd_, bytes.data(), bytes.size(), path_);
  size_ += bytes.size();
  crc_ = Platform::Crc32(bytes, crc_);
}

void DownloadCache::Writer::Restart(std::string_view validator) {
  // With no payload yet and a validator no shorter than the old one, the new
  // prefix covers the old file entirely.
  if (validator.size() > kMaxValidatorLength || !IsSendableValidator(validator)) {
    validator = {};  // not kept: no resume
  }
  const bool covers = size_ == 0 && validator.size() >= validator_.size();
  validator_.assign(validator);
  if (!covers && ::ftruncate(fd_, 0) != 0) ThrowIo("cannot truncate", path_, errno);
  WritePrefix();
  size_ = 0;
  crc_ = 0;
}

void DownloadCache::Writer::Commit() {
  try {
    const HeaderFields fields{.complete = true,
                              .version = version_,
                              .keyCrc = keyCrc_,
                              .payloadSize = size_,
                              .payloadCrc = crc_};
    const Header header = MakeHeader(fields, url_, validator_);
    WriteAllAt(fd_, header.data(), header.size(), 0, path_);
    // No sync: a reader checks lengths and CRC-32s, so an entry torn by a
    // power cut is found and fetched again.
    if (::rename(path_.c_str(), entryPath_.c_str()) != 0) {
      ThrowIo("cannot move into place", path_, errno);
    }
    path_.clear();
    if (cache_ != nullptr) cache_->Remember(entryPath_);
  } catch (...) {
    Abort();
    throw;
  }
  ::close(std::exchange(fd_, -1));
}

void DownloadCache::Writer::Keep() noexcept {
  if (fd_ < 0 || !Resumable() || size_ == 0) return Abort();
  if (cache_ != nullptr) {
    try {
      cache_->Remember(path_);
    } catch (...) {
      // Out of memory: the file is only found again by its key.
    }
  }
  path_.clear();
  ::close(std::exchange(fd_, -1));  // the lock goes with the descriptor
}

void DownloadCache::Writer::Abort() noexcept {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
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
    if (path.extension() == kEntrySuffix || path.extension() == kPartialSuffix) {
      Remember(path);
      continue;
    }
    if (path.extension() != kTempSuffix) continue;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    // A writer holds its lock for the file's whole life: a free lock means the
    // writer is gone.
    if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  }
  if (error) ThrowIo("cannot list folder", folder_, error.value());
}

void DownloadCache::Remember(const fs::path& path) const {
  std::string name = path.filename().string();
  const std::string_view hash = HashOfFileName(name);
  if (hash.empty()) return;
  std::lock_guard lock(indexMutex_);
  std::vector<std::string>& names = index_[std::string(hash)];
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

bool DownloadCache::MayHold(const Key& key) const {
  const std::string hash = UrlHash(key.url);
  const std::string entry = EntryPath(key).filename().string();
  const std::string partial = PartialPath(key).filename().string();
  std::lock_guard lock(indexMutex_);
  auto found = index_.find(hash);
  return found != index_.end() &&
         std::any_of(found->second.begin(), found->second.end(),
                     [&](const std::string& name) { return name == entry || name == partial; });
}

fs::path DownloadCache::EntryPath(const Key& key) const {
  return folder_ / KeyFileName(UrlHash(key.url), key.version, key.crc, kEntrySuffix);
}

fs::path DownloadCache::PartialPath(const Key& key) const {
  return folder_ / KeyFileName(UrlHash(key.url), key.version, key.crc, kPartialSuffix);
}

std::optional<DownloadCache::Entry> DownloadCache::Read(const Key& key) const {
  const fs::path path = EntryPath(key);
  Entry entry;
  switch (ReadEntryFile(path, key, entry)) {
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

CacheStatus DownloadCache::Query(const Key& key) const {
  if (FileDescriptor fd(::open(EntryPath(key).c_str(), O_RDONLY | O_CLOEXEC)); fd.valid()) {
    std::optional<FilePrefix> prefix = ReadPrefix(fd.get());
    if (prefix && IsWholeEntry(*prefix) && Matches(*prefix, key)) {
      return {CacheStatus::State::kComplete, prefix->fields.payloadSize};
    }
  }
  if (FileDescriptor fd(::open(PartialPath(key).c_str(), O_RDONLY | O_CLOEXEC)); fd.valid()) {
    std::optional<FilePrefix> prefix = ReadPrefix(fd.get());
    if (prefix && !prefix->fields.complete && Matches(*prefix, key) && !prefix->validator.empty() &&
        prefix->fileSize > prefix->fields.PrefixSize()) {
      return {CacheStatus::State::kPartial, prefix->fileSize - prefix->fields.PrefixSize()};
    }
  }
  return {};
}

bool DownloadCache::Evict(const Key& key) const {
  const fs::path path = EntryPath(key);
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  ThrowIo("cannot remove", path, errno);
}

std::size_t DownloadCache::ClearOtherVersions(const Key& keep) const {
  const std::string hash = UrlHash(keep.url);
  const std::string keepEntry = EntryPath(keep).filename().string();
  const std::string keepPartial = PartialPath(keep).filename().string();
  std::vector<std::string> names;
  {
    std::lock_guard lock(indexMutex_);
    auto found = index_.find(hash);
    if (found == index_.end()) return 0;
    names.swap(found->second);
  }
  std::size_t removed = 0;
  std::vector<std::string> left;
  for (std::string& name : names) {
    if (name == keepEntry || name == keepPartial) {
      left.push_back(std::move(name));
      continue;
    }
    const fs::path path = folder_ / name;
    const bool entry = path.extension() == kEntrySuffix;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) continue;  // gone already
    // Names come from a hash: only remove what really belongs to this url,
    // and leave a partial file some writer holds to it.
    std::optional<FilePrefix> prefix = ReadPrefix(fd.get());
    if (!prefix || prefix->url != keep.url ||
        (!entry && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) || ::unlink(path.c_str()) != 0) {
      left.push_back(std::move(name));
      continue;
    }
    removed += entry;
  }
  std::lock_guard lock(indexMutex_);
  std::vector<std::string>& namesNow = index_[hash];  // others may have come meanwhile
  for (std::string& name : left) {
    if (std::find(namesNow.begin(), namesNow.end(), name) == namesNow.end()) {
      namesNow.push_back(std::move(name));
    }
  }
  return removed;
}

DownloadCache::Writer DownloadCache::BeginWrite(const Key& key, std::string_view validator) const {
  if (key.url.size() > kMaxUrlLength) {
    throw Platform::ArgumentException(fmt::format("url longer than {} bytes", kMaxUrlLength));
  }
  const std::string keptValidator =
      validator.size() <= kMaxValidatorLength && IsSendableValidator(validator)
          ? std::string(validator)
          : std::string();
  const fs::path partialPath = PartialPath(key);
  bool created = false;
  if (int fd = OpenLocked(partialPath, true, &created); fd >= 0) {
    Writer writer(this, fd, partialPath, EntryPath(key), key, keptValidator, true);
    struct stat info {};
    if (created || (::fstat(fd, &info) == 0 && info.st_size == 0)) {
      writer.WritePrefix();  // a new file: nothing to drop
    } else {
      writer.Restart(keptValidator);
    }
    return writer;
  }
  // Another writer holds the key's partial file: write beside it, unresumable.
  static std::atomic<std::uint64_t> counter{0};
  for (;;) {
    fs::path tempPath =
        folder_ / fmt::format("{}-{}{}", ::getpid(), counter.fetch_add(1), kTempSuffix);
    int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;  // a stray of an earlier process with our pid
    if (fd < 0) ThrowIo("cannot create", tempPath, errno);
    Writer writer(this, fd, std::move(tempPath), EntryPath(key), key, keptValidator, false);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) ThrowIo("cannot lock", writer.path_, errno);
    writer.WritePrefix();
    return writer;
  }
}

std::optional<DownloadCache::Partial> DownloadCache::Resume(const Key& key) const {
  const fs::path path = PartialPath(key);
  const int fd = OpenLocked(path, false);
  if (fd < 0) return std::nullopt;
  Writer writer(this, fd, path, EntryPath(key), key, {}, true);
  std::optional<FilePrefix> prefix = ReadPrefix(fd);
  if (!prefix || prefix->fields.complete || !Matches(*prefix, key) || prefix->validator.empty() ||
      !IsSendableValidator(prefix->validator)) {
    writer.Abort();  // damaged, or nothing to resume from
    return std::nullopt;
  }
  Partial partial{std::move(writer), {}, prefix->validator};
  partial.payload.resize(prefix->fileSize - prefix->fields.PrefixSize());
  if (!ReadAt(fd, partial.payload.data(), partial.payload.size(),
              static_cast<off_t>(prefix->fields.PrefixSize())) ||
      ::lseek(fd, 0, SEEK_END) < 0) {
    partial.writer.Abort();
    return std::nullopt;
  }
  partial.writer.validator_ = prefix->validator;
  partial.writer.size_ = partial.payload.size();
  partial.writer.crc_ = Platform::Crc32(partial.payload);
  return partial;
}

}  // namespace Engine
