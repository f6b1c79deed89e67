/*
 * Writes and reads real files in a temporary folder, checking exact contents, replacement, the
 * results for missing files and the errors for targets that cannot be written.
 */
#include "clientcore/platform/files.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/testing/temp_folder.h"

namespace Platform::Files {
namespace {

TEST(FilesTest, WriteAtomicallyThenReadBack) {
  Testing::TempFolder folder("files_test");
  // The explicit length keeps the zero byte and what follows it; without it the string would end
  // after "a".
  const std::string text("a\0b\n", 4);
  WriteAtomically(folder / "t.bin", text);
  EXPECT_EQ(ReadText(folder / "t.bin"), text);
  const std::vector<std::uint8_t> bytes = {0, 255, 7};
  WriteAtomically(folder / "t.bin", bytes);  // replaces the old file
  EXPECT_EQ(ReadBytes(folder / "t.bin"), bytes);
  EXPECT_FALSE(std::filesystem::exists(folder / "t.bin.partial"));
}

TEST(FilesTest, MissingFilesAndUnwritableTargets) {
  Testing::TempFolder folder("files_test");
  EXPECT_EQ(ReadText(folder / "none"), std::nullopt);
  EXPECT_EQ(ReadBytes(folder / "none"), std::nullopt);
  EXPECT_THROW(WriteAtomically(folder / "no" / "such" / "folder.txt", "x"), IOException);
  std::filesystem::create_directory(folder / "dir");
  std::filesystem::create_directory(folder / "dir" / "inside");
  EXPECT_THROW(WriteAtomically(folder / "dir", "x"), IOException);  // a non-empty folder
  // Here the write succeeded and the rename failed, so this checks the second of the two clean-up
  // paths.
  EXPECT_FALSE(std::filesystem::exists(folder / "dir.partial"));
}

}  // namespace
}  // namespace Platform::Files
