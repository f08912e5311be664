/*
 * Turns picture bytes into MImage objects made of premultiplied ARGB32 Cairo surfaces, and caches
 * them per paint manager. LoadImageFromMemory sends PNG to Cairo's reader and every other format
 * to a gdk-pixbuf loader; for GIFs, giflib counts the frames and the animation is stepped through
 * frame by frame. File loads read the whole file first, or take the result of a pending background
 * prefetch for the same path. Resource loads use either the embedded toolkit skins or bytes the
 * program registered under "#id:TYPE". MImageCache owns each image through an ImgResInfo keyed by
 * skin name or "#id", and each MImage caches nine-grid pieces of its active frame.
 */
#include "tessel/core/image.h"

#include <algorithm>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <climits>
#include <cstring>
#include <future>

#include "base/text_utf.h"
#include "tessel/core/embedded_skins.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

// ---------------------------------------------------------------------------
// MImage

MImage::MImage(std::vector<cairo_surface_t*> frames, std::vector<int> delays_ms)
    : frames_(std::move(frames)), delays_(std::move(delays_ms)) {
  // The size comes from the first frame; the constructor relies on every frame having that size.
  if (!frames_.empty()) {
    width_ = cairo_image_surface_get_width(frames_[0]);
    height_ = cairo_image_surface_get_height(frames_[0]);
  }
  // Missing delays are filled with 100 ms so that delays_ has one entry per frame, and extra
  // delays are cut off. For example, 3 frames with delays {50} become {50, 100, 100}.
  delays_.resize(frames_.size(), 100);
}

MImage::~MImage() {
  for (auto& [key, piece] : pieces_) cairo_pattern_destroy(piece.pattern);
  for (cairo_surface_t* s : frames_) cairo_surface_destroy(s);
}

cairo_surface_t* MImage::FrameSurface(int index) const {
  if (index < 0 || index >= FrameCount()) return nullptr;
  return frames_[index];
}

int MImage::FrameDelayMs(int index) const {
  if (index < 0 || index >= FrameCount()) return 0;
  return delays_[index];
}

// Pieces are copies of the active frame's pixels, so switching frames must drop them or they would
// keep showing the old frame. Selecting the current frame again keeps the cache.
bool MImage::SelectActiveFrame(int index) {
  if (index < 0 || index >= FrameCount()) return false;
  if (index != active_) {
    std::lock_guard guard(piece_lock_);
    active_ = index;
    for (auto& [key, piece] : pieces_) cairo_pattern_destroy(piece.pattern);
    pieces_.clear();
  }
  return true;
}

// The key packs the low 16 bits of x, y, w and h. The same rectangle always finds the same cached
// piece.
const MImage::Piece* MImage::GetPiece(int x, int y, int w, int h) const {
  // Compared as w > width_ - x so that a huge w cannot wrap x + w around.
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || w > width_ - x || h > height_ - y) return nullptr;
  // 16 bits each are plenty for skin pictures; larger images still work (the key
  // only has to be unique per rectangle).
  const uint64_t key =
      (static_cast<uint64_t>(x & 0xFFFF) << 48) | (static_cast<uint64_t>(y & 0xFFFF) << 32) |
      (static_cast<uint64_t>(w & 0xFFFF) << 16) | static_cast<uint64_t>(h & 0xFFFF);
  // One lock covers both the lookup and the insert, so a rectangle is built once even when two
  // threads ask for it. std::map nodes never move, so a returned pointer stays valid until
  // SelectActiveFrame or the destructor clears pieces_.
  std::lock_guard guard(piece_lock_);
  auto it = pieces_.find(key);
  if (it != pieces_.end()) return &it->second;
  cairo_surface_t* source = frames_[active_];
  // Flushing makes Cairo finish any pending drawing before the raw pixel memory is read.
  cairo_surface_flush(source);
  const unsigned char* data = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  // Reads the pixel at (px, py) relative to the piece's top-left corner; the range test above
  // keeps every read inside the frame.
  auto at = [&](int px, int py) {
    return *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y + py) * stride +
                                              (x + px) * 4);
  };
  // Rows are uniform when each pixel equals the first pixel of its row. A 3x2 piece with rows
  // {A,A,A} and {B,B,B} is row-uniform but not column-uniform.
  Piece piece;
  piece.rows_uniform = true;
  for (int py = 0; py < h && piece.rows_uniform; ++py)
    for (int px = 1; px < w; ++px)
      if (at(px, py) != at(0, py)) {
        piece.rows_uniform = false;
        break;
      }
  // Columns are uniform when every row repeats the first row pixel for pixel.
  piece.cols_uniform = true;
  for (int py = 1; py < h && piece.cols_uniform; ++py)
    for (int px = 0; px < w; ++px)
      if (at(px, py) != at(px, 0)) {
        piece.cols_uniform = false;
        break;
      }
  // Both flags hold only for a single-colour piece, which becomes a solid pattern.
  // cairo_pattern_create_rgba takes straight components, so the premultiplied pixel is divided
  // back. For p = 0x80400000, a = 128/255 ≈ 0.502 and red = (64/255)/0.502 ≈ 0.5. Zero alpha is
  // handled apart to avoid dividing by zero.
  if (piece.rows_uniform && piece.cols_uniform) {
    const uint32_t p = at(0, 0);  // premultiplied
    const double a = (p >> 24) / 255.0;
    piece.pattern = a == 0 ? cairo_pattern_create_rgba(0, 0, 0, 0)
                           : cairo_pattern_create_rgba(((p >> 16) & 0xFF) / 255.0 / a,
                                                       ((p >> 8) & 0xFF) / 255.0 / a,
                                                       (p & 0xFF) / 255.0 / a, a);
  } else {
    // The SOURCE operator replaces the new surface's pixels instead of blending onto them. The
    // offset (-x, -y) moves the piece's corner to the origin.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The pattern keeps its own reference to the copy, so the local reference can be dropped at
    // once.
    piece.pattern = cairo_pattern_create_for_surface(copy);
    cairo_surface_destroy(copy);
    // PAD repeats the edge pixels outside the piece, so bilinear stretching never blends in
    // transparent black beyond the border.
    cairo_pattern_set_extend(piece.pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(piece.pattern, CAIRO_FILTER_BILINEAR);
  }
  return &(pieces_[key] = piece);
}

// ---------------------------------------------------------------------------
// Decoding

namespace {

// Converts an 8-bit RGB or RGBA pixbuf into a new premultiplied ARGB32 surface that the caller
// owns. Other layouts and failed allocations give null.
cairo_surface_t* SurfaceFromPixbuf(const GdkPixbuf* pixbuf) {
  if (!pixbuf) return nullptr;
  const int w = gdk_pixbuf_get_width(pixbuf);
  const int h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (w <= 0 || h <= 0 || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
    return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  const int src_stride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int dst_stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const guchar* s = src + static_cast<size_t>(y) * src_stride;
    uint32_t* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dst_stride);
    // s advances by the channel count: 3 for RGB, 4 for RGBA.
    for (int x = 0; x < w; ++x, s += channels) {
      // Opaque and fully transparent pixels take a shortcut; the general formula below gives the
      // same result for both.
      const uint32_t a = alpha ? s[3] : 255;
      if (a == 255) {
        d[x] = 0xFF000000u | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
      } else if (a == 0) {
        d[x] = 0;
      } else {
        // Premultiplies with rounding. For v = 200 and a = 128, (25600 + 127) / 255 = 100.
        auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
        d[x] = (a << 24) | (pm(s[0]) << 16) | (pm(s[1]) << 8) | pm(s[2]);
      }
    }
  }
  // Marking the surface dirty tells Cairo its memory was written directly.
  cairo_surface_mark_dirty(surface);
  return surface;
}

struct GifReadState {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// giflib's input callback copies at most len bytes and returns how many were copied. The count is
// short at the end of the data, and pos never passes size.
int GifRead(GifFileType* gif, GifByteType* out, int len) {
  auto* st = static_cast<GifReadState*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(len), st->size - st->pos);
  memcpy(out, st->data + st->pos, n);
  st->pos += n;
  return static_cast<int>(n);
}

// Number of frames of a GIF held in memory, 0 when it does not decode.
int GifFrameCount(const uint8_t* data, size_t size) {
  GifReadState st{data, size, 0};
  int error = 0;
  // DGifSlurp decodes every frame, so a GIF is fully decoded just to be counted.
  GifFileType* gif = DGifOpen(&st, GifRead, &error);
  if (!gif) return 0;
  int count = 0;
  if (DGifSlurp(gif) == GIF_OK) count = gif->ImageCount;
  DGifCloseFile(gif, &error);
  return count;
}

// A static image, or a GIF count of at most 1, gives one frame with delay 0. Otherwise the
// animation is sampled from time zero, and the clock moves ahead by each frame's delay.
std::unique_ptr<MImage> ImageFromAnimation(GdkPixbufAnimation* anim, int gif_frames) {
  std::vector<cairo_surface_t*> frames;
  std::vector<int> delays;
  if (gdk_pixbuf_animation_is_static_image(anim) || gif_frames <= 1) {
    cairo_surface_t* s = SurfaceFromPixbuf(gdk_pixbuf_animation_get_static_image(anim));
    if (!s) return nullptr;
    frames.push_back(s);
    delays.push_back(0);
  } else {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal t{0, 0};
    GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(anim, &t);
    // Takes at most the GIF's frame count, and never more than 4096 frames.
    for (int i = 0; i < gif_frames && i < 4096; ++i) {
      cairo_surface_t* s = SurfaceFromPixbuf(gdk_pixbuf_animation_iter_get_pixbuf(iter));
      if (!s) break;
      int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
      frames.push_back(s);
      delays.push_back(delay < 0 ? 0 : delay);
      // A negative delay means the frame stays up forever, so it is the last frame and is stored
      // with delay 0.
      if (delay < 0) break;
      // The clock moves at least 1 ms so that a zero-delay frame still advances. Microseconds
      // carry into seconds: 950000 µs plus 100 ms gives 1050000, which becomes 1 s and 50000 µs.
      const long step = std::max(delay, 1);
      t.tv_usec += step * 1000;
      t.tv_sec += t.tv_usec / 1000000;
      t.tv_usec %= 1000000;
      gdk_pixbuf_animation_iter_advance(iter, &t);
    }
    // The frames are new surfaces made by SurfaceFromPixbuf, so they outlive the iterator.
    g_object_unref(iter);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (frames.empty()) return nullptr;
  }
  return std::make_unique<MImage>(std::move(frames), std::move(delays));
}

struct ProgramResources {
  std::mutex lock;
  std::map<std::wstring, std::vector<uint8_t>> bytes;
};

ProgramResources& Resources() {
  static ProgramResources r;
  return r;
}

// The type is uppercased, so its case never matters: id 7 with type "png" gives "#7:PNG".
std::wstring ResourceKey(int id, const std::wstring& type) {
  std::wstring key = L"#" + std::to_wstring(id) + L":";
  for (wchar_t c : type) key += static_cast<wchar_t>(towupper(c));
  return key;
}

struct FolderState {
  std::mutex lock;
  std::wstring program_folder;  // empty = executable's folder
};

FolderState& Folders() {
  static FolderState f;
  return f;
}

// Gives the running executable's folder ending in '/', or "./" when the link cannot be read or
// contains no slash. readlink does not add a terminator, so buf has room for one at index
// PATH_MAX.
std::wstring ExecutableFolder() {
  char buf[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return L"./";
  buf[n] = 0;
  std::string path(buf);
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return L"./";
  return WideFromUtf8(path.substr(0, slash + 1));
}

struct PngReadState {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

cairo_status_t PngRead(void* closure, unsigned char* out, unsigned int length) {
  auto* st = static_cast<PngReadState*>(closure);
  // Cairo's PNG stream wants the whole requested length. A truncated stream is a read error rather
  // than a short read, and the test cannot underflow because pos never passes size.
  if (st->size - st->pos < length) return CAIRO_STATUS_READ_ERROR;
  memcpy(out, st->data + st->pos, length);
  st->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// PNG through Cairo's reader: straight to premultiplied ARGB32, and a truncated
// or corrupt file is an error (gdk-pixbuf's incremental loader accepts a
// truncated PNG silently).
// An opaque PNG decodes as RGB24, whose pixels already have ARGB32's layout with an unused top
// byte. Setting that byte to opaque and sharing the decoded pixels spares a second full-size
// buffer: fresh memory is what a large picture costs most to load. The ARGB32 surface keeps
// the decoded one alive. Nullptr when the layouts differ.
cairo_surface_t* OpaqueAsArgb32(cairo_surface_t* rgb) {
  const int width = cairo_image_surface_get_width(rgb);
  const int height = cairo_image_surface_get_height(rgb);
  const int stride = cairo_image_surface_get_stride(rgb);
  // Sharing the pixels is only possible when both formats use the same row stride for this width.
  if (stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) return nullptr;
  cairo_surface_flush(rgb);
  unsigned char* pixels = cairo_image_surface_get_data(rgb);
  if (!pixels) return nullptr;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
  }
  cairo_surface_t* argb =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  // The key's address names the user-data slot. Destroying argb runs the callback, which releases
  // rgb. When attaching fails, rgb still belongs to the caller, which keeps using it.
  static cairo_user_data_key_t owner_key;
  if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(argb, &owner_key, rgb, [](void* owner) {
        cairo_surface_destroy(static_cast<cairo_surface_t*>(owner));
      }) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(argb);
    return nullptr;
  }
  return argb;
}

std::unique_ptr<MImage> LoadPng(const uint8_t* data, size_t size) {
  PngReadState st{data, size, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(PngRead, &st);
  // A failed read still returns a surface object, which is destroyed here along with zero-sized
  // results.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0 ||
      cairo_image_surface_get_height(s) <= 0) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24) {
    if (cairo_surface_t* shared = OpaqueAsArgb32(s)) s = shared;  // now owns the decoded one
  }
  // Any other format, including RGB24 whose pixels could not be shared, is painted onto a new
  // ARGB32 surface.
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    cairo_surface_t* argb = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = argb;
  }
  return std::make_unique<MImage>(std::vector<cairo_surface_t*>{s}, std::vector<int>{0});
}

}  // namespace

std::unique_ptr<MImage> MRender::LoadImageFromMemory(const uint8_t* data, size_t size) {
  // PNG is recognised by its 8-byte signature and goes to Cairo's stricter reader; everything else
  // goes through gdk-pixbuf.
  if (!data || size == 0) return nullptr;
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && memcmp(data, kPngSignature, 8) == 0) return LoadPng(data, size);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, data, size, &error);
  if (error) {
    g_error_free(error);
    error = nullptr;
    ok = false;
  }
  // Always close (a loader must be closed before it is freed); a truncated file
  // fails here.
  if (!gdk_pixbuf_loader_close(loader, &error)) ok = false;
  if (error) {
    g_error_free(error);
    ok = false;
  }
  std::unique_ptr<MImage> image;
  if (ok) {
    GdkPixbufAnimation* anim = gdk_pixbuf_loader_get_animation(loader);
    if (anim) {
      int gif_frames = 1;
      // Only data starting with "GIF8" is counted by giflib; everything else keeps a count of 1
      // and becomes one frame. A GIF that giflib cannot decode counts 0, and no image is made even
      // when gdk-pixbuf accepted it.
      if (size >= 6 && memcmp(data, "GIF8", 4) == 0) gif_frames = GifFrameCount(data, size);
      if (gif_frames >= 1) image = ImageFromAnimation(anim, gif_frames);
    }
  }
  // The animation belongs to the loader, so the loader is released only after ImageFromAnimation
  // has copied the frames.
  g_object_unref(loader);
  return image;
}

namespace {

std::unique_ptr<MImage> ReadAndDecode(const std::string& utf8_path) {
  // Only regular files (a folder or a device is no picture); read with stdio, which
  // reports errors by return value.
  struct stat st {};
  // Empty files and files over 512 MiB are refused before any memory is reserved.
  if (stat(utf8_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      st.st_size > (512ll << 20))
    return nullptr;
  FILE* f = fopen(utf8_path.c_str(), "rb");
  if (!f) return nullptr;
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  const size_t got = fread(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  if (got == 0) return nullptr;
  // After a short read, only the bytes actually read are decoded.
  return MRender::LoadImageFromMemory(bytes.data(), got);
}

// Pictures being decoded ahead of their first load, by path.
struct Prefetched {
  std::mutex lock;
  std::map<std::string, std::future<std::unique_ptr<MImage>>> images;
};

Prefetched& PrefetchedImages() {
  static Prefetched prefetched;
  return prefetched;
}

}  // namespace

// The prefetch key is the UTF-8 full path, which must match the path later passed to
// LoadImageFromFile byte for byte. The name therefore needs '/' separators, as AddImgResInfo
// produces, and uses the theme current at this call. A second request for a path already pending
// is ignored.
void PrefetchSkinImage(const std::wstring& name) {
  const std::string path = Utf8FromWide(TesselSkinFolder() + name);
  auto& prefetched = PrefetchedImages();
  std::lock_guard guard(prefetched.lock);
  if (prefetched.images.count(path) != 0) return;
  prefetched.images[path] = std::async(std::launch::async, ReadAndDecode, path);
}

// The future is taken out under the lock but waited on outside it, so other loads and prefetches
// are not held up. Each prefetch serves one load only; later loads of the same path read the file
// again.
std::unique_ptr<MImage> MRender::LoadImageFromFile(const std::string& utf8_path) {
  if (utf8_path.empty()) return nullptr;
  std::future<std::unique_ptr<MImage>> ahead;
  {
    auto& prefetched = PrefetchedImages();
    std::lock_guard guard(prefetched.lock);
    auto it = prefetched.images.find(utf8_path);
    if (it != prefetched.images.end()) {
      ahead = std::move(it->second);
      prefetched.images.erase(it);
    }
  }
  if (ahead.valid()) return ahead.get();
  return ReadAndDecode(utf8_path);
}

std::unique_ptr<MImage> MRender::LoadImageFromFile(const std::wstring& path) {
  return LoadImageFromFile(Utf8FromWide(path));
}

std::unique_ptr<MImage> MRender::LoadIconFromFile(const std::wstring& path) {
  return LoadImageFromFile(path);
}

std::unique_ptr<MImage> MRender::LoadImageFromIDResource(int id, const std::wstring& type,
                                                         const void* module) {
  // A null module means the toolkit's embedded skins. Any other module only selects the bytes
  // registered with RegisterProgramResource.
  if (!module) {
    cairo_surface_t* s = TesselCreateEmbeddedSkin(id);
    if (!s) return nullptr;
    return std::make_unique<MImage>(std::vector<cairo_surface_t*>{s}, std::vector<int>{0});
  }
  std::vector<uint8_t> bytes;
  {
    auto& r = Resources();
    std::lock_guard guard(r.lock);
    auto it = r.bytes.find(ResourceKey(id, type));
    if (it == r.bytes.end()) return nullptr;
    // The bytes are copied under the lock, so decoding runs without holding it.
    bytes = it->second;
  }
  return LoadImageFromMemory(bytes.data(), bytes.size());
}

void RegisterProgramResource(int id, const std::wstring& type, std::vector<uint8_t> bytes) {
  auto& r = Resources();
  std::lock_guard guard(r.lock);
  // Registering the same id and type again replaces the earlier bytes.
  r.bytes[ResourceKey(id, type)] = std::move(bytes);
}

// ---------------------------------------------------------------------------
// Folders

std::wstring TesselProgramFolder() {
  {
    // A folder set with SetTesselProgramFolder wins. Otherwise the executable's folder is worked
    // out once, on first use, and kept.
    auto& f = Folders();
    std::lock_guard guard(f.lock);
    if (!f.program_folder.empty()) return f.program_folder;
  }
  static const std::wstring exe_folder = ExecutableFolder();
  return exe_folder;
}

void SetTesselProgramFolder(const std::wstring& folder) {
  auto& f = Folders();
  std::lock_guard guard(f.lock);
  f.program_folder = folder;
  // "/opt/app" is stored as "/opt/app/"; an empty text leaves it empty, which falls back to the
  // executable's folder.
  if (!folder.empty() && folder.back() != L'/') f.program_folder += L'/';
}

std::wstring TesselSkinFolder() {
  // The theme is read on each call. Program folder "/opt/app/" with theme "dark" gives
  // "/opt/app/skins/dark/", and an empty theme gives "/opt/app/skins/".
  std::wstring theme = Manager::GetTheme();
  if (!theme.empty() && theme.back() != L'/') theme += L'/';
  return TesselProgramFolder() + L"skins/" + theme;
}

// ---------------------------------------------------------------------------
// MImageCache

MImageCache::MImageCache() = default;
MImageCache::~MImageCache() { ClearImgResInfo(); }

// Called with lock_ held. frame_width uses integer division, so a 100-pixel-wide image with count
// 3 gives 33. The returned pointer stays valid until the entry is cleared.
ImgResInfo* MImageCache::Store(std::map<std::wstring, std::unique_ptr<ImgResInfo>>& map,
                               const std::wstring& key, std::unique_ptr<MImage> image, int count) {
  auto info = std::make_unique<ImgResInfo>();
  info->count = count;
  info->frame_width = image->Width() / count;
  info->frame_height = image->Height();
  info->key = key;
  info->image = image.get();
  info->holder = std::move(image);
  ImgResInfo* raw = info.get();
  map[key] = std::move(info);
  return raw;
}

ImgResInfo* MImageCache::AddImgResInfo(const std::wstring& name, int count) {
  if (name.empty()) return nullptr;
  if (count < 1) count = 1;
  std::lock_guard guard(lock_);
  auto it = files_.find(name);
  if (it != files_.end()) return it->second.get();
  // Skin names keep the Windows separator ("icon\\tab_home.png"); the files lie in sub-folders.
  std::wstring relative = name;
  std::replace(relative.begin(), relative.end(), L'\\', L'/');
  // Decoding happens while lock_ is held, so other callers of this cache wait until it finishes.
  auto image = MRender::LoadImageFromFile(TesselSkinFolder() + relative);
  if (!image) return nullptr;
  return Store(files_, name, std::move(image), count);
}

ImgResInfo* MImageCache::AddImgResInfo(int id, const std::wstring& type, int count,
                                       bool from_program) {
  if (count < 1) count = 1;
  std::lock_guard guard(lock_);
  auto& map = from_program ? program_res_ : toolkit_res_;
  // Only the id forms the key: a later request with the same id but another type returns the first
  // entry.
  const std::wstring key = L"#" + std::to_wstring(id);
  auto it = map.find(key);
  if (it != map.end()) return it->second.get();
  // The program's module is Manager's instance; a program that registered no
  // instance still reaches its registered resources.
  static const int kProgramModule = 0;
  // A program without a registered instance passes the address of kProgramModule instead, so the
  // module is non-null and registered resources are still searched.
  const void* module =
      from_program ? (Manager::GetInstance() ? Manager::GetInstance() : &kProgramModule) : nullptr;
  auto image = MRender::LoadImageFromIDResource(id, type, module);
  if (!image) return nullptr;
  return Store(map, key, std::move(image), count);
}

// Every ImgResInfo pointer and image handed out before this call no longer exists afterwards.
void MImageCache::ClearImgResInfo() {
  std::lock_guard guard(lock_);
  files_.clear();
  program_res_.clear();
  toolkit_res_.clear();
}

size_t MImageCache::Size() const {
  std::lock_guard guard(lock_);
  return files_.size() + program_res_.size() + toolkit_res_.size();
}
