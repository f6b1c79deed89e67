/*
 * Runs the download cache against real files in a temporary folder and checks what is left after a
 * commit, a keep, an abort, damage to a file and a second Open(). The damage tests write a file
 * through a Writer, change its bytes on disk and expect the next lookup to miss and delete it.
 * Inner blocks end a writer's life on purpose, so that its file is closed before the checks that
 * follow. A second DownloadCache on the same folder plays the part of a later run.
 */
#include "clientcore/platform/engine/download_cache.h"

#include <functional>

#include <gtest/gtest.h>

#include "clientcore/platform/engine/testing/download_files.h"
#include "clientcore/platform/errors.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test_support::Crc32Of;
using test_support::FilesUnder;
using test_support::PatternBytes;
using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

// DownloadCache::Key only views its url; these literals live as long as the program, so keys built
// from them cannot dangle. Tests below depend on the text itself: it contains "cdn" and "bundle",
// and its length of 41 characters enters a byte offset.
constexpr std::string_view kUrl = "https://cdn.example/bundles/ui.bundle?v=1";
constexpr std::string_view kOtherUrl = "https://cdn.example/bundles/base.bundle";

class DownloadCacheTest : public testing::Test {
 protected:
  // The cache gets a subfolder of its own, so a test can put other files into the temporary folder
  // without FilesUnder(Folder()) listing them.
  void SetUp() override { cache_ = DownloadCache::Open(folder_.path() / "cache"); }

  // Stores under a key without a CRC and without a validator. A test that needs either one has to
  // call BeginWrite() itself.
  void Store(std::string_view url, std::uint32_t version, const Bytes& payload) {
    auto writer = cache_->BeginWrite({url, version});
    writer.Append(payload);
    writer.Commit();
  }

  // Declared before cache_ and therefore destroyed after it: the cache is gone before its folder
  // object is.
  test_support::TempFolder folder_{"download_cache_test"};
  std::unique_ptr<DownloadCache> cache_;
};

TEST_F(DownloadCacheTest, StoresAndReadsBackPayloadWithItsCrc) {
  // Size 0 matters: an empty payload is a valid entry and must come back as a hit with no bytes,
  // not as a miss.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    const Bytes payload = PatternBytes(size);
    Store(kUrl, 3, payload);
    auto entry = cache_->Read({kUrl, 3});
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->payload, payload);
    EXPECT_EQ(entry->crc, Crc32Of(payload));
  }
}

TEST_F(DownloadCacheTest, WriterCrcCoversEveryAppendedChunk) {
  const Bytes payload = PatternBytes(5000);
  auto writer = cache_->BeginWrite({kUrl, 1});
  // The split 1234 + 3766 = 5000 shows that the CRC carries over from one Append() to the next.
  // The writer is never committed, so its destructor removes the file.
  writer.Append(std::span(payload).first(1234));
  writer.Append(std::span(payload).subspan(1234));
  EXPECT_EQ(writer.Size(), payload.size());
  EXPECT_EQ(writer.Crc(), Crc32Of(payload));
}

TEST_F(DownloadCacheTest, MissesWhatWasNeverStored) {
  Store(kUrl, 1, PatternBytes(10));
  EXPECT_FALSE(cache_->Read({kUrl, 2}).has_value());
  EXPECT_FALSE(cache_->Read({kOtherUrl, 1}).has_value());
}

TEST_F(DownloadCacheTest, CommitReplacesTheOlderEntryOfTheSameKey) {
  Store(kUrl, 1, PatternBytes(10, 1));
  Store(kUrl, 1, PatternBytes(20, 2));
  EXPECT_EQ(cache_->Read({kUrl, 1})->payload, PatternBytes(20, 2));
}

TEST_F(DownloadCacheTest, UncommittedWritesLeaveNothing) {
  // "destroyed" does nothing, which leaves the clean-up to the destructor alone. In the other
  // cases the destructor runs after Abort() and must find nothing more to do.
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
      // The writer has to die inside this block, because the checks after it look at the state its
      // destructor leaves.
      auto writer = cache_->BeginWrite({kUrl, 1});
      writer.Append(PatternBytes(100));
      finish(writer);
    }
    EXPECT_FALSE(cache_->Read({kUrl, 1}).has_value());
    EXPECT_TRUE(FilesUnder(cache_->Folder()).empty());
  }
}

TEST_F(DownloadCacheTest, EntryNamesComeFromHashesNotFromUrlText) {
  const fs::path a1 = cache_->EntryPath({kUrl, 1});
  const fs::path a2 = cache_->EntryPath({kUrl, 2});
  const fs::path b1 = cache_->EntryPath({kOtherUrl, 1});
  EXPECT_EQ(a1.parent_path(), cache_->Folder());
  EXPECT_NE(a1, a2);
  EXPECT_NE(a1, b1);
  for (const fs::path& path : {a1, a2, b1}) {
    SCOPED_TRACE(path.string());
    // Only the part of the path that the cache chose is searched; the temporary folder's own path
    // could contain these words by chance.
    const std::string relative = fs::relative(path, cache_->Folder()).string();
    EXPECT_EQ(relative.find("bundle"), std::string::npos);
    EXPECT_EQ(relative.find("cdn"), std::string::npos);
  }
}

// Damage done to a committed entry file; every kind must read as a miss and
// remove the file.
struct Damage {
  const char* name;
  // Gets the whole file in memory, header first and payload after it, and may change its length as
  // well as its bytes.
  std::function<void(Bytes&)> apply;
};

TEST_F(DownloadCacheTest, DamagedEntriesAreRemovedAndMissed) {
  // The indexes are positions in the stored header, so a change of the file layout has to be
  // carried over here. A changed header byte may be caught by the header's own CRC-32 or by the
  // check of the field; the test accepts either. With the huge length, a reader that believed the
  // field would try to allocate far more than the 300 bytes present.
  const std::vector<Damage> damages = {
      {"truncated payload", [](Bytes& f) { f.pop_back(); }},
      {"truncated header", [](Bytes& f) { f.resize(10); }},
      {"empty file", [](Bytes& f) { f.clear(); }},
      {"extra byte", [](Bytes& f) { f.push_back(0); }},
      {"payload byte flipped", [](Bytes& f) { f.back() ^= 0x01; }},
      {"version changed", [](Bytes& f) { f[8] ^= 0x01; }},
      {"stored url changed", [](Bytes& f) { f[50] ^= 0x01; }},
      {"key CRC changed", [](Bytes& f) { f[28] ^= 0x01; }},
      {"made a partial file", [](Bytes& f) { f[3] = 'P'; }},
      {"unknown format", [](Bytes& f) { f[4] = 9; }},
      {"huge payload length", [](Bytes& f) { f[23] = 0xff; }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Stored anew for each case, since the previous case ended with the file removed.
    Store(kUrl, 4, PatternBytes(300));
    const fs::path path = cache_->EntryPath({kUrl, 4});
    Bytes file = ReadWholeFile(path);
    damage.apply(file);
    WriteWholeFile(path, file);
    EXPECT_FALSE(cache_->Read({kUrl, 4}).has_value());
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST_F(DownloadCacheTest, AnEntryOfAnotherKeyIsNeverServed) {
  Store(kOtherUrl, 4, PatternBytes(300));
  const fs::path path = cache_->EntryPath({kUrl, 4});
  fs::create_directories(path.parent_path());
  // The copy is intact, with every checksum correct. Only the key recorded in its header differs
  // from the one its name stands for, so Read() has to compare the two.
  fs::copy_file(cache_->EntryPath({kOtherUrl, 4}), path);
  EXPECT_FALSE(cache_->Read({kUrl, 4}).has_value());
  EXPECT_TRUE(cache_->Read({kOtherUrl, 4}).has_value());
}

TEST_F(DownloadCacheTest, EvictRemovesOneEntry) {
  Store(kUrl, 1, PatternBytes(10));
  Store(kUrl, 2, PatternBytes(10));
  EXPECT_TRUE(cache_->Evict({kUrl, 1}));
  EXPECT_FALSE(cache_->Evict({kUrl, 1}));
  EXPECT_FALSE(cache_->Read({kUrl, 1}).has_value());
  EXPECT_TRUE(cache_->Read({kUrl, 2}).has_value());
}

TEST_F(DownloadCacheTest, ClearOtherVersionsKeepsOneVersionAndOtherUrls) {
  for (std::uint32_t version : {1u, 2u, 3u}) Store(kUrl, version, PatternBytes(10, version));
  Store(kOtherUrl, 1, PatternBytes(10));
  // Versions 1 and 3 go, which makes 2. The repeated call returns 0 because nothing is left to
  // remove, and a url that was never stored also gives 0 rather than an error.
  EXPECT_EQ(cache_->ClearOtherVersions({kUrl, 2}), 2u);
  EXPECT_FALSE(cache_->Read({kUrl, 1}).has_value());
  EXPECT_EQ(cache_->Read({kUrl, 2})->payload, PatternBytes(10, 2));
  EXPECT_FALSE(cache_->Read({kUrl, 3}).has_value());
  EXPECT_TRUE(cache_->Read({kOtherUrl, 1}).has_value());
  EXPECT_EQ(cache_->ClearOtherVersions({kUrl, 2}), 0u);
  EXPECT_EQ(cache_->ClearOtherVersions({"https://never.stored/", 1}), 0u);
}

TEST_F(DownloadCacheTest, ClearOtherVersionsLeavesEntriesOfAnotherUrlWithTheSameHash) {
  // Only a hash collision gives two urls one name prefix; simulate one.
  Store(kOtherUrl, 1, PatternBytes(10));
  const fs::path foreign = cache_->EntryPath({kUrl, 9});
  fs::create_directories(foreign.parent_path());
  fs::copy_file(cache_->EntryPath({kOtherUrl, 1}), foreign);
  EXPECT_EQ(cache_->ClearOtherVersions({kUrl, 1}), 0u);
  EXPECT_TRUE(fs::exists(foreign));
}

TEST_F(DownloadCacheTest, OpenRemovesStrayTemporaryFilesOfGoneWriters) {
  // No process holds a lock on these two files, which marks them as left behind. The second name
  // lacks the usual number pattern and must go too.
  WriteWholeFile(cache_->Folder() / "1234-0.part", PatternBytes(50));
  WriteWholeFile(cache_->Folder() / "other.part", PatternBytes(50));
  Store(kUrl, 1, PatternBytes(10));
  auto reopened = DownloadCache::Open(cache_->Folder());
  const std::vector<fs::path> files = FilesUnder(cache_->Folder());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], cache_->EntryPath({kUrl, 1}));
  EXPECT_TRUE(reopened->Read({kUrl, 1}).has_value());
}

TEST_F(DownloadCacheTest, OpenLeavesTheTemporaryFileOfALiveWriter) {
  auto writer = cache_->BeginWrite({kUrl, 1});
  writer.Append(PatternBytes(100));
  // Opens the folder while the writer still holds its lock. If this removed the file, the later
  // Commit() would have nothing to rename.
  auto reopened = DownloadCache::Open(cache_->Folder());
  writer.Append(PatternBytes(100));
  writer.Commit();
  // The entry appeared after this cache had listed the folder, yet Read() finds it, because it
  // goes to the disk. Its 200 bytes are the 100 written before the second Open() and the 100
  // after.
  EXPECT_EQ(reopened->Read({kUrl, 1})->payload.size(), 200u);
}

TEST_F(DownloadCacheTest, TheConfiguredCrcIsPartOfTheKey) {
  const Bytes old = PatternBytes(100, 1);
  // 0xAAAA is not the payload's real CRC-32. The cache uses the key's CRC to tell entries apart
  // and does not compare it with the content.
  auto writer = cache_->BeginWrite({kUrl, 1, 0xAAAAu});
  writer.Append(old);
  writer.Commit();
  // The same version number with other content never meets the old bytes.
  EXPECT_FALSE(cache_->Read({kUrl, 1, 0xBBBBu}).has_value());
  EXPECT_FALSE(cache_->Read({kUrl, 1}).has_value());
  EXPECT_EQ(cache_->Read({kUrl, 1, 0xAAAAu})->payload, old);
  EXPECT_NE(cache_->EntryPath({kUrl, 1, 0xAAAAu}), cache_->EntryPath({kUrl, 1}));
}

TEST_F(DownloadCacheTest, QueryTellsCompletePartialOrNothingWithoutReadingThePayload) {
  const Bytes payload = PatternBytes(700);
  Store(kUrl, 1, payload);
  {
    auto writer = cache_->BeginWrite({kUrl, 2}, "\"v2\"");
    writer.Append(std::span(payload).first(300));
    writer.Keep();
  }
  {
    auto writer = cache_->BeginWrite({kUrl, 3});  // no validator: nothing to resume
    writer.Append(payload);
    writer.Keep();
  }
  using State = CacheStatus::State;
  EXPECT_EQ(cache_->Query({kUrl, 1}), (CacheStatus{State::kComplete, 700}));
  EXPECT_EQ(cache_->Query({kUrl, 2}), (CacheStatus{State::kPartial, 300}));
  // Without a validator Keep() acts as Abort(), so all 700 bytes of version 3 are gone.
  // CacheStatus{} means kNone with 0 bytes, and the comparison covers both members.
  EXPECT_EQ(cache_->Query({kUrl, 3}), CacheStatus{});
  EXPECT_EQ(cache_->Query({kUrl, 1, 0x1234u}), CacheStatus{});
  EXPECT_EQ(cache_->Query({kOtherUrl, 1}), CacheStatus{});
  // A file of 500 bytes in all cannot hold the 700 payload bytes its header announces, so the
  // length alone turns the entry into a miss.
  fs::resize_file(cache_->EntryPath({kUrl, 1}), 500);
  EXPECT_EQ(cache_->Query({kUrl, 1}), CacheStatus{});
}

TEST_F(DownloadCacheTest, KeptBytesResumeAndCommitAsOneEntry) {
  const Bytes payload = PatternBytes(10'000);
  const DownloadCache::Key key{kUrl, 5, Crc32Of(payload)};
  {
    auto writer = cache_->BeginWrite(key, "\"etag-1\"");
    writer.Append(std::span(payload).first(4000));
    writer.Keep();
  }
  auto partial = cache_->Resume(key);
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->validator, "\"etag-1\"");
  EXPECT_EQ(partial->payload, Bytes(payload.begin(), payload.begin() + 4000));
  EXPECT_EQ(partial->writer.Size(), 4000u);
  partial->writer.Append(std::span(payload).subspan(4000));
  // The resumed writer continues the CRC from the 4000 kept bytes; after 6000 more it covers all
  // 10000, as if the transfer had never broken off.
  EXPECT_EQ(partial->writer.Crc(), Crc32Of(payload));
  partial->writer.Commit();
  EXPECT_EQ(cache_->Read(key)->payload, payload);
  // Commit() renames the partial file into the entry, so nothing remains to resume.
  EXPECT_FALSE(fs::exists(cache_->PartialPath(key)));
  EXPECT_FALSE(cache_->Resume(key).has_value());
}

TEST_F(DownloadCacheTest, RestartDropsTheKeptBytesAndTakesTheNewValidator) {
  const DownloadCache::Key key{kUrl, 5};
  {
    auto writer = cache_->BeginWrite(key, "\"old\"");
    writer.Append(PatternBytes(500, 1));
    writer.Keep();
  }
  auto partial = cache_->Resume(key);
  ASSERT_TRUE(partial.has_value());
  partial->writer.Restart("\"new\"");
  partial->writer.Append(PatternBytes(200, 2));
  // Keep() closes the file and so gives up its lock. That lets the next Resume() succeed although
  // `partial` is still in scope.
  partial->writer.Keep();
  auto again = cache_->Resume(key);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->validator, "\"new\"");
  // The 200 new bytes must stand alone; any rest of the 500 old ones would show here.
  EXPECT_EQ(again->payload, PatternBytes(200, 2));
}

TEST_F(DownloadCacheTest, APartialFileHeldByAWriterIsNeitherResumedNorWrittenTwice) {
  const DownloadCache::Key key{kUrl, 1};
  auto first = cache_->BeginWrite(key, "\"e\"");
  first.Append(PatternBytes(100, 1));
  // A flock lock belongs to the open file, not to the process, so a second open is refused even
  // within one process.
  EXPECT_FALSE(cache_->Resume(key).has_value());
  // A second writer of the key writes beside it, and both commits are whole.
  auto second = cache_->BeginWrite(key, "\"e\"");
  second.Append(PatternBytes(50, 2));
  // It has a validator but does not write the key's own partial file, and Resumable() needs both.
  EXPECT_FALSE(second.Resumable());
  second.Commit();
  EXPECT_EQ(cache_->Read(key)->payload, PatternBytes(50, 2));
  // Replaces the second writer's entry: the last commit wins, whichever writer began first.
  first.Commit();
  EXPECT_EQ(cache_->Read(key)->payload, PatternBytes(100, 1));
}

TEST_F(DownloadCacheTest, AValidatorThatCouldAddAHeaderLineIsNeverKept) {
  const DownloadCache::Key key{kUrl, 1};
  auto writer = cache_->BeginWrite(key, "\"a\"\r\nX-Injected: 1");
  writer.Append(PatternBytes(100));
  EXPECT_FALSE(writer.Resumable());
  // A validator with a line break counts as none, so Keep() removes the file despite the 100 bytes
  // received.
  writer.Keep();
  EXPECT_FALSE(cache_->Resume(key).has_value());
  EXPECT_TRUE(FilesUnder(cache_->Folder()).empty());
}

TEST_F(DownloadCacheTest, DamagedPartialFilesAreRemovedNotResumed) {
  // The validator begins right after the url, at byte 48 + 41 = 89, and a cut to 60 bytes ends
  // inside the url. A shortened payload is no case here: a partial file records no payload length
  // that it could contradict.
  const std::vector<Damage> damages = {
      {"truncated prefix", [](Bytes& f) { f.resize(60); }},
      {"validator changed", [](Bytes& f) { f[48 + kUrl.size()] ^= 0x01; }},
      {"version changed", [](Bytes& f) { f[8] ^= 0x01; }},
      {"empty file", [](Bytes& f) { f.clear(); }},
  };
  const DownloadCache::Key key{kUrl, 2};
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    {
      auto writer = cache_->BeginWrite(key, "\"etag\"");
      writer.Append(PatternBytes(300));
      writer.Keep();
    }
    const fs::path path = cache_->PartialPath(key);
    Bytes file = ReadWholeFile(path);
    damage.apply(file);
    WriteWholeFile(path, file);
    EXPECT_FALSE(cache_->Resume(key).has_value());
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST_F(DownloadCacheTest, ClearOtherVersionsRemovesPartialFilesButNotALiveWritersOne) {
  // The writer ends with each call, but after Keep() its destructor leaves the file in place.
  auto keep = [&](std::uint32_t version) {
    auto writer = cache_->BeginWrite({kUrl, version}, "\"e\"");
    writer.Append(PatternBytes(10));
    writer.Keep();
  };
  keep(1);
  keep(2);
  Store(kUrl, 3, PatternBytes(10));
  auto live = cache_->BeginWrite({kUrl, 4}, "\"e\"");
  live.Append(PatternBytes(10));
  // The partial files of versions 1 and 2 are removed as well but not counted. Version 4 is spared
  // because its writer holds the lock.
  EXPECT_EQ(cache_->ClearOtherVersions({kUrl, 5}), 1u);  // the entry of version 3
  EXPECT_FALSE(fs::exists(cache_->PartialPath({kUrl, 1})));
  EXPECT_FALSE(fs::exists(cache_->PartialPath({kUrl, 2})));
  EXPECT_TRUE(fs::exists(cache_->PartialPath({kUrl, 4})));
  live.Commit();
  EXPECT_TRUE(cache_->Read({kUrl, 4}).has_value());
}

TEST_F(DownloadCacheTest, ClearOtherVersionsFindsWhatAnEarlierRunLeft) {
  Store(kUrl, 1, PatternBytes(10));
  {
    auto writer = cache_->BeginWrite({kUrl, 2}, "\"e\"");
    writer.Append(PatternBytes(10));
    writer.Keep();
  }
  // This instance wrote none of these files; it knows them only from the listing made by Open().
  auto reopened = DownloadCache::Open(cache_->Folder());
  EXPECT_EQ(reopened->ClearOtherVersions({kUrl, 3}), 1u);
  EXPECT_TRUE(FilesUnder(cache_->Folder()).empty());
}

TEST_F(DownloadCacheTest, MayHoldKnowsWhatOpenFoundAndWhatThisProcessLeft) {
  EXPECT_FALSE(cache_->MayHold({kUrl, 1}));
  Store(kUrl, 1, PatternBytes(10));
  {
    auto writer = cache_->BeginWrite({kOtherUrl, 2, 0x5u}, "\"e\"");
    writer.Append(PatternBytes(10));
    EXPECT_FALSE(cache_->MayHold({kOtherUrl, 2, 0x5u}));  // still being written
    writer.Keep();
  }
  EXPECT_TRUE(cache_->MayHold({kUrl, 1}));
  EXPECT_TRUE(cache_->MayHold({kOtherUrl, 2, 0x5u}));
  // The match is on the whole key: another version of a stored url, or the same version without
  // its CRC, is not held.
  EXPECT_FALSE(cache_->MayHold({kUrl, 2}));
  EXPECT_FALSE(cache_->MayHold({kOtherUrl, 2}));
  auto reopened = DownloadCache::Open(cache_->Folder());
  EXPECT_TRUE(reopened->MayHold({kUrl, 1}));
  EXPECT_TRUE(reopened->MayHold({kOtherUrl, 2, 0x5u}));
  EXPECT_FALSE(reopened->MayHold({kUrl, 3}));
}

TEST_F(DownloadCacheTest, OpenFailsWhenTheFolderCannotBeCreated) {
  // A regular file in the middle of the path makes creating the folder fail whatever rights the
  // user has.
  WriteWholeFile(folder_.path() / "plain-file", PatternBytes(1));
  EXPECT_THROW(DownloadCache::Open(folder_.path() / "plain-file" / "cache"), Platform::IOException);
}

}  // namespace
}  // namespace Engine
