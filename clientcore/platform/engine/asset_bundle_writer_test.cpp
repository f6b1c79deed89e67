/*
 * Checks the writer where files are involved: entries read from disk and archives written to disk.
 * The reference is the archive the same entries give in memory, and written archives are loaded
 * back through AssetBundle to show that they are readable.
 */
#include "clientcore/platform/engine/asset_bundle_writer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/files.h"
#include "clientcore/platform/testing/temp_folder.h"

namespace Engine {
namespace {

using Platform::Testing::TempFolder;

// Files added by path are read while the archive is written and give the same
// archive, byte for byte, as the same bytes added in memory.
TEST(AssetBundleWriterFileTest, FileEntriesStreamIntoTheSameArchiveAsBytes) {
  TempFolder folder("asset_bundle_writer_test");
  std::string big(3 << 20, '\0');
  // A fixed formula gives varied but repeatable content: byte 0 is 0 and byte 1 is 187, the low
  // eight bits of 2654435761 >> 13.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // writer reads it.
  std::ofstream(folder / "big.bin", std::ios::binary) << big;

  AssetBundleWriter byFile;
  ASSERT_TRUE(byFile.AddText("readme", "hello"));
  ASSERT_TRUE(byFile.AddFile("data/big.bin", folder / "big.bin"));
  byFile.WriteToFile(folder / "by_file.zip");

  AssetBundleWriter inMemory;
  ASSERT_TRUE(inMemory.AddText("readme", "hello"));
  ASSERT_TRUE(inMemory.AddBytes("data/big.bin", std::vector<std::uint8_t>(big.begin(), big.end())));
  const std::vector<std::uint8_t> expected = inMemory.Finish();

  EXPECT_EQ(Platform::Files::ReadBytes(folder / "by_file.zip"), expected);
  // Finish() reads big.bin a second time, so the source file must outlive both writes.
  EXPECT_EQ(byFile.Finish(), expected);
  auto bundle = AssetBundle::LoadFromFile(folder / "by_file.zip");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadText("data/big.bin"), big);
}

TEST(AssetBundleWriterFileTest, AMissingFileFailsNamingItAndLeavesNoArchive) {
  TempFolder folder("asset_bundle_writer_test");
  AssetBundleWriter writer;
  // Adding succeeds because only the name is checked here; the file is first looked for when the
  // archive is written.
  ASSERT_TRUE(writer.AddFile("gone", folder / "gone.bin"));
  try {
    writer.WriteToFile(folder / "out.zip");
    FAIL() << "no error";
  } catch (const Platform::IOException& error) {
    EXPECT_NE(std::string(error.what()).find("gone.bin"), std::string::npos) << error.what();
  }
  // The failed write discards the open archive, so nothing appears at the target path.
  EXPECT_FALSE(std::filesystem::exists(folder / "out.zip"));
}

TEST(AssetBundleWriterFileTest, AnEmptyArchiveIsWrittenAsItsEndRecord) {
  TempFolder folder("asset_bundle_writer_test");
  AssetBundleWriter writer;
  // With no entries the writer bypasses libzip and writes the bare end record itself.
  writer.WriteToFile(folder / "empty.zip");
  auto bundle = AssetBundle::LoadFromFile(folder / "empty.zip");
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(bundle->AssetNames().empty());
}

}  // namespace
}  // namespace Engine
