#include "clientcore/platform/engine/download_cache.h"

#include <functional>

#include <gtest/gtest.h>

#include "clientcore/platform/engine/internal/download_cache_testing.h"
#include "clientcore/platform/errors.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using internal::Crc32Of;
using internal::FilesUnder;
using internal::PatternBytes;
using internal::ReadWholeFile;
using internal::WriteWholeFile;

constexpr std::string_view kUrl = "https://cdn.example/bundles/ui.bundle?v=1";
constexpr std::string_view kOtherUrl = "https://cdn.example/bundles/base.bundle";

class DownloadCacheTest : public testing::Test {
 protected:
  void SetUp() override { cache_ = DownloadCache::Open(folder_.path() / "cache"); }

  void Store(std::string_view url, std::uint32_t version, const Bytes& payload) {
    auto writer = cache_->BeginWrite(url, version);
    writer.Append(payload);
    writer.Commit();
  }

  internal::TempFolder folder_{"download_cache_test"};
  std::unique_ptr<DownloadCache> cache_;
};

TEST_F(DownloadCacheTest, StoresAndReadsBackPayloadWithItsCrc) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    const Bytes payload = PatternBytes(size);
    Store(kUrl, 3, payload);
    auto entry = cache_->Read(kUrl, 3);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->payload, payload);
    EXPECT_EQ(entry->crc, Crc32Of(payload));
  }
}

TEST_F(DownloadCacheTest, WriterCrcCoversEveryAppendedChunk) {
  const Bytes payload = PatternBytes(5000);
  auto writer = cache_->BeginWrite(kUrl, 1);
  writer.Append(std::span(payload).first(1234));
  writer.Append(std::span(payload).subspan(1234));
  EXPECT_EQ(writer.Size(), payload.size());
  EXPECT_EQ(writer.Crc(), Crc32Of(payload));
}

TEST_F(DownloadCacheTest, MissesWhatWasNeverStored) {
  Store(kUrl, 1, PatternBytes(10));
  EXPECT_FALSE(cache_->Read(kUrl, 2).has_value());
  EXPECT_FALSE(cache_->Read(kOtherUrl, 1).has_value());
}

TEST_F(DownloadCacheTest, CommitReplacesTheOlderEntryOfTheSameKey) {
  Store(kUrl, 1, PatternBytes(10, 1));
  Store(kUrl, 1, PatternBytes(20, 2));
  EXPECT_EQ(cache_->Read(kUrl, 1)->payload, PatternBytes(20, 2));
}

TEST_F(DownloadCacheTest, UncommittedWritesLeaveNothing) {
  const std::vector<std::pair<const char*, std::function<void(DownloadCache::Writer&)>>> cases = {
      {"destroyed", [](DownloadCache::Writer&) {}},
      {"aborted", [](DownloadCache::Writer& w) { w.Abort(); }},
      {"aborted twice",
       [](DownloadCache::Writer& w) {
         w.Abort();
         w.Abort();
       }},
  };
  for (const auto& [name, finish] : cases) {
    SCOPED_TRACE(name);
    {
      auto writer = cache_->BeginWrite(kUrl, 1);
      writer.Append(PatternBytes(100));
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
  EXPECT_EQ(a1.parent_path(), cache_->Folder());
  EXPECT_NE(a1, a2);
  EXPECT_NE(a1, b1);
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
      {"truncated payload", [](Bytes& f) { f.pop_back(); }},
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
    Store(kUrl, 4, PatternBytes(300));
    const fs::path path = cache_->EntryPath(kUrl, 4);
    Bytes file = ReadWholeFile(path);
    damage.apply(file);
    WriteWholeFile(path, file);
    EXPECT_FALSE(cache_->Read(kUrl, 4).has_value());
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST_F(DownloadCacheTest, AnEntryOfAnotherKeyIsNeverServed) {
  Store(kOtherUrl, 4, PatternBytes(300));
  const fs::path path = cache_->EntryPath(kUrl, 4);
  fs::copy_file(cache_->EntryPath(kOtherUrl, 4), path);
  EXPECT_FALSE(cache_->Read(kUrl, 4).has_value());
  EXPECT_TRUE(cache_->Read(kOtherUrl, 4).has_value());
}

TEST_F(DownloadCacheTest, EvictRemovesOneEntry) {
  Store(kUrl, 1, PatternBytes(10));
  Store(kUrl, 2, PatternBytes(10));
  EXPECT_TRUE(cache_->Evict(kUrl, 1));
  EXPECT_FALSE(cache_->Evict(kUrl, 1));
  EXPECT_FALSE(cache_->Read(kUrl, 1).has_value());
  EXPECT_TRUE(cache_->Read(kUrl, 2).has_value());
}

TEST_F(DownloadCacheTest, ClearOtherVersionsKeepsOneVersionAndOtherUrls) {
  for (std::uint32_t version : {1u, 2u, 3u}) Store(kUrl, version, PatternBytes(10, version));
  Store(kOtherUrl, 1, PatternBytes(10));
  EXPECT_EQ(cache_->ClearOtherVersions(kUrl, 2), 2u);
  EXPECT_FALSE(cache_->Read(kUrl, 1).has_value());
  EXPECT_EQ(cache_->Read(kUrl, 2)->payload, PatternBytes(10, 2));
  EXPECT_FALSE(cache_->Read(kUrl, 3).has_value());
  EXPECT_TRUE(cache_->Read(kOtherUrl, 1).has_value());
  EXPECT_EQ(cache_->ClearOtherVersions(kUrl, 2), 0u);
  EXPECT_EQ(cache_->ClearOtherVersions("https://never.stored/", 1), 0u);
}

TEST_F(DownloadCacheTest, ClearOtherVersionsLeavesEntriesOfAnotherUrlWithTheSameHash) {
  // Only a hash collision gives two urls one name prefix; simulate one.
  Store(kOtherUrl, 1, PatternBytes(10));
  const fs::path foreign = cache_->EntryPath(kUrl, 9);
  fs::copy_file(cache_->EntryPath(kOtherUrl, 1), foreign);
  EXPECT_EQ(cache_->ClearOtherVersions(kUrl, 1), 0u);
  EXPECT_TRUE(fs::exists(foreign));
}

TEST_F(DownloadCacheTest, OpenRemovesStrayTemporaryFilesOfGoneWriters) {
  WriteWholeFile(cache_->Folder() / "1234-0.part", PatternBytes(50));
  WriteWholeFile(cache_->Folder() / "other.part", PatternBytes(50));
  Store(kUrl, 1, PatternBytes(10));
  auto reopened = DownloadCache::Open(cache_->Folder());
  const std::vector<fs::path> files = FilesUnder(cache_->Folder());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], cache_->EntryPath(kUrl, 1));
  EXPECT_TRUE(reopened->Read(kUrl, 1).has_value());
}

TEST_F(DownloadCacheTest, OpenLeavesTheTemporaryFileOfALiveWriter) {
  auto writer = cache_->BeginWrite(kUrl, 1);
  writer.Append(PatternBytes(100));
  auto reopened = DownloadCache::Open(cache_->Folder());
  writer.Append(PatternBytes(100));
  writer.Commit();
  EXPECT_EQ(reopened->Read(kUrl, 1)->payload.size(), 200u);
}

TEST_F(DownloadCacheTest, OpenFailsWhenTheFolderCannotBeCreated) {
  WriteWholeFile(folder_.path() / "plain-file", PatternBytes(1));
  EXPECT_THROW(DownloadCache::Open(folder_.path() / "plain-file" / "cache"), Platform::IOException);
}

}  // namespace
}  // namespace Engine
