// Skin images: decoding, the per-window cache, bad files, built-in skins, GIF
// frames, MImageList and BMP files.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "render_test_util.h"
#include "tessel/core/embedded_skins.h"
#include "tessel/core/image.h"
#include "tessel/core/image_list.h"
#include "tessel/core/render.h"

using render_test::Alpha;
using render_test::NewSurface;
using render_test::Pixel;
namespace fs = std::filesystem;

namespace {

// ASSERT in a void helper returns only from the helper, so a failed write still lets the calling
// test go on.
void WritePng(const fs::path& path, int w, int h, uint32_t rgb = 0x10A8FD) {
  cairo_surface_t* s = NewSurface(w, h, rgb);
  ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

// An ofstream opened this way truncates a file that already exists. Binary mode keeps the bytes as
// given.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The extra parentheses around the first iterator keep this from being parsed as a function
// declaration.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 3-frame 4 x 2 GIF written with giflib: red, green, blue frames.
void WriteGif(const fs::path& path) {
  int error = 0;
  // With false, giflib does not refuse a path that already exists.
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  ASSERT_NE(gif, nullptr);
  // Each frame's pixels hold the frame index, so frame 0 uses entry 0 (red), frame 1 green and
  // frame 2 blue. The fourth entry fills the map out to four colours and is never used.
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  ASSERT_EQ(EGifPutScreenDesc(gif, 4, 2, 2, 0, map), GIF_OK);
  // Netscape loop extension.
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
  unsigned char loop[3] = {1, 0, 0};
  EGifPutExtensionBlock(gif, 3, loop);
  EGifPutExtensionTrailer(gif);
  for (int frame = 0; frame < 3; ++frame) {
    GraphicsControlBlock gcb{};
    gcb.DelayTime = 5;  // 50 ms
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    // Each frame covers the whole 4 x 2 screen from (0, 0), is not interlaced and has no local
    // map, so the global map set above applies.
    EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
    GifPixelType line[4] = {GifPixelType(frame), GifPixelType(frame), GifPixelType(frame),
                            GifPixelType(frame)};
    for (int y = 0; y < 2; ++y) EGifPutLine(gif, line, 4);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
}

// A program folder with skins/theme1/ set as the toolkit's program folder.
struct SkinFolder {
  render_test::TempDir dir;
  fs::path skins;
  SkinFolder() {
    skins = dir.path / "skins" / "theme1";
    fs::create_directories(skins);
    SetTesselProgramFolder(dir.path.wstring());
  }
  ~SkinFolder() { SetTesselProgramFolder(L""); }
};

}  // namespace

// 100 / 3 by integer division gives 33 and drops the spare pixel. The frame height is the full
// image height.
TEST(ImageCache, FrameWidthIsWidthOverCount) {
  SkinFolder folder;
  WritePng(folder.skins / "btn.png", 100, 10);
  MImageCache cache;
  ImgResInfo* info = cache.AddImgResInfo(L"btn.png", 3);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->image, nullptr);
  EXPECT_EQ(info->frame_width, 33);
  EXPECT_EQ(info->frame_height, 10);
  EXPECT_EQ(info->count, 3);
  EXPECT_EQ(info->key, L"btn.png");
}

TEST(ImageCache, CachedNameKeepsItsFirstCount) {
  SkinFolder folder;
  WritePng(folder.skins / "state.png", 120, 30);
  MImageCache cache;
  ImgResInfo* first = cache.AddImgResInfo(L"state.png", 4);
  // The same name with a different count returns the first entry unchanged: its width stays 120 /
  // 4 = 30 and its count stays 4.
  ImgResInfo* second = cache.AddImgResInfo(L"state.png", 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->frame_width, 30);
  EXPECT_EQ(second->count, 4);
  EXPECT_EQ(cache.Size(), 1u);
  cache.ClearImgResInfo();
  EXPECT_EQ(cache.Size(), 0u);
  // Once the cache is cleared the file is decoded again, and the new count gives 120 / 2 = 60.
  ImgResInfo* third = cache.AddImgResInfo(L"state.png", 2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->frame_width, 60);
}

TEST(ImageCache, BackslashNamesResolveToSubFolders) {
  SkinFolder folder;
  fs::create_directories(folder.skins / "icon");
  WritePng(folder.skins / "icon" / "tab_home.png", 40, 20);
  MImageCache cache;
  // A backslash in the name reaches the icon subfolder. The key keeps the name exactly as it was
  // asked for, and 40 / 2 = 20.
  ImgResInfo* info = cache.AddImgResInfo(L"icon\\tab_home.png", 2);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->frame_width, 20);
  EXPECT_EQ(info->key, L"icon\\tab_home.png");
}

TEST(ImageCache, FailuresAreNotCached) {
  SkinFolder folder;
  MImageCache cache;
  // A failed load leaves no entry, so the same name loads once the file exists.
  EXPECT_EQ(cache.AddImgResInfo(L"later.png", 1), nullptr);
  EXPECT_EQ(cache.Size(), 0u);
  WritePng(folder.skins / "later.png", 8, 8);
  ImgResInfo* info = cache.AddImgResInfo(L"later.png", 1);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->frame_width, 8);
  EXPECT_EQ(cache.AddImgResInfo(L"", 1), nullptr);
}

TEST(ImageCache, BrokenSkinFilesGiveNullImagesAndBlankAreas) {
  SkinFolder folder;
  WritePng(folder.skins / "good.png", 64, 32);
  const std::string png = ReadBytes(folder.skins / "good.png");
  WriteBytes(folder.skins / "truncated.png", png.substr(0, png.size() / 2));
  WriteBytes(folder.skins / "header_only.png", png.substr(0, 8));
  WriteBytes(folder.skins / "empty.png", "");
  WriteBytes(folder.skins / "text.png", "this is a text file, not a picture\n");
  std::string garbage(4096, '\0');
  // A fixed byte pattern that is not a valid picture in any format.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) & 0xFF);
  WriteBytes(folder.skins / "garbage.jpg", garbage);
  // Only the opening of a GIF header, with no image data after it.
  WriteBytes(folder.skins / "fake.gif", "GIF89a\x10\x00\x10\x00");
  std::string bad_bmp = "BM" + std::string(60, '\xFF');
  WriteBytes(folder.skins / "bad.bmp", bad_bmp);
  // A directory whose name looks like a PNG file.
  fs::create_directories(folder.skins / "folder.png");

  MImageCache cache;
  cairo_surface_t* s = NewSurface(50, 50);
  cairo_t* cr = cairo_create(s);
  for (const wchar_t* name :
       {L"missing.png", L"truncated.png", L"header_only.png", L"empty.png", L"text.png",
        L"garbage.jpg", L"fake.gif", L"bad.bmp", L"folder.png"}) {
    ImgResInfo* info = cache.AddImgResInfo(name, 4);
    EXPECT_EQ(info, nullptr) << std::string(name, name + wcslen(name));
    // A control draws with whatever it got: nothing.
    MRender::DrawImageFrame(cr, info ? info->image : nullptr, MRect(0, 0, 50, 50), 0, 0, 16, 16, 4);
  }
  cairo_destroy(cr);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(Pixel(s, x, y), 0u);
  cairo_surface_destroy(s);
  EXPECT_EQ(cache.Size(), 0u);
  // After all the failures a good file still loads, so none of them left the cache broken.
  EXPECT_NE(cache.AddImgResInfo(L"good.png", 4), nullptr);
  EXPECT_EQ(MRender::LoadImageFromMemory(nullptr, 0), nullptr);
}

TEST(ImageCache, DecodesPngJpegAndKeepsAlpha) {
  render_test::TempDir dir;
  cairo_surface_t* s = NewSurface(10, 10);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, (dir.path / "half.png").c_str());
  cairo_surface_destroy(s);
  auto image = MRender::LoadImageFromFile((dir.path / "half.png").wstring());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 10);
  EXPECT_EQ(image->FrameCount(), 1);
  const uint32_t p = Pixel(image->Surface(), 5, 5);
  // Half of 255 can round either way, hence the tolerance of 1 around 128.
  EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
  EXPECT_GT(ArgbRed(p), 250);

  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 16, 12);
  // gdk_pixbuf_fill takes an RGBA value, so this fills the picture with opaque green. JPEG is
  // lossy, so the green is checked against a threshold rather than an exact value.
  gdk_pixbuf_fill(pb, 0x00FF00FF);
  ASSERT_TRUE(gdk_pixbuf_save(pb, (dir.path / "g.jpg").c_str(), "jpeg", nullptr, nullptr));
  g_object_unref(pb);
  // A narrow path is passed here and wide paths elsewhere; both are accepted.
  auto jpeg = MRender::LoadImageFromFile((dir.path / "g.jpg").string());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->Width(), 16);
  EXPECT_EQ(jpeg->Height(), 12);
  EXPECT_GT(ArgbGreen(Pixel(jpeg->Surface(), 8, 6)), 240);
}

TEST(ImageCache, OpaquePngBecomesOpaqueArgbThatCanBeDrawnAndChanged) {
  render_test::TempDir dir;
  WritePng(dir.path / "opaque.png", 33, 7, 0x10A8FD);  // no alpha channel in the file
  auto image = MRender::LoadImageFromFile((dir.path / "opaque.png").wstring());
  ASSERT_NE(image, nullptr);
  cairo_surface_t* picture = image->Surface();
  EXPECT_EQ(cairo_image_surface_get_format(picture), CAIRO_FORMAT_ARGB32);
  // (32, 6) is the last pixel of the 33 x 7 picture, so both corners and the middle are covered.
  for (auto [x, y] : {std::pair{0, 0}, {32, 6}, {16, 3}}) EXPECT_EQ(Pixel(picture, x, y), 0xFF10A8FDu);

  // Drawn onto another surface, and painted over in place, like any loaded picture.
  cairo_surface_t* target = NewSurface(40, 10, 0x000000);
  cairo_t* cr = cairo_create(target);
  // The picture is drawn at offset (2, 1), so target pixel (3, 2) comes from picture pixel (1, 1).
  cairo_set_source_surface(cr, picture, 2, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(Pixel(target, 3, 2), 0xFF10A8FDu);
  cairo_surface_destroy(target);
  // The loaded surface can also be a drawing target and is changed in place.
  cr = cairo_create(picture);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(Pixel(picture, 5, 5), 0xFFFF0000u);
}

TEST(ImageCache, APrefetchedPictureIsTakenByTheNextLoadOnly) {
  SkinFolder folder;
  WritePng(folder.skins / "wide.png", 300, 20, 0x00FF00);
  PrefetchSkinImage(L"wide.png");
  // A second prefetch of the same name while one is pending is ignored.
  PrefetchSkinImage(L"wide.png");  // already on its way
  PrefetchSkinImage(L"missing.png");
  MImageCache first;
  ImgResInfo* info = first.AddImgResInfo(L"wide.png", 1);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Pixel(info->image->Surface(), 150, 10), 0xFF00FF00u);
  // Taken: the next load reads the file again, which is gone now.
  fs::remove(folder.skins / "wide.png");
  // The first load took the prefetched picture, and the file is gone, so a fresh cache gets
  // nothing.
  EXPECT_EQ(MImageCache().AddImgResInfo(L"wide.png", 1), nullptr);
  // The prefetch of a missing file leaves no stale result behind: the load fails, and after the
  // file is written it succeeds.
  EXPECT_EQ(first.AddImgResInfo(L"missing.png", 1), nullptr);
  WritePng(folder.skins / "missing.png", 4, 4);
  EXPECT_NE(first.AddImgResInfo(L"missing.png", 1), nullptr);  // a failure is not kept
}

TEST(ImageCache, GifFramesAreDecoded) {
  render_test::TempDir dir;
  WriteGif(dir.path / "loading.gif");
  auto gif = MRender::LoadImageFromFile((dir.path / "loading.gif").wstring());
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(gif->FrameCount(), 3);
  EXPECT_EQ(gif->Width(), 4);
  EXPECT_EQ(Pixel(gif->FrameSurface(0), 1, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(gif->FrameSurface(1), 1, 1), 0xFF00FF00u);
  EXPECT_EQ(Pixel(gif->FrameSurface(2), 1, 1), 0xFF0000FFu);
  // The delay of 5 hundredths of a second written by WriteGif comes back as 50 ms.
  EXPECT_EQ(gif->FrameDelayMs(0), 50);
  EXPECT_TRUE(gif->SelectActiveFrame(2));
  EXPECT_EQ(Pixel(gif->Surface(), 0, 0), 0xFF0000FFu);
  // With three frames the valid indexes are 0 to 2, so 3 is refused.
  EXPECT_FALSE(gif->SelectActiveFrame(3));
  // Drawing after a frame change uses the new frame, also through stretched pieces.
  cairo_surface_t* s = NewSurface(20, 10);
  cairo_t* cr = cairo_create(s);
  // Frame 2 (blue) is stretched over the whole 20 x 10 surface. Frame 1 (green) is then drawn over
  // the right half, leaving blue on the left.
  MRender::DrawImage(cr, gif.get(), MRect(0, 0, 20, 10));
  gif->SelectActiveFrame(1);
  MRender::DrawImage(cr, gif.get(), MRect(10, 0, 20, 10));
  cairo_destroy(cr);
  EXPECT_EQ(Pixel(s, 5, 5), 0xFF0000FFu);
  EXPECT_EQ(Pixel(s, 15, 5), 0xFF00FF00u);
  cairo_surface_destroy(s);
}

TEST(ImageCache, BuiltInScrollBarSkins) {
  MImageCache cache;
  ImgResInfo* v = cache.AddImgResInfo(kScrollVerticalSkinId, L"PNG", 4, false);
  ImgResInfo* h = cache.AddImgResInfo(kScrollHorizontalSkinId, L"PNG", 4, false);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(v->image->Width(), 28);
  EXPECT_EQ(v->image->Height(), 239);
  // 28 pixels split into 4 frames gives 7.
  EXPECT_EQ(v->frame_width, 7);
  EXPECT_EQ(h->image->Width(), 22);
  EXPECT_EQ(h->image->Height(), 20);
  EXPECT_GT(Alpha(v->image->Surface(), 10, 120), 0u);  // a thumb is drawn in picture 1
  EXPECT_EQ(cache.AddImgResInfo(103, L"PNG", 1, false), nullptr);
  // Program resources come from what the program registered.
  EXPECT_EQ(cache.AddImgResInfo(500, L"PNG", 1, true), nullptr);
  render_test::TempDir dir;
  WritePng(dir.path / "r.png", 6, 3);
  const std::string bytes = ReadBytes(dir.path / "r.png");
  RegisterProgramResource(500, L"PNG", std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // Registered as "PNG" and asked for as "png", so the type matches without regard to case. 6 / 3
  // gives a frame width of 2.
  ImgResInfo* r = cache.AddImgResInfo(500, L"png", 3, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->frame_width, 2);
}

TEST(ImageCache, ConcurrentRequestsShareOneEntry) {
  SkinFolder folder;
  WritePng(folder.skins / "shared.png", 40, 10);
  MImageCache cache;
  std::vector<ImgResInfo*> got(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] { got[i] = cache.AddImgResInfo(L"shared.png", i + 1); });
  for (auto& t : threads) t.join();
  for (ImgResInfo* g : got) EXPECT_EQ(g, got[0]);
}

TEST(ImageCache, SkinFolderBesideTheExecutable) {
  SetTesselProgramFolder(L"");
  // With the program folder cleared, the folder comes from the running executable and ends in a
  // slash. The skin folder is that folder plus skins/theme1/.
  const std::wstring folder = TesselProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'/');
  EXPECT_EQ(TesselSkinFolder(), folder + L"skins/theme1/");
  EXPECT_EQ(fs::path(folder) / fs::read_symlink("/proc/self/exe").filename(),
            fs::read_symlink("/proc/self/exe"));
}

TEST(ImageList, InsertAddAndLookups) {
  render_test::TempDir dir;
  WritePng(dir.path / "a.png", 90, 30, 0xFF0000);
  WritePng(dir.path / "b.png", 40, 20, 0x00FF00);
  MImageList list;
  // Inserting at index 0 of an empty list fails, unlike AddImage.
  EXPECT_EQ(list.InsertImage(0, (dir.path / "a.png").wstring(), 1, 3),
            -1);  // past the end of an empty list
  EXPECT_EQ(list.AddImage((dir.path / "a.png").wstring(), 7, 3), 0);
  EXPECT_EQ(list.AddImage((dir.path / "missing.png").wstring(), 8, 1), -1);
  EXPECT_EQ(list.AddImage(L"", 8, 1), -1);
  EXPECT_EQ(list.InsertImage(-2, (dir.path / "b.png").wstring(), 9, 2), -1);
  EXPECT_EQ(list.InsertImage(5, (dir.path / "b.png").wstring(), 9, 2), -1);
  EXPECT_EQ(list.GetImageCount(), 1);
  // Inserting at index 0 answers -1 although it succeeds.
  EXPECT_EQ(list.InsertImage(0, (dir.path / "b.png").wstring(), 9, 2), -1);
  EXPECT_EQ(list.GetImageCount(), 2);
  EXPECT_EQ(list.GetItemImageData(0)->id, 9);
  EXPECT_EQ(list.GetItemImageData(0)->frame_width, 20);
  EXPECT_EQ(list.GetImageDataByID(7)->frame_width, 30);
  EXPECT_EQ(list.GetImagePath(1), (dir.path / "a.png").wstring());
  EXPECT_EQ(list.GetImagePathByID(9), (dir.path / "b.png").wstring());
  // Index 2 is past the end, so the path is empty.
  EXPECT_EQ(list.GetImagePath(2), L"");
  EXPECT_EQ(list.GetItemImageData(-1), nullptr);
  EXPECT_EQ(list.GetImageDataByID(42), nullptr);
  list.SetDrawImgSize(16, 12);
  EXPECT_EQ(list.GetIconSize(), MSize(16, 12));
  list.DelAllImages();
  EXPECT_EQ(list.GetImageCount(), 0);
}

TEST(ImageList, DrawItemIconFrames) {
  render_test::TempDir dir;
  // Three 10 x 10 frames: red, green, blue.
  cairo_surface_t* img = NewSurface(30, 10);
  cairo_t* cr = cairo_create(img);
  const double colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
    cairo_rectangle(cr, i * 10, 0, 10, 10);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(img, (dir.path / "icons.png").c_str());
  cairo_surface_destroy(img);
  MImageList list;
  ASSERT_EQ(list.AddImage((dir.path / "icons.png").wstring(), 1, 3), 0);
  cairo_surface_t* s = NewSurface(80, 20);
  cr = cairo_create(s);
  // With no frame argument, frame 0 (red) is drawn. Each 10-pixel frame fills a 20 x 20 box, and
  // pixels are sampled at the box centres x = 10, 30, 50, 70.
  list.DrawItemIcon(cr, MRect(0, 0, 20, 20), 0);
  list.DrawItemIcon(cr, MRect(20, 0, 40, 20), 0, 1);
  list.DrawItemIcon(cr, MRect(40, 0, 60, 20), 0, 7);  // past the count: last frame
  list.DrawItemIcon(cr, MRect(60, 0, 80, 20), 3);     // bad index: nothing
  cairo_destroy(cr);
  EXPECT_EQ(Pixel(s, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(Pixel(s, 30, 10), 0xFF00FF00u);
  EXPECT_EQ(Pixel(s, 50, 10), 0xFF0000FFu);
  EXPECT_EQ(Pixel(s, 70, 10), 0u);
  cairo_surface_destroy(s);
}

TEST(RenderBmp, WrittenAndReadBack) {
  render_test::TempDir dir;
  cairo_surface_t* s = NewSurface(13, 7, 0x204060);  // odd width: rows still 4-byte aligned
  cairo_t* cr = cairo_create(s);
  MRender::FillSolidRect(cr, MRect(0, 0, 1, 1), MakeColorRef(255, 0, 0));    // top-left red
  MRender::FillSolidRect(cr, MRect(12, 6, 13, 7), MakeColorRef(0, 0, 255));  // bottom-right blue
  cairo_destroy(cr);
  const fs::path path = dir.path / "shot.bmp";
  // The save must replace a file that already exists.
  WriteBytes(path, "old contents that must be replaced");
  ASSERT_TRUE(MRender::SaveBitmapToFile(s, path.wstring()));
  const std::string bytes = ReadBytes(path);
  // A 54-byte header plus 4 bytes for each of the 13 x 7 pixels gives 418 bytes.
  ASSERT_EQ(bytes.size(), 54u + 13 * 7 * 4);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  auto image = MRender::LoadImageFromFile(path.wstring());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 13);
  EXPECT_EQ(image->Height(), 7);
  // The alpha byte is masked off, so only the colour is compared.
  EXPECT_EQ(Pixel(image->Surface(), 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Pixel(image->Surface(), 12, 6) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(Pixel(image->Surface(), 5, 3) & 0xFFFFFF, 0x204060u);
  EXPECT_FALSE(MRender::SaveBitmapToFile(nullptr, path.wstring()));
  // A save into folders that do not exist fails instead of creating them.
  EXPECT_FALSE(MRender::SaveBitmapToFile(s, (dir.path / "no" / "such" / "x.bmp").wstring()));
  cairo_surface_destroy(s);
}
