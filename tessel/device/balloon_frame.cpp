/*
 * Holds what the balloon windows share: their font, window creation with layered tool-window
 * styles, a BeginPaint/EndPaint wrapper, and picture loading from the skin folder or from
 * resources. BalloonFrame keeps one ARGB surface of the client size and recreates it only when
 * that size changes. On each paint it clears the surface, draws the clipped background and the
 * content into it, and presents it with per-pixel alpha. Draw is static, so the same picture can
 * be drawn onto any cairo context.
 */
#include "tessel/device/balloon_frame.h"

#include <cmath>

#include "tessel/core/backend/window_system.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/manager.h"
#include "tessel/core/mwindow.h"
#include "tessel/core/render.h"

namespace {

constexpr int kCorner = 6;       // nine-grid corner of the background
constexpr double kRounding = 3;  // corner radius of the balloon's outline

void RoundedPath(cairo_t* cr, double w, double h, double r) {
  cairo_new_path(cr);
  // The four arcs run clockwise from the top-right corner and cairo joins them with straight
  // edges, giving the w by h box with corners of radius r.
  cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

MFont BalloonFont(int size) {
  MFont font;
  font.face = Manager::GetFontName();
  font.size = size;
  return font;
}

HWND CreateBalloonWindow(MWindow& window, HWND owner, const wchar_t* title, const MRect& rect) {
  return window.Create(owner, title, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_LAYERED, rect);
}

void PaintTurn(HWND hwnd, const std::function<void()>& paint) {
  MRect update;
  auto& ws = WindowSystem::Get();
  if (!ws.BeginPaint(hwnd, &update)) return;
  paint();
  ws.EndPaint(hwnd);
}

std::unique_ptr<MImage> LoadBalloonPicture(const std::wstring& file_name) {
  if (file_name.empty()) return nullptr;
  // A name starting with '/' is taken as a full path; any other name is appended to the skin
  // folder.
  const std::wstring path = file_name[0] == L'/' ? file_name : TesselSkinFolder() + file_name;
  return MRender::LoadImageFromFile(path);
}

std::unique_ptr<MImage> LoadBalloonPicture(int resource_id, const std::wstring& resource_type) {
  static const int kProgramModule = 0;
  // Without a manager instance, the address of a local constant stands for the program, which
  // keeps the first lookup apart from the null used by the fallback lookup.
  const void* program = Manager::GetInstance() ? Manager::GetInstance() : &kProgramModule;
  auto image = MRender::LoadImageFromIDResource(resource_id, resource_type, program);
  if (!image) image = MRender::LoadImageFromIDResource(resource_id, resource_type, nullptr);
  return image;
}

BalloonFrame::~BalloonFrame() {
  if (frame_ != nullptr) cairo_surface_destroy(frame_);
}

void BalloonFrame::Draw(cairo_t* cr, int w, int h, const MImage* background,
                        const std::function<void(cairo_t*, int, int)>& content) {
  CairoSaved saved(cr);
  RoundedPath(cr, w, h, kRounding);
  cairo_clip(cr);
  if (background != nullptr) {
    // The background is drawn as a nine-grid with 6-pixel corners, into a rectangle one pixel
    // short of w and h.
    MRender::DrawImageFrame(cr, background, MRect(0, 0, w - 1, h - 1), 0, 0, background->Width(),
                            background->Height(), kCorner);
  }
  content(cr, w, h);
}

bool BalloonFrame::Paint(HWND hwnd, const MImage* background,
                         const std::function<void(cairo_t*, int, int)>& content) {
  auto& ws = WindowSystem::Get();
  MRect client;
  // With no window or an empty client nothing is drawn, frame_ is left as it is and the answer is
  // false.
  if (hwnd == nullptr || !ws.GetClientRect(hwnd, &client) || client.IsEmpty()) return false;
  const int w = client.Width();
  const int h = client.Height();
  if (frame_ == nullptr || cairo_image_surface_get_width(frame_) != w ||
      cairo_image_surface_get_height(frame_) != h) {
    if (frame_ != nullptr) cairo_surface_destroy(frame_);
    frame_ = MRender::CreateARGB32Bitmap(w, h);
  }
  cairo_t* cr = cairo_create(frame_);
  // CLEAR wipes the reused surface to transparent, so the previous frame does not show through the
  // rounded corners.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  Draw(cr, w, h, background, content);
  cairo_destroy(cr);
  cairo_surface_flush(frame_);
  ws.Present(hwnd, frame_, &client, 1, true);
  return true;
}
