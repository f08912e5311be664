// Save replaces a plain file through a temporary that is flushed, renamed over it and
// followed by a flush of the folder. These cases cover the folder side of that: a
// name without a folder part, and a folder this user may write into but not read.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "xml_test_util.h"

namespace {

// Saves a fresh document over `old_file`, then answers what a new document loads from it.
std::wstring SaveOverAndReload(const std::wstring& path, const std::string& old_file) {
  xmltest::WriteBytes(old_file, "<r old=\"1\"/>");
  XmlDocument doc;
  EXPECT_TRUE(doc.SetDocument(L"<r new=\"\x4E2D\"/>"));
  EXPECT_TRUE(doc.Save(path)) << doc.GetResult();
  XmlDocument back;
  EXPECT_TRUE(back.Load(path)) << back.GetResult();
  return back.GetDocument();
}

}  // namespace

TEST(XmlSave, RelativeNameIsReplacedInTheCurrentFolder) {
  xmltest::TempDir dir;
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.File("").c_str()), 0);
  const std::wstring text = SaveOverAndReload(L"plain.xml", dir.File("plain.xml"));
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(text, L"<r new=\"\x4E2D\"/>");
  EXPECT_EQ(std::system(("test $(ls -A '" + dir.File("") + "' | wc -l) -eq 1").c_str()), 0)
      << "a temporary file was left behind";
}

// The folder cannot be opened to be flushed; the save itself still succeeds. (Run as
// root, the folder opens anyway and this is a plain save.)
TEST(XmlSave, FolderWithoutReadPermissionStillSaves) {
  xmltest::TempDir dir;
  const std::string folder = dir.File("write_only");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string file = folder + "/doc.xml";
  xmltest::WriteBytes(file, "");
  ASSERT_EQ(chmod(folder.c_str(), 0300), 0);
  const std::wstring text = SaveOverAndReload(std::wstring(file.begin(), file.end()), file);
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(text, L"<r new=\"\x4E2D\"/>");
}
