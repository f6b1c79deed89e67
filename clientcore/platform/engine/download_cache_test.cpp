#include "clientcore/platform/engine/download_cache.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kUrl = "https://cdn.example/bundles/ui.bundle?v=1";
constexpr std::string_view kOtherUrl = "https://cdn.example/bundles/base.bundle";

Bytes MakeBytes(std::size_t size, std::uint8_t seed = 1) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

std::uint32_t ZlibCrc(const Bytes& bytes) {
  return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) files.push_back(item.path());
  }
  return files;
}

class DownloadCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "download_cache_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    cache_ = DownloadCache::Open(folder_ / "cache");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Store(std::string_view url, std::uint32_t version, const Bytes& payload) {
    auto writer = cache_->BeginWrite(url, version);
    writer.Append(payload);
    writer.Commit();
  }

  fs::path folder_;
  std::unique_ptr<DownloadCache> cache_;
};

TEST_F(DownloadCacheTest, StoresAndReadsBackPayloadWithItsCrc) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    const Bytes payload = MakeBytes(size);
    Store(kUrl, 3, payload);
    auto entry = cache_->Read(kUrl, 3);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->payload, payload);
    EXPECT_EQ(entry->crc, ZlibCrc(payload));
  }
}

TEST_F(DownloadCacheTest, WriterCrcCoversEveryAppendedChunk) {
  const Bytes payload = MakeBytes(5000);
  auto writer = cache_->BeginWrite(kUrl, 1);
  writer.Append(std::span(payload).first(1234));
  writer.Append(std::span(payload).subspan(1234));
  EXPECT_EQ(writer.Size(), payload.size());
  EXPECT_EQ(writer.Crc(), ZlibCrc(payload));
}

TEST_F(DownloadCacheTest, MissesWhatWasNeverStored) {
  Store(kUrl, 1, MakeBytes(10));
  EXPECT_FALSE(cache_->Read(kUrl, 2).has_value());
  EXPECT_FALSE(cache_->Read(kOtherUrl, 1).has_value());
}

TEST_F(DownloadCacheTest, CommitReplacesTheOlderEntryOfTheSameKey) {
  Store(kUrl, 1, MakeBytes(10, 1));
  Store(kUrl, 1, MakeBytes(20, 2));
  EXPECT_EQ(cache_->Read(kUrl, 1)->payload, MakeBytes(20, 2));
}

TEST_F(DownloadCacheTest, UncommittedWritesLeaveNothing) {
  const std::vector<std::pair<const char*, std::function<void(DownloadCache::Writer&)>>> cases = {
      {"destroyed", [](DownloadCache::Writer&) {}},
      {"aborted", [](DownloadCache::Writer& w) { w.Abort(); }},
      {"aborted twice", [](DownloadCache::Writer& w) { w.Abort(); w.Abort(); }},
  };
  for (const auto& [name, finish] : cases) {
    SCOPED_TRACE(name);
    {
      auto writer = cache_->BeginWrite(kUrl, 1);
      writer.Append(MakeBytes(100));
      finish(writer);
    }
    EXPECT_FALSE(cache_->Read(kUrl, 1).has_value());
    EXPECT_TRUE(FilesUnder(cache_->Folder()).empty());
  }
}

TEST_F(DownloadCacheTest, EntryNamesComeFromHashesNotFromUrlText) {
  const fs::path a1 = cache_->EntryPath(kUrl, 1);
  const fs::path a2 = cache_->EntryPath(kUrl, 2);
  const fs::path b1 = cache_->EntryPath(kOtherUrl, 1);
  EXPECT_EQ(a1.parent_path().parent_path(), cache_->Folder());
  EXPECT_EQ(a1.parent_path(), a2.parent_path());
  EXPECT_NE(a1, a2);
  EXPECT_NE(a1.parent_path(), b1.parent_path());
  for (const fs::path& path : {a1, a2, b1}) {
    SCOPED_TRACE(path.string());
    const std::string relative = fs::relative(path, cache_->Folder()).string();
    EXPECT_EQ(relative.find("bundle"), std::string::npos);
    EXPECT_EQ(relative.find("cdn"), std::string::npos);
  }
}

// Damage done to a committed entry file; every kind must read as a miss and
// remove the file.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
};

TEST_F(DownloadCacheTest, DamagedEntriesAreRemovedAndMissed) {
  const std::vector<Damage> damages = {
      {"truncated payload", [](Bytes& f) { f.resize(f.size() - 1); }},
      {"truncated header", [](Bytes& f) { f.resize(10); }},
      {"empty file", [](Bytes& f) { f.clear(); }},
      {"extra byte", [](Bytes& f) { f.push_back(0); }},
      {"payload byte flipped", [](Bytes& f) { f.back() ^= 0x01; }},
      {"version changed", [](Bytes& f) { f[8] ^= 0x01; }},
      {"stored url changed", [](Bytes& f) { f[40] ^= 0x01; }},
      {"unknown format", [](Bytes& f) { f[4] = 9; }},
      {"huge payload length", [](Bytes& f) { f[23] = 0xff; }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    Store(kUrl, 4, MakeBytes(300));
    const fs::path path = cache_->EntryPath(kUrl, 4);
    Bytes file = ReadFile(path);
    damage.apply(file);
    WriteFile(path, file);
    EXPECT_FALSE(cache_->Read(kUrl, 4).has_value());
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST_F(DownloadCacheTest, AnEntryOfAnotherKeyIsNeverServed) {
  Store(kOtherUrl, 4, MakeBytes(300));
  const fs::path path = cache_->EntryPath(kUrl, 4);
  fs::create_directories(path.parent_path());
  fs::copy_file(cache_->EntryPath(kOtherUrl, 4), path);
  EXPECT_FALSE(cache_->Read(kUrl, 4).has_value());
  EXPECT_TRUE(cache_->Read(kOtherUrl, 4).has_value());
}

TEST_F(DownloadCacheTest, EvictRemovesOneEntry) {
  Store(kUrl, 1, MakeBytes(10));
  Store(kUrl, 2, MakeBytes(10));
  EXPECT_TRUE(cache_->Evict(kUrl, 1));
  EXPECT_FALSE(cache_->Evict(kUrl, 1));
  EXPECT_FALSE(cache_->Read(kUrl, 1).has_value());
  EXPECT_TRUE(cache_->Read(kUrl, 2).has_value());
}

TEST_F(DownloadCacheTest, ClearOtherVersionsKeepsOneVersionAndOtherUrls) {
  for (std::uint32_t version : {1u, 2u, 3u}) Store(kUrl, version, MakeBytes(10, version));
  Store(kOtherUrl, 1, MakeBytes(10));
  EXPECT_EQ(cache_->ClearOtherVersions(kUrl, 2), 2u);
  EXPECT_FALSE(cache_->Read(kUrl, 1).has_value());
  EXPECT_EQ(cache_->Read(kUrl, 2)->payload, MakeBytes(10, 2));
  EXPECT_FALSE(cache_->Read(kUrl, 3).has_value());
  EXPECT_TRUE(cache_->Read(kOtherUrl, 1).has_value());
  EXPECT_EQ(cache_->ClearOtherVersions(kUrl, 2), 0u);
  EXPECT_EQ(cache_->ClearOtherVersions("https://never.stored/", 1), 0u);
}

TEST_F(DownloadCacheTest, ClearOtherVersionsLeavesEntriesOfAnotherUrlInTheSameFolder) {
  // Only a hash collision puts two urls in one folder; simulate one.
  Store(kOtherUrl, 1, MakeBytes(10));
  const fs::path foreign = cache_->EntryPath(kUrl, 9);
  fs::create_directories(foreign.parent_path());
  fs::copy_file(cache_->EntryPath(kOtherUrl, 1), foreign);
  EXPECT_EQ(cache_->ClearOtherVersions(kUrl, 1), 0u);
  EXPECT_TRUE(fs::exists(foreign));
}

TEST_F(DownloadCacheTest, OpenRemovesStrayTemporaryFilesOfGoneWriters) {
  WriteFile(cache_->Folder() / "1234-0.part", MakeBytes(50));
  WriteFile(cache_->Folder() / "other.part", MakeBytes(50));
  Store(kUrl, 1, MakeBytes(10));
  auto reopened = DownloadCache::Open(cache_->Folder());
  const std::vector<fs::path> files = FilesUnder(cache_->Folder());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], cache_->EntryPath(kUrl, 1));
  EXPECT_TRUE(reopened->Read(kUrl, 1).has_value());
}

TEST_F(DownloadCacheTest, OpenLeavesTheTemporaryFileOfALiveWriter) {
  auto writer = cache_->BeginWrite(kUrl, 1);
  writer.Append(MakeBytes(100));
  auto reopened = DownloadCache::Open(cache_->Folder());
  writer.Append(MakeBytes(100));
  writer.Commit();
  EXPECT_EQ(reopened->Read(kUrl, 1)->payload.size(), 200u);
}

TEST_F(DownloadCacheTest, OpenFailsWhenTheFolderCannotBeCreated) {
  WriteFile(folder_ / "plain-file", MakeBytes(1));
  EXPECT_THROW(DownloadCache::Open(folder_ / "plain-file" / "cache"), Platform::IOException);
}

}  // namespace
}  // namespace Engine
