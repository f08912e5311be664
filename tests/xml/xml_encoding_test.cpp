// Load and Save: byte-order marks, UTF-16/32, declared 8-bit encodings, UTF-8
// detection, the encoding-name table and the file-level failures.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "xml_test_util.h"

using xmltest::Logged;

namespace {

// The expected decode of every encoded form below; kUtf8 holds the same document as UTF-8 bytes.
const wchar_t kText[] = L"<r a=\"\x00E9\x0416\x4E2D\"><k n=\"1\"/></r>";

// Encodes wide text as UTF-16 bytes in the chosen order, optionally behind a 0xFEFF mark. A code
// point at or above 0x10000 becomes a surrogate pair: 0x1F600 gives c = 0xF600, then high 0xD800 +
// 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
std::string Utf16(const std::wstring& s, bool be, bool bom) {
  std::string out;
  auto put = [&](unsigned u) {
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    if (be) out += hi, out += lo;
    else out += lo, out += hi;
  };
  if (bom) put(0xFEFF);
  for (wchar_t w : s) {
    unsigned c = static_cast<unsigned>(w);
    if (c >= 0x10000) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// Writes each wide unit as four bytes, low byte first, reversed for big-endian; the mark is 0xFEFF
// in the same order.
std::string Utf32(const std::wstring& s, bool be, bool bom) {
  std::string out;
  auto put = [&](unsigned u) {
    char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    if (be) out += b[3], out += b[2], out += b[1], out += b[0];
    else out.append(b, 4);
  };
  if (bom) put(0xFEFF);
  for (wchar_t w : s) put(static_cast<unsigned>(w));
  return out;
}

const std::string kUtf8 = "<r a=\"\xC3\xA9\xD0\x96\xE4\xB8\xAD\"><k n=\"1\"/></r>";

// Writes the bytes to a file under dir, expects Load to succeed and returns the decoded text; the
// caller's doc stays loaded for further checks.
std::wstring LoadText(const xmltest::TempDir& dir, const std::string& name,
                      const std::string& bytes, XmlDocument& doc) {
  xmltest::WriteBytes(dir.File(name), bytes);
  EXPECT_TRUE(doc.Load(dir.WFile(name))) << name;
  return doc.GetDocument();
}

}  // namespace

// UTF-8 with and without a mark and UTF-16 in both orders with and without a mark must all give
// the same text. bom is logged for the marked UTF-8 file and not for the plain one, and
// endian_swap for big-endian input with a mark.
TEST(XmlEncoding, BomFormsAndUtf16BeLoadToTheSameText) {
  xmltest::TempDir dir;
  XmlDocument a, b, c, d, e, f;
  EXPECT_EQ(LoadText(dir, "plain.xml", kUtf8, a), kText);
  EXPECT_FALSE(Logged(a, L"bom"));
  EXPECT_EQ(LoadText(dir, "bom.xml", "\xEF\xBB\xBF" + kUtf8, b), kText);
  EXPECT_TRUE(Logged(b, L"bom"));
  EXPECT_EQ(LoadText(dir, "le.xml", Utf16(kText, false, true), c), kText);
  EXPECT_EQ(LoadText(dir, "be.xml", Utf16(kText, true, true), d), kText);
  EXPECT_TRUE(Logged(d, L"endian_swap"));
  EXPECT_EQ(LoadText(dir, "le_nobom.xml", Utf16(kText, false, false), e), kText);
  EXPECT_EQ(LoadText(dir, "be_nobom.xml", Utf16(kText, true, false), f), kText);
  for (XmlDocument* doc : {&a, &b, &c, &d, &e, &f}) {
    EXPECT_TRUE(doc->IsWellFormed());
    ASSERT_TRUE(doc->FindElement(L"r"));
    EXPECT_EQ(doc->GetAttribute(L"a"), L"\x00E9\x0416\x4E2D");
  }
}

// On load the surrogate pair is combined into one wide unit, so a holds "x" plus one character
// (size 2); on save it is split again, and the output repeats the input bytes, mark and byte order
// included.
TEST(XmlEncoding, Utf16SurrogatePairsCombineAndSplit) {
  xmltest::TempDir dir;
  std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"x";
  text += static_cast<wchar_t>(0x1F600);
  text += L"\"/>";
  XmlDocument doc;
  EXPECT_EQ(LoadText(dir, "sp.xml", Utf16(text, false, true), doc), text);
  ASSERT_TRUE(doc.FindElement(L"r"));
  EXPECT_EQ(doc.GetAttribute(L"a").size(), 2u);
  ASSERT_TRUE(doc.Save(dir.WFile("sp_out.xml")));
  EXPECT_EQ(xmltest::ReadBytes(dir.File("sp_out.xml")), Utf16(text, false, true));
  // Big-endian in, big-endian out, mark kept.
  XmlDocument be;
  EXPECT_EQ(LoadText(dir, "spbe.xml", Utf16(text, true, true), be), text);
  ASSERT_TRUE(be.Save(dir.WFile("spbe_out.xml")));
  EXPECT_EQ(xmltest::ReadBytes(dir.File("spbe_out.xml")), Utf16(text, true, true));
}

// UTF-32 with a mark, without one and big-endian all load; a holds 0x0416 and 0x1F600 as two
// units. Each document saves in the form it was read: plain without a mark, be big-endian with
// one.
TEST(XmlEncoding, Utf32) {
  xmltest::TempDir dir;
  std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-32\"?><r a=\"\x0416";
  text += static_cast<wchar_t>(0x1F600);
  text += L"\"/>";
  XmlDocument bom, plain, be;
  EXPECT_EQ(LoadText(dir, "32bom.xml", Utf32(text, false, true), bom), text);
  EXPECT_EQ(LoadText(dir, "32.xml", Utf32(text, false, false), plain), text);
  EXPECT_EQ(LoadText(dir, "32be.xml", Utf32(text, true, true), be), text);
  ASSERT_TRUE(plain.FindElement(L"r"));
  std::wstring a = plain.GetAttribute(L"a");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(static_cast<unsigned>(a[1]), 0x1F600u);
  ASSERT_TRUE(plain.Save(dir.WFile("32_out.xml")));
  EXPECT_EQ(xmltest::ReadBytes(dir.File("32_out.xml")), Utf32(text, false, false));
  ASSERT_TRUE(be.Save(dir.WFile("32be_out.xml")));
  EXPECT_EQ(xmltest::ReadBytes(dir.File("32be_out.xml")), Utf32(text, true, true));
}

// The ISO-8859-1 bytes are converted on load, logged as converted_to, and the document is saved
// back in that encoding; characters it cannot encode are written as "?" and logged as
// conversion_loss. The windows-1251 file round-trips byte for byte, its single-quoted declaration
// included.
TEST(XmlEncoding, DeclaredLatin1AndWindows1251) {
  xmltest::TempDir dir;
  XmlDocument latin;
  std::string l1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r a=\"caf\xE9 \xA9\"/>";
  LoadText(dir, "l1.xml", l1, latin);
  EXPECT_TRUE(latin.IsWellFormed());
  ASSERT_TRUE(latin.FindElement(L"r"));
  EXPECT_EQ(latin.GetAttribute(L"a"), L"caf\x00E9 \x00A9");
  EXPECT_TRUE(Logged(latin, L"converted_to"));
  // Saved back in the declared encoding.
  ASSERT_TRUE(latin.SetAttribute(L"b", L"\x00FC\x4E2D"));  // the CJK character has no Latin-1 form
  ASSERT_TRUE(latin.Save(dir.WFile("l1_out.xml")));
  EXPECT_TRUE(Logged(latin, L"conversion_loss"));
  EXPECT_EQ(
      xmltest::ReadBytes(dir.File("l1_out.xml")),
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r a=\"caf\xE9 \xA9\" b=\"\xFC?\"/>");

  XmlDocument cyr;
  std::string w1251 =
      "<?xml version='1.0' encoding='windows-1251'?><profile "
      "name=\"\xCF\xF0\xEE\xF4\xE8\xEB\xFC\"/>";
  LoadText(dir, "cyr.xml", w1251, cyr);
  ASSERT_TRUE(cyr.FindElement(L"profile"));
  EXPECT_EQ(cyr.GetAttribute(L"name"), L"\x041F\x0440\x043E\x0444\x0438\x043B\x044C");
  ASSERT_TRUE(cyr.Save(dir.WFile("cyr_out.xml")));
  EXPECT_EQ(xmltest::ReadBytes(dir.File("cyr_out.xml")), w1251);
}

// With no XML declaration, the charset in the HTML meta tag chooses windows-1251 for the attribute
// byte.
TEST(XmlEncoding, HtmlMetaCharset) {
  xmltest::TempDir dir;
  XmlDocument doc;
  std::string html =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
      "</head><body a=\"\xC6\"></body></html>";
  LoadText(dir, "h.html", html, doc);
  ASSERT_TRUE(doc.FindElement(L"html"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(L"body"));
  EXPECT_EQ(doc.GetAttribute(L"a"), L"\x0416");
}

// Bytes that are valid UTF-8 decode as UTF-8; bytes that are not are read as windows-1252, and
// both cases log utf8_detection.
TEST(XmlEncoding, Utf8DetectionWithoutDeclaration) {
  xmltest::TempDir dir;
  XmlDocument utf8, ansi;
  // Not starting with "<": the bytes decide.
  LoadText(dir, "u.xml", "  \n<r a=\"\xC3\xA9\"/>", utf8);
  EXPECT_TRUE(Logged(utf8, L"utf8_detection"));
  ASSERT_TRUE(utf8.FindElement(L"r"));
  EXPECT_EQ(utf8.GetAttribute(L"a"), L"\x00E9");
  LoadText(dir, "a.xml", "  \n<r a=\"\xE9\x80\"/>", ansi);
  EXPECT_TRUE(Logged(ansi, L"utf8_detection"));
  ASSERT_TRUE(ansi.FindElement(L"r"));
  EXPECT_EQ(ansi.GetAttribute(L"a"), L"\x00E9\x20AC");  // windows-1252
}

// Two zero bytes after "<r " are dropped and logged as nulls_removed, leaving the plain document.
TEST(XmlEncoding, NullBytesRemoved) {
  xmltest::TempDir dir;
  XmlDocument doc;
  std::string bytes = "<r a=\"1\"/>";
  bytes.insert(3, 2, '\0');
  LoadText(dir, "n.xml", bytes, doc);
  EXPECT_TRUE(Logged(doc, L"nulls_removed"));
  EXPECT_EQ(doc.GetDocument(), L"<r a=\"1\"/>");
}

// UTF-8 is decoded in bulk (runs of ASCII sixteen bytes at a time, the result a block
// at a time): pieces of every kind at every offset must come out as they would one by
// one. A malformed sequence becomes one U+FFFD; zero bytes are dropped and counted.
namespace {
// One input fragment with its expected decode; the size is given separately because one fragment
// is a zero byte.
struct Utf8Piece {
  const char* bytes;
  size_t size;
  const wchar_t* text;  // what the bytes decode to
};
}  // namespace

// A fixed-seed generator picks pieces until the input reaches 20000 bytes, so each run sees the
// same input while pieces of 1 to 31 bytes fall at every alignment against the 16-byte ASCII runs.
// The zero-byte pieces are counted to match the count in the nulls_removed log entry.
TEST(XmlEncoding, Utf8PiecesAtEveryOffsetDecodeAlike) {
  const Utf8Piece pieces[] = {
      {"a", 1, L"a"},
      {"0123456789abcdefghijklmnopqrstu", 31, L"0123456789abcdefghijklmnopqrstu"},
      {"\xC3\xA9", 2, L"\x00E9"},
      {"\xE4\xB8\xAD", 3, L"\x4E2D"},
      {"\xF0\x9F\x98\x80", 4, L"\U0001F600"},
      {"\0", 1, L""},
      {"\x80", 1, L"\xFFFD"},
      {"\xFF", 1, L"\xFFFD"},
      {"\xC3z", 2, L"\xFFFDz"},  // a continuation byte missing
      {"\xE4\xB8z", 3, L"\xFFFDz"},
      {"\xC0\xAF", 2, L"\xFFFD"},          // overlong
      {"\xED\xA0\x80", 3, L"\xFFFD"},      // a surrogate
      {"\xF4\x90\x80\x80", 4, L"\xFFFD"},  // past U+10FFFF
  };
  std::string bytes = "<r>";
  std::wstring expected = L"<r>";
  size_t nulls = 0;
  uint32_t seed = 7;
  while (bytes.size() < 20000) {
    // A linear congruential step with multiplier 1103515245 and increment 12345; its upper bits
    // choose among the 13 pieces.
    seed = seed * 1103515245u + 12345u;
    const Utf8Piece& piece = pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
    bytes.append(piece.bytes, piece.size);
    expected += piece.text;
    if (piece.size == 1 && piece.bytes[0] == 0) ++nulls;
  }
  bytes += "</r>";
  expected += L"</r>";
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFromMemory(bytes.data(), bytes.size()));
  // Comparing with == instead of EXPECT_EQ keeps two 20000-character texts out of the failure
  // message.
  EXPECT_TRUE(doc.GetDocument() == expected) << "the decoded text differs";
  EXPECT_TRUE(Logged(doc, L"nulls_removed count=\"" + std::to_wstring(nulls) + L"\""))
      << doc.GetResult();
}

// Wide text may carry UTF-16 surrogate pairs (two units); UTF-8 output joins them.
TEST(XmlEncoding, SurrogatePairUnitsSaveAsOneUtf8Character) {
  // a holds the pair 0xD83D 0xDE00, which SaveToBytes joins into one four-byte UTF-8 character; b
  // holds a lone high surrogate, which is written as the replacement character.
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocument(L"<r a=\"\xD83D\xDE00\" b=\"\xD83D\"/>"));
  std::string bytes;
  ASSERT_TRUE(doc.SaveToBytes(bytes));
  EXPECT_EQ(bytes, "<r a=\"\xF0\x9F\x98\x80\" b=\"\xEF\xBF\xBD\"/>");
}

// The mark read from bom.xml is written again on save, while a document set from wide text saves
// as plain UTF-8 with no mark.
TEST(XmlEncoding, SaveWritesMarkOnlyWhenLoadedFileHadOne) {
  xmltest::TempDir dir;
  XmlDocument doc;
  LoadText(dir, "bom.xml", "\xEF\xBB\xBF" + kUtf8, doc);
  ASSERT_TRUE(doc.Save(dir.WFile("bom_out.xml")));
  EXPECT_EQ(xmltest::ReadBytes(dir.File("bom_out.xml")), "\xEF\xBB\xBF" + kUtf8);
  XmlDocument fresh;
  fresh.SetDocument(kText);
  ASSERT_TRUE(fresh.Save(dir.WFile("fresh.xml")));
  EXPECT_EQ(xmltest::ReadBytes(dir.File("fresh.xml")), kUtf8);
}

// Each encoding name is found through the declaration, and its two-byte sequence decodes to the
// expected character; a fresh document d is used per case while the same file name is overwritten.
TEST(XmlEncoding, NameTable) {
  XmlDocument doc;  // the table is reached through declarations
  xmltest::TempDir dir;
  struct Case {
    const char* name;
    const wchar_t* expect;
  } cases[] = {{"Shift_JIS", L"\x3042"}, {"gb2312", L"\x4E2D"}, {"big5", L"\x4E2D"}};
  const char* bytes[] = {"\x82\xA0", "\xD6\xD0", "\xA4\xA4"};
  for (int i = 0; i < 3; ++i) {
    std::string file = std::string("<?xml version=\"1.0\" encoding=\"") + cases[i].name +
                       "\"?><r a=\"" + bytes[i] + "\"/>";
    XmlDocument d;
    LoadText(dir, "n.xml", file, d);
    ASSERT_TRUE(d.FindElement(L"r")) << cases[i].name;
    EXPECT_EQ(d.GetAttribute(L"a"), cases[i].expect) << cases[i].name;
  }
}

// A failed Load empties the document, so there is nothing left to find. Saving into a missing
// folder and loading a directory fail as well, each logging file_error.
TEST(XmlEncoding, MissingFileFails) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocument(L"<r/>"));
  EXPECT_FALSE(doc.Load(L"/nonexistent/dir/file.xml"));
  EXPECT_TRUE(Logged(doc, L"file_error"));
  EXPECT_EQ(doc.GetDocument(), L"");
  EXPECT_FALSE(doc.FindElement());
  EXPECT_FALSE(doc.Save(L"/nonexistent/dir/out.xml"));
  EXPECT_TRUE(Logged(doc, L"file_error"));
  EXPECT_FALSE(doc.Load(L"/tmp"));  // a folder is no file
  EXPECT_TRUE(Logged(doc, L"file_error"));
}

// A save that fails half-way (here: the file-size limit, as a full disk would) reports
// failure and leaves the file that was there whole.
TEST(XmlEncoding, FailedSaveKeepsTheOldFile) {
  // The 20000-character attribute is larger than the 4096-byte file-size limit set below. SIGXFSZ
  // is ignored so the write fails with an error instead of ending the test process, and the limit
  // and handler are restored before any expectation is checked.
  xmltest::TempDir dir;
  const std::string old = "<?xml version=\"1.0\"?>\r\n<r kept=\"1\"/>\r\n";
  xmltest::WriteBytes(dir.File("out.xml"), old);
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocument((L"<r a=\"" + std::wstring(20000, L'x') + L"\"/>").c_str()));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = doc.Save(dir.WFile("out.xml"));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved_ok);
  EXPECT_TRUE(Logged(doc, L"file_error"));
  EXPECT_TRUE(xmltest::ReadBytes(dir.File("out.xml")) == old) << "the old file was cut short";
  // The folder must hold only out.xml afterwards: the `ls -A | wc -l` count has to be 1.
  EXPECT_EQ(std::system(("test $(ls -A '" + dir.File("") + "' | wc -l) -eq 1").c_str()), 0)
      << "a temporary file was left behind";
}

// A device is written through, never replaced by a plain file.
TEST(XmlEncoding, SaveToADeviceWritesThroughIt) {
  xmltest::TempDir dir;
  const std::string null_device = dir.File("null");
  // Creating a character device node needs privileges; without them the test is skipped. After
  // Save the path must still be a character device.
  if (mknod(null_device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocument(L"<r/>"));
  EXPECT_TRUE(doc.Save(dir.WFile("null")));
  struct stat st {};
  ASSERT_EQ(stat(null_device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Something that is not a plain file (a named pipe nobody writes to) fails at once
// instead of blocking the caller.
TEST(XmlEncoding, NamedPipeIsRefusedWithoutWaiting) {
  xmltest::TempDir dir;
  // Opening a FIFO for reading with no writer would block; Load has to return at once with
  // file_error instead.
  ASSERT_EQ(mkfifo(dir.File("pipe.xml").c_str(), 0600), 0);
  XmlDocument doc;
  EXPECT_FALSE(doc.Load(dir.WFile("pipe.xml")));
  EXPECT_TRUE(Logged(doc, L"file_error"));
}

// The bytes are 8-bit, so the UTF-16 declaration is ignored and the attribute decodes as UTF-8.
TEST(XmlEncoding, DeclaredUtf16InEightBitBytesIsIgnored) {
  xmltest::TempDir dir;
  XmlDocument doc;
  LoadText(dir, "w.xml", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\xC3\xA9\"/>", doc);
  ASSERT_TRUE(doc.FindElement(L"r"));
  EXPECT_EQ(doc.GetAttribute(L"a"), L"\x00E9");
}

// A document built here with a UTF-16 declaration saves as little-endian UTF-16 with no mark, its
// first two bytes "<" and 0, and loads back to the same text.
TEST(XmlEncoding, DeclaredUtf16DocumentSavesAndReloads) {
  xmltest::TempDir dir;
  XmlDocument doc;
  doc.SetDocument(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n");
  ASSERT_TRUE(doc.AddElement(L"r"));
  ASSERT_TRUE(doc.SetAttribute(L"a", L"\x4E2D\x0416"));
  ASSERT_TRUE(doc.Save(dir.WFile("u16.xml")));
  std::string bytes = xmltest::ReadBytes(dir.File("u16.xml"));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("<\0", 2));  // no mark for a document made here
  XmlDocument back;
  ASSERT_TRUE(back.Load(dir.WFile("u16.xml")));
  EXPECT_EQ(back.GetDocument(), doc.GetDocument());
  ASSERT_TRUE(back.FindElement(L"r"));
  EXPECT_EQ(back.GetAttribute(L"a"), L"\x4E2D\x0416");
}

// Every prefix of a marked UTF-8 file, from empty to whole, must load, and walking its elements
// must not fail. Then random bytes behind several marks and declarations must load, be found not
// well-formed, keep the result log at 1200 characters or fewer and still save.
TEST(XmlEncoding, TruncatedAndBinaryFilesLoadOrFailCleanly) {
  xmltest::TempDir dir;
  std::string full = "\xEF\xBB\xBF<?xml version=\"1.0\"?><r><k a=\"\xE4\xB8\xAD\"/><k b='2'/></r>";
  for (size_t n = 0; n <= full.size(); ++n) {
    XmlDocument doc;
    xmltest::WriteBytes(dir.File("t.xml"), full.substr(0, n));
    EXPECT_TRUE(doc.Load(dir.WFile("t.xml")));
    while (doc.FindElement()) {
      doc.GetAttribute(L"a");
      if (!doc.IntoElement()) break;
    }
  }
  // 200000 bytes from the top byte of a fixed-seed generator, so the same binary input is used on
  // every run.
  std::string binary;
  uint32_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1103515245u + 12345u;
    binary += static_cast<char>(seed >> 24);
  }
  for (const char* prefix :
       {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF", "<", "<?xml encoding='utf-32'?>"}) {
    XmlDocument doc;
    xmltest::WriteBytes(dir.File("bin.xml"), prefix + binary);
    EXPECT_TRUE(doc.Load(dir.WFile("bin.xml")));
    EXPECT_FALSE(doc.IsWellFormed());
    EXPECT_LE(doc.GetResult().size(), 1200u);
    std::string out;
    EXPECT_TRUE(doc.SaveToBytes(out));
  }
}

// About 50 MiB of key lines are written with stdio, bypassing XmlDocument, then loaded; more than
// 400000 keys must be counted in order, and every 50000th key's code and name are checked.
TEST(XmlEncoding, LargeGeneratedFile) {
  xmltest::TempDir dir;
  std::string path = dir.File("big.xml");
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Keyboard>\r\n", f);
    size_t written = 0;
    char line[256];
    // Runs until 50 MiB are written; key i carries i in both code and name, so the count of keys
    // read so far must equal the number in those attributes.
    for (int i = 0; written < 50u * 1024 * 1024; ++i) {
      int n = std::snprintf(line, sizeof line,
                            "  <key code=\"%d\" x=\"%d\" y=\"%d\" w=\"60\" h=\"60\" light=\"%d\" "
                            "name=\"K\xD0\x96%d\" page=\"1\"/>\r\n",
                            i, i % 1280, i % 720, i % 128, i);
      std::fwrite(line, 1, static_cast<size_t>(n), f);
      written += static_cast<size_t>(n);
    }
    std::fputs("</Keyboard>\r\n", f);
    std::fclose(f);
  }
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(std::wstring(path.begin(), path.end())));
  EXPECT_TRUE(doc.IsWellFormed());
  ASSERT_TRUE(doc.FindElement(L"Keyboard"));
  ASSERT_TRUE(doc.IntoElement());
  long count = 0;
  while (doc.FindElement(L"key")) {
    if (count % 50000 == 0) {
      EXPECT_EQ(doc.GetAttribute(L"code"), std::to_wstring(count));
      EXPECT_EQ(doc.GetAttribute(L"name"), L"K\x0416" + std::to_wstring(count));
    }
    ++count;
  }
  EXPECT_GT(count, 400000);
}
