/*
 * Tests ExtractArchive, which unpacks a zip into an existing target folder and returns an
 * ExtractReport: counts of extracted, refused and failed entries, plus flags for whether the
 * archive opened and whether a size limit stopped it. Each test builds an archive with ZipWriter,
 * then checks both the report and the exact set of paths left on disk. ZipWriter can also write
 * links, special files and entries whose stated size or checksum is false. SafeEntryName, which
 * maps a raw entry name to a relative path or to an empty string, is checked on its own at the
 * end.
 */
#include "update/extract_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/temp_env.h"
#include "support/zip_writer.h"

namespace {

namespace fs = std::filesystem;

class ExtractArchiveTest : public ::testing::Test {
 protected:
  // Both folders are made before each test, because ExtractArchive does not create a missing
  // target, as the last check of DamagedArchivesLeaveNoPartialFiles shows.
  void SetUp() override {
    fs::create_directories(target);
    fs::create_directories(outside);
  }
  // Every path below the temporary folder, relative to it.
  std::set<std::string> Tree() const {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root.path()))
      paths.insert(fs::relative(entry.path(), root.path()).generic_string());
    return paths;
  }

  TempFolder root;
  // target sits two levels down, so names with one or two ".." would land inside the root and show
  // up in Tree().
  std::string target = root / "box/temp";
  std::string outside = root / "outside";
  std::string archive = root / "update.zip";
};

TEST_F(ExtractArchiveTest, RefusesEscapingNamesAndExtractsTheRest) {
  // Twelve names, each with a leading slash or backslash, a drive letter (with or without a slash)
  // or a ".." segment. Each would land outside target and must be refused.
  const char* refused[] = {
      "/abs.txt",   "../evil.txt",   "box/../../evil2.txt",  "C:/evil.txt",  "c:evil.txt",
      "\\abs2.txt", "..\\evil3.txt", "a\\..\\..\\evil4.txt", "D:\\evil.txt", "../outside/x.txt",
      "..",         "./../evil5.txt"};
  {
    // The writer goes out of scope at the closing brace, before ExtractArchive reads the file.
    ZipWriter zip(archive);
    ASSERT_TRUE(zip.Ok());
    ASSERT_TRUE(zip.Add("first.txt", "one"));
    for (const char* name : refused) ASSERT_TRUE(zip.Add(name, "escaped")) << name;
    // A name ending in "/" is a directory entry and creates a folder.
    ASSERT_TRUE(zip.Add("folder/", ""));
    ASSERT_TRUE(zip.Add("deep/er/inner.txt", "two"));
    ASSERT_TRUE(zip.Add("win\\style.txt", "three"));
    ASSERT_TRUE(zip.Add("./dotted.txt", "four"));
  }
  const ExtractReport report = ExtractArchive(archive, target);
  EXPECT_TRUE(report.opened);
  EXPECT_FALSE(report.stopped);
  EXPECT_EQ(report.refused, static_cast<int>(std::size(refused)));
  // Five entries extract: first.txt, folder/, inner.txt, the backslash name and ./dotted.txt. With
  // twelve refused, Complete() is false.
  EXPECT_EQ(report.extracted, 5);
  EXPECT_FALSE(report.Complete());
  EXPECT_EQ(ReadTextFile(target + "/first.txt").value_or(""), "one");
  EXPECT_EQ(ReadTextFile(target + "/deep/er/inner.txt").value_or(""), "two");
  // A backslash in a name becomes a folder separator.
  EXPECT_EQ(ReadTextFile(target + "/win/style.txt").value_or(""), "three");
  EXPECT_EQ(ReadTextFile(target + "/dotted.txt").value_or(""), "four");
  EXPECT_TRUE(fs::is_directory(target + "/folder"));
  // The exact set shows that no refused name created a file or folder anywhere under the root.
  EXPECT_EQ(Tree(), (std::set<std::string>{
                        "box", "box/temp", "box/temp/first.txt", "box/temp/folder", "box/temp/deep",
                        "box/temp/deep/er", "box/temp/deep/er/inner.txt", "box/temp/win",
                        "box/temp/win/style.txt", "box/temp/dotted.txt", "outside", "update.zip"}));
  struct stat st {};
  ASSERT_EQ(stat((target + "/first.txt").c_str(), &st), 0);
  // A file added with no mode comes out readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ExtractArchiveTest, NeverWritesThroughLinks) {
  // A link entry in the archive, and links already waiting in the target folder.
  {
    ZipWriter zip(archive);
    // A link entry whose content is a path, plus a fifo. Both are refused rather than created,
    // which gives refused == 2.
    ASSERT_TRUE(zip.Add("link", outside + "/secret", S_IFLNK | 0777));
    ASSERT_TRUE(zip.Add("fifo", "", S_IFIFO | 0600));
    ASSERT_TRUE(zip.Add("planted.txt", "replaced"));
    ASSERT_TRUE(zip.Add("via/x.txt", "through the link"));
    ASSERT_TRUE(zip.Add("plain.sh", "#!/bin/sh\n", S_IFREG | 0755));
  }
  WriteTextFile(outside + "/secret", "kept");
  // planted.txt is a link to a file outside. Extraction replaces the link with a regular file, so
  // the target of the link keeps "kept".
  fs::create_symlink(outside + "/secret", target + "/planted.txt");
  // via links to the outside folder, so writing via/x.txt would land in outside. The entry fails
  // instead.
  fs::create_symlink(outside, target + "/via");

  const ExtractReport report = ExtractArchive(archive, target);
  EXPECT_TRUE(report.opened);
  EXPECT_EQ(report.refused, 2);
  EXPECT_EQ(report.failed, 1);  // via/x.txt: "via" is a link
  EXPECT_EQ(report.extracted, 2);
  EXPECT_EQ(ReadTextFile(outside + "/secret").value_or(""), "kept");
  EXPECT_FALSE(fs::exists(outside + "/x.txt"));
  EXPECT_FALSE(fs::is_symlink(target + "/planted.txt"));
  EXPECT_EQ(ReadTextFile(target + "/planted.txt").value_or(""), "replaced");
  // symlink_status checks the name itself, so a link that points nowhere still counts as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(target + "/link")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(target + "/fifo")));
  EXPECT_EQ(ReadTextFile(target + "/plain.sh").value_or(""), "#!/bin/sh\n");
}

TEST_F(ExtractArchiveTest, DamagedArchivesLeaveNoPartialFiles) {
  const std::string big(200000, 'x');
  {
    ZipWriter zip(archive);
    ASSERT_TRUE(zip.Add("good.txt", "fine"));
    // Stored uncompressed with the right size (13 bytes) but the checksum of other text, so it
    // fails its check.
    ASSERT_TRUE(zip.AddStoredClaiming("crc.txt", "checksum lies", 13, ZipWriter::Crc("other")));
    // States 5 bytes but carries more: no more than 5 are ever taken, and the checksum of
    // the whole fails them.
    ASSERT_TRUE(zip.AddStoredClaiming("longer.txt", big, 5, ZipWriter::Crc(big)));
    ASSERT_TRUE(zip.Add("after.txt", "still read"));
  }
  ExtractReport report = ExtractArchive(archive, target);
  EXPECT_TRUE(report.opened);
  // crc.txt and longer.txt fail while good.txt and after.txt extract; a bad entry does not stop
  // the ones after it.
  EXPECT_EQ(report.failed, 2);
  EXPECT_EQ(report.extracted, 2);
  EXPECT_FALSE(fs::exists(target + "/crc.txt"));
  EXPECT_FALSE(fs::exists(target + "/longer.txt"));
  EXPECT_EQ(ReadTextFile(target + "/after.txt").value_or(""), "still read");
  // No file whose name starts with .vantor may be left in target once the failed entries are
  // dropped.
  for (const auto& entry : fs::directory_iterator(target))
    EXPECT_EQ(entry.path().filename().string().rfind(".vantor", 0), std::string::npos)
        << entry.path();

  // The same archive cut short, a file that is no zip, and nothing at all.
  const std::string whole = ReadTextFile(archive).value_or("");
  const std::string cut = root / "cut.zip";
  // Keeping only the first half cuts off the central directory at the end of a zip, so the archive
  // cannot be opened.
  WriteTextFile(cut, whole.substr(0, whole.size() / 2));
  WriteTextFile(root / "text.zip", "this is not an archive\n");
  for (const std::string& path : {cut, root / "text.zip", root / "missing.zip"}) {
    report = ExtractArchive(path, root / "other");
    EXPECT_FALSE(report.opened) << path;
    // The target root/other does not exist before or after: an archive that fails to open creates
    // no folder.
    EXPECT_FALSE(fs::exists(root / "other")) << path;
  }
  // A target folder that does not exist is not created.
  EXPECT_FALSE(ExtractArchive(archive, root / "nowhere/deeper").opened);
}

TEST_F(ExtractArchiveTest, AnEmptyArchiveGivesNothing) {
  { ZipWriter zip(archive); }
  // minizip does not open an archive without entries; either way nothing is there to run.
  const ExtractReport report = ExtractArchive(archive, target);
  // Complete() is false whether or not the archive opened, so an empty archive never counts as a
  // finished extraction.
  EXPECT_FALSE(report.Complete());
  EXPECT_EQ(report.extracted, 0);
  EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(ExtractArchiveTest, SizeLimitStopsTheArchive) {
  // 4 << 20 is 4 MiB of zero bytes per entry.
  const std::string zeros(4 << 20, '\0');
  {
    ZipWriter zip(archive);
    ASSERT_TRUE(zip.Add("small.txt", "fits"));
    ASSERT_TRUE(zip.Add("bomb1.bin", zeros));
    ASSERT_TRUE(zip.Add("bomb2.bin", zeros));
    ASSERT_TRUE(zip.Add("late.txt", "never reached"));
  }
  // Zeros compress well, so a small archive is enough to reach the limit.
  ASSERT_LT(fs::file_size(archive), 100000u);  // it inflates 200-fold
  // With a 6 MiB limit, small.txt and bomb1.bin (4 MiB) fit. bomb2.bin would bring the total to
  // about 8 MiB, so it is not kept, extraction stops there, and late.txt is never read.
  const ExtractReport report = ExtractArchive(archive, target, 6 << 20);
  EXPECT_TRUE(report.stopped);
  EXPECT_FALSE(report.Complete());
  EXPECT_EQ(ReadTextFile(target + "/small.txt").value_or(""), "fits");
  EXPECT_EQ(fs::file_size(target + "/bomb1.bin"), zeros.size());
  EXPECT_FALSE(fs::exists(target + "/bomb2.bin"));
  EXPECT_FALSE(fs::exists(target + "/late.txt"));

  // The default limit: an entry that states more than 1 GiB is not begun.
  const std::string claims = root / "claims.zip";
  {
    ZipWriter zip(claims);
    // It states kExtractLimitBytes + 1 bytes while carrying four, so the stated size alone stops
    // it before anything is written.
    ASSERT_TRUE(zip.AddStoredClaiming("huge.bin", "tiny", kExtractLimitBytes + 1, 0));
  }
  const ExtractReport huge = ExtractArchive(claims, target);
  EXPECT_TRUE(huge.stopped);
  EXPECT_FALSE(fs::exists(target + "/huge.bin"));
}

TEST_F(ExtractArchiveTest, NamesAreUtf8WhenFlaggedElseCodePage437) {
  {
    ZipWriter zip(archive);
    // Without the UTF-8 flag the bytes are read as code page 437 and the file is written under the
    // matching UTF-8 name.
    ASSERT_TRUE(zip.Add("caf\x82 \x9b.txt", "cp437"));
    ASSERT_TRUE(zip.Add("\xe6\x97\xa5\xe6\x9c\xac.txt", "utf8", 0, true));
    // Flagged as UTF-8 but not valid UTF-8, so the entry is refused.
    ASSERT_TRUE(zip.Add("bad\xff\xfe.txt", "invalid", 0, true));
  }
  const ExtractReport report = ExtractArchive(archive, target);
  EXPECT_EQ(report.extracted, 2);
  EXPECT_EQ(report.refused, 1);
  EXPECT_EQ(ReadTextFile(target + "/caf\xc3\xa9 \xc2\xa2.txt").value_or(""), "cp437");
  EXPECT_EQ(ReadTextFile(target + "/\xe6\x97\xa5\xe6\x9c\xac.txt").value_or(""), "utf8");
}

TEST(SafeEntryNameTest, KeepsRelativeNamesOnly) {
  // An empty result means refused: a ".." segment, a name that is only a root, a letter drive, or
  // a control character such as tab. "..a" and "..b" are kept because they are not whole ".."
  // segments. A doubled slash collapses, "./" drops, and a trailing slash stays. "1:" is kept
  // because only a letter counts as a drive.
  const std::pair<const char*, const char*> cases[] = {
      {"a/b.txt", "a/b.txt"},
      {"a\\b.txt", "a/b.txt"},
      {"dir/", "dir/"},
      {"./a", "a"},
      {"a//b", "a/b"},
      {"", ""},
      {"/", ""},
      {"./", ""},
      {"a/../b", ""},
      {"..a/b", "..a/b"},
      {"a/..b", "a/..b"},
      {"Z:", ""},
      {"1:/x", "1:/x"},
      {"tab\there", ""},
  };
  for (const auto& [raw, safe] : cases) EXPECT_EQ(SafeEntryName(raw, true), safe) << raw;
  // The name is built with an explicit length so the embedded NUL reaches SafeEntryName, which
  // must refuse the whole name rather than cut it at "a".
  EXPECT_EQ(SafeEntryName(std::string("a\0b", 3), true), "");
}

}  // namespace
