/*
 * Builds small archives with AssetBundleWriter and checks what AssetBundle makes of them: lookups,
 * repeated loads, unloading, refusals and logged errors. The writer turns down bad entry names
 * itself, so an archive holding one is made by adding a harmless placeholder of equal length and
 * overwriting it in the finished bytes. The bundle tests share a fixture that records the log;
 * loops over refused archives clear it for each case, so that an error count belongs to one case.
 * The writer tests at the end check no log and do without the fixture.
 */
#include "clientcore/platform/engine/asset_bundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/testing/log_recorder.h"

namespace Engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

// The braces pick the iterator-range constructor, because string iterators do not convert to byte
// values.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Four entries chosen for the lookup rules: with and without an extension, at the top and in a
// folder. Their order matters, since AssetNames() is compared in archive order.
std::vector<std::uint8_t> ConfigBundle() {
  AssetBundleWriter writer;
  EXPECT_TRUE(writer.AddText("BundleData.json", R"({"bundles": []})"));
  EXPECT_TRUE(writer.AddText("config/BuildStates.txt", "[]"));
  EXPECT_TRUE(writer.AddBytes("images/icon.png", {0x89, 'P', 'N', 'G', 0}));
  EXPECT_TRUE(writer.AddText("BMConfiger", "{}"));
  return writer.Finish();
}

// Replaces every occurrence of `from` by `to` (same length) in the archive:
// entry names sit in the local headers and the central directory.
std::vector<std::uint8_t> Patch(std::vector<std::uint8_t> bytes, std::string_view from,
                                std::string_view to) {
  // Equal lengths keep the archive's recorded offsets and name lengths true, so a refusal comes
  // from the patched content and not from a broken structure.
  EXPECT_EQ(from.size(), to.size());
  auto at = bytes.begin();
  // When `from` does not occur, the bytes come back unchanged and no check fails here; a
  // placeholder must therefore match what the writer stored.
  while ((at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end()) {
    std::copy(to.begin(), to.end(), at);
    // Continues behind the replacement, so patched bytes are not searched again.
    at += static_cast<std::ptrdiff_t>(to.size());
  }
  return bytes;
}

class AssetBundleTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so no entries carry over from one test to
  // the next.
  Platform::Testing::LogRecorder log;
};

TEST_F(AssetBundleTest, LooksUpAssetsByNameOrByFileNameWithoutExtension) {
  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromMemory(ConfigBundle());
  ASSERT_NE(bundle, nullptr);
  struct Case {
    const char* name;
    std::optional<std::string> text;
  };
  // "BuildStates" finds "config/BuildStates.txt" once folder and extension are dropped, while
  // "config" finds nothing because it is only a part of an entry's path.
  for (const Case& c : {
           Case{"BundleData.json", R"({"bundles": []})"},
           Case{"BundleData", R"({"bundles": []})"},
           Case{"config/BuildStates.txt", "[]"},
           Case{"BuildStates", "[]"},
           Case{"BMConfiger", "{}"},
           Case{"bundledata", std::nullopt},  // case-sensitive
           Case{"config", std::nullopt},
           Case{"Missing", std::nullopt},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bundle->LoadText(c.name), c.text);
    // Contains() must agree with LoadText() on hits and misses alike.
    EXPECT_EQ(bundle->Contains(c.name), c.text.has_value());
  }
  // The zero at the end shows that binary data keeps its full length of five bytes instead of
  // ending at a NUL.
  EXPECT_THAT(bundle->LoadBytes("icon"), Optional(ElementsAre(0x89, 'P', 'N', 'G', 0)));
  EXPECT_THAT(bundle->AssetNames(), ElementsAre("BundleData.json", "config/BuildStates.txt",
                                                "images/icon.png", "BMConfiger"));
  // The misses above must not log: an absent asset is an ordinary answer, not an error.
  EXPECT_THAT(log.Entries(), IsEmpty());
}

TEST_F(AssetBundleTest, BundleFromSharedBytesReadsThemWithoutACopy) {
  // The count checked below is exact: one reference here and one in the bundle. A bundle that kept
  // a second reference would fail it, and so would one that copied the bytes and let go of the
  // pointer.
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(ConfigBundle());
  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromShared(bytes);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bytes.use_count(), 2);  // the bundle holds these very bytes
  bytes.reset();                    // and keeps them alive for its lookups
  EXPECT_THAT(bundle->LoadText("BMConfiger"), Optional(std::string("{}")));
  bundle->Unload();
  // A null pointer is answered with no bundle, like bytes that hold no archive.
  EXPECT_EQ(AssetBundle::TryLoadFromShared(nullptr).bundle, nullptr);
}

TEST_F(AssetBundleTest, RepeatedLoadsGiveTheSameAsset) {
  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromMemory(ConfigBundle());
  EXPECT_EQ(bundle->LoadText("BMConfiger"), bundle->LoadText("BMConfiger"));
  // Text and binary loads of one entry must give the same content, here the two bytes of "{}".
  EXPECT_EQ(bundle->LoadBytes("BMConfiger"), std::optional(Bytes("{}")));
}

TEST_F(AssetBundleTest, UnloadReleasesEverything) {
  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromMemory(ConfigBundle());
  // Loads one asset before the unload, so the checks below cover an entry already decompressed
  // ("BundleData") as well as one never read ("icon").
  ASSERT_TRUE(bundle->LoadText("BundleData"));
  bundle->Unload();
  EXPECT_TRUE(bundle->IsUnloaded());
  EXPECT_FALSE(bundle->LoadText("BundleData"));
  EXPECT_FALSE(bundle->LoadBytes("icon"));
  EXPECT_FALSE(bundle->Contains("BMConfiger"));
  EXPECT_THAT(bundle->AssetNames(), IsEmpty());
  bundle->Unload();  // twice is harmless
}

TEST_F(AssetBundleTest, BytesThatAreNoBundleGiveNoneWithAnError) {
  std::vector<std::uint8_t> good = ConfigBundle();
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
  };
  // The cases run from no bytes at all to a nearly whole archive. The last one keeps just the
  // 22-byte end record, which still announces four entries whose directory is gone.
  for (const Case& c : {
           Case{"empty", {}},
           Case{"text", Bytes("this is not a zip archive at all")},
           Case{"first half",
                std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
           Case{"last byte missing", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
           Case{"end record only", std::vector<std::uint8_t>(good.end() - 22, good.end())},
       }) {
    SCOPED_TRACE(c.label);
    // Clearing per case makes the count below mean exactly one error for this archive, neither
    // silence nor a repeated report.
    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes), nullptr);
    EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
  }
}

TEST_F(AssetBundleTest, EntryNamesThatLeaveTheBundleAreRefused) {
  struct Case {
    const char* placeholder;
    const char* name;
  };
  // Each pair has equal length, as Patch needs: "a/xx/xx/b" and "a/../../b" are both nine
  // characters. Backslash forms are covered too, since they separate folders on some platforms.
  for (const Case& c : {
           Case{"xx/evil", "../evil"},
           Case{"a/xx/xx/b", "a/../../b"},
           Case{"Xabs", "/abs"},
           Case{"Xwin", "\\win"},
           Case{"aXxxXb", "a\\..\\b"},
           Case{"trailing/xx", "trailing/.."},
       }) {
    SCOPED_TRACE(c.name);
    AssetBundleWriter writer;
    // The valid entry beside the bad one shows that a single bad name refuses the whole archive,
    // not just that entry.
    ASSERT_TRUE(writer.AddText("ok.txt", "fine"));
    ASSERT_TRUE(writer.AddText(c.placeholder, "payload"));
    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromMemory(Patch(writer.Finish(), c.placeholder, c.name)), nullptr);
    EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
  }
}

TEST_F(AssetBundleTest, EntryNameWithNulIsRefused) {
  AssetBundleWriter writer;
  ASSERT_TRUE(writer.AddText("safe.txtXhidden", "payload"));
  // The explicit length keeps the text behind the NUL: 8 + 1 + 6 = 15 characters, the length of
  // the placeholder. Without it the string would end at "safe.txt".
  std::string withNul("safe.txt\0hidden", 15);
  EXPECT_EQ(AssetBundle::LoadFromMemory(Patch(writer.Finish(), "safe.txtXhidden", withNul)),
            nullptr);
  EXPECT_THAT(log.Messages(Platform::LogLevel::Error), ElementsAre(::testing::HasSubstr("NUL")));
}

// Only a whole segment equal to ".." is refused. Dropping the last extension of "a..b.txt" leaves
// "a..b", so the lookup by short name works as well.
TEST_F(AssetBundleTest, DotsInsideNamesAreFine) {
  AssetBundleWriter writer;
  ASSERT_TRUE(writer.AddText("a..b.txt", "1"));
  ASSERT_TRUE(writer.AddText("..hidden/x", "2"));
  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromMemory(writer.Finish());
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadText("a..b"), "1");
  EXPECT_EQ(bundle->LoadText("..hidden/x"), "2");
}

TEST_F(AssetBundleTest, EntryOverTheSizeLimitIsRefused) {
  // The limit is inclusive: 1,048,576 bytes load and 1,048,577 are refused.
  constexpr std::uint64_t kLimit = 1 << 20;
  AssetBundleWriter atLimit, overLimit;
  EXPECT_TRUE(atLimit.AddBytes("zeros", std::vector<std::uint8_t>(kLimit, 0)));
  EXPECT_TRUE(overLimit.AddBytes("zeros", std::vector<std::uint8_t>(kLimit + 1, 0)));
  std::vector<std::uint8_t> bomb = overLimit.Finish();
  // Shows that the limit applies to the decompressed size, as the archive itself is far below it.
  ASSERT_LT(bomb.size(), 4096u);  // compresses tightly, like a zip bomb

  std::shared_ptr<AssetBundle> fits = AssetBundle::LoadFromMemory(atLimit.Finish(), kLimit);
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(fits->LoadBytes("zeros")->size(), kLimit);
  EXPECT_EQ(AssetBundle::LoadFromMemory(bomb, kLimit), nullptr);
  EXPECT_THAT(log.Messages(Platform::LogLevel::Error),
              ElementsAre(::testing::HasSubstr("over the limit")));
}

TEST_F(AssetBundleTest, CorruptEntryDataFailsOnReadWithAnError) {
  // Stored entries keep their text verbatim in the archive, so Patch can find the payload; the
  // recorded CRC stays that of the original text.
  AssetBundleWriter writer(BundleCompression::Store);
  EXPECT_TRUE(writer.AddText("data.txt", "ORIGINAL-PAYLOAD"));
  EXPECT_TRUE(writer.AddText("other.txt", "intact"));
  std::shared_ptr<AssetBundle> bundle =
      AssetBundle::LoadFromMemory(Patch(writer.Finish(), "ORIGINAL-PAYLOAD", "CORRUPTED-BYTES!"));
  // Loading succeeds because names and sizes are intact; the damage shows only when the entry is
  // read, and it leaves the other entry usable.
  ASSERT_NE(bundle, nullptr);
  EXPECT_FALSE(bundle->LoadText("data"));
  EXPECT_EQ(bundle->LoadText("other"), "intact");
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
}

TEST_F(AssetBundleTest, LoadsFromAFile) {
  // The process id keeps test processes running at the same time out of each other's folder.
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                 ("asset_bundle_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  AssetBundleWriter writer;
  EXPECT_TRUE(writer.AddText("BundleData", "[]"));
  writer.WriteToFile(folder / "BM.data");

  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(folder / "BM.data");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadText("BundleData"), "[]");
  EXPECT_EQ(AssetBundle::LoadFromFile(folder / "missing.data"), nullptr);
  // The one error belongs to the missing file, so the successful load before it logged nothing.
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
  std::filesystem::remove_all(folder);
}

TEST(AssetBundleWriterTest, RefusesUnsafeAndRepeatedNames) {
  AssetBundleWriter writer;
  // In turn: an empty name, a leading parent segment, an absolute path, a parent segment in the
  // middle, and a folder entry.
  for (const char* name : {"", "../x", "/x", "a/../b", "folder/"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(writer.AddText(name, "x"));
  }
  EXPECT_TRUE(writer.AddText("x", "1"));
  // A repeated name keeps the first entry and adds nothing. The count of one also shows that the
  // refused names above left no entry behind.
  EXPECT_FALSE(writer.AddText("x", "2"));
  EXPECT_EQ(writer.EntryCount(), 1u);
}

// An archive without entries is still a valid bundle, unlike the zero-length input refused above.
TEST(AssetBundleWriterTest, EmptyWriterGivesAnEmptyBundle) {
  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromMemory(AssetBundleWriter().Finish());
  ASSERT_NE(bundle, nullptr);
  EXPECT_THAT(bundle->AssetNames(), IsEmpty());
}

TEST(AssetBundleWriterTest, SameEntriesGiveTheSameBytes) {
  // Builds from scratch on each call, so equal results depend on the writer's fixed modification
  // time and on entries keeping their order.
  auto build = [] {
    AssetBundleWriter writer;
    EXPECT_TRUE(writer.AddText("a", "alpha"));
    EXPECT_TRUE(writer.AddText("b/c.txt", "gamma"));
    return writer.Finish();
  };
  EXPECT_EQ(build(), build());
}

}  // namespace
}  // namespace Engine
