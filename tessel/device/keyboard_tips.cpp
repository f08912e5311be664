#include "tessel/device/keyboard_tips.h"

#include <cmath>

#include "tessel/core/cairo_saved.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

constexpr int kCorner = 6;       // nine-grid corner of the background
constexpr double kRounding = 3;  // corner radius of the balloon's outline
constexpr ARGB kHeadingColour = 0xFFC8C8C8;
constexpr ARGB kLineColour = 0xFFFFFFFF;

MFont TipFont(int size) {
  MFont font;
  font.face = Manager::GetFontName();
  font.size = size;
  return font;
}

void RoundedPath(cairo_t* cr, double w, double h, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

std::unique_ptr<TipBalloon> MakeKeyboardTips() { return std::make_unique<CKeyboardTips>(); }

// The icon buttons show their tips in this window.
const bool kTipMakerInstalled = (SetTipBalloonMaker(&MakeKeyboardTips), true);

}  // namespace

CKeyboardTips::CKeyboardTips() = default;

CKeyboardTips::~CKeyboardTips() {
  if (hwnd_ != nullptr) DestroyWindow();
  if (frame_ != nullptr) cairo_surface_destroy(frame_);
}

HWND CKeyboardTips::CreateTip(HWND owner) {
  // A tool window of the tooltip kind, so that showing it leaves the dialog active; its
  // pixels carry their own alpha (the rounded corners).
  return Create(owner, L"KeyboardTip Window", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_LAYERED,
                MRect::FromXYWH(0, 0, kWidth, kHeight));
}

bool CKeyboardTips::ShowTips(HWND owner, const std::wstring& heading, const std::wstring& line1,
                             const std::wstring& line2, MPoint screen) {
  if (GetSafeHwnd() == nullptr) {
    if (CreateTip(owner) == nullptr) return false;
    LoadBKImage(L"img_tip_bk.png");
  }
  SetAirBladderMsg(heading, line1, line2, screen.x, screen.y);
  ShowWindow(SW_SHOW);
  return true;
}

void CKeyboardTips::HideTips() {
  if (GetSafeHwnd() != nullptr) ShowWindow(SW_HIDE);
}

bool CKeyboardTips::LoadBKImage(const std::wstring& file_name) {
  std::wstring path = file_name;
  if (!path.empty() && path[0] != L'/') path = TesselSkinFolder() + path;
  background_ = path.empty() ? nullptr : MRender::LoadImageFromFile(path);
  return background_ != nullptr;
}

bool CKeyboardTips::LoadBKImage(int resource_id, const std::wstring& resource_type) {
  static const int kProgramModule = 0;
  const void* program = Manager::GetInstance() ? Manager::GetInstance() : &kProgramModule;
  background_ = MRender::LoadImageFromIDResource(resource_id, resource_type, program);
  if (!background_)
    background_ = MRender::LoadImageFromIDResource(resource_id, resource_type, nullptr);
  return background_ != nullptr;
}

int CKeyboardTips::SetAirBladderMsg(const std::wstring& heading, const std::wstring& line1,
                                    const std::wstring& line2, int screen_x, int screen_y) {
  const MPoint anchor(screen_x, screen_y);
  if (heading == heading_ && line1 == line1_ && line2 == line2_ && anchor == anchor_) return 1;
  heading_ = heading;
  line1_ = line1;
  line2_ = line2;
  anchor_ = anchor;
  if (!heading_.empty()) MoveAndPaint();
  return 1;
}

void CKeyboardTips::AutoFit() {
  if (!heading_.empty()) MoveAndPaint();
}

void CKeyboardTips::MoveAndPaint() {
  if (hwnd_ == nullptr) return;
  SetWindowPos(MRect::FromXYWH(anchor_.x - kWidth / 2, anchor_.y - kHeight, kWidth, kHeight),
               SWP_NOZORDER | SWP_NOACTIVATE);
  Paint();
}

void CKeyboardTips::CloseWindow() { PostMessageW(WM_CLOSE, 0, 0); }

LRESULT CKeyboardTips::OnUserCloseWindow(WPARAM, LPARAM) {
  CloseWindow();
  return 1;
}

LRESULT CKeyboardTips::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      MRect update;
      auto& ws = WindowSystem::Get();
      if (ws.BeginPaint(hwnd_, &update)) {
        Paint();
        ws.EndPaint(hwnd_);
      }
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_KILLFOCUS: ShowWindow(SW_HIDE); break;
    case WM_TIMER:
      if (wParam == kHideTimer) ShowWindow(SW_HIDE);
      break;
    case WM_TESSEL_ENDDIALOG: return OnUserCloseWindow(wParam, lParam);
    default: break;
  }
  return DefaultProc(message, wParam, lParam);
}

void CKeyboardTips::Paint() {
  if (hwnd_ == nullptr || IsIconic()) return;
  const MRect client = GetClientRect();
  if (client.IsEmpty()) return;
  if (frame_ == nullptr || cairo_image_surface_get_width(frame_) != client.Width() ||
      cairo_image_surface_get_height(frame_) != client.Height()) {
    if (frame_ != nullptr) cairo_surface_destroy(frame_);
    frame_ = MRender::CreateARGB32Bitmap(client.Width(), client.Height());
  }
  cairo_t* cr = cairo_create(frame_);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  DrawBalloon(cr, client.Width(), client.Height());
  cairo_destroy(cr);
  cairo_surface_flush(frame_);
  WindowSystem::Get().Present(hwnd_, frame_, &client, 1, true);
  ++paints_;
}

void CKeyboardTips::DrawBalloon(cairo_t* cr, int width, int height) const {
  CairoSaved saved(cr);
  RoundedPath(cr, width, height, kRounding);
  cairo_clip(cr);
  if (background_ != nullptr) {
    MRender::DrawImageFrame(cr, background_.get(), MRect(0, 0, width - 1, height - 1), 0, 0,
                            background_->Width(), background_->Height(), kCorner);
  }
  if (heading_.empty()) return;
  const uint32_t centred = MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE;
  MRender::DrawTextW(cr, heading_, MRect::FromXYWH(10, 8, width - 20, 20), kHeadingColour,
                     TipFont(14), centred);
  MRender::DrawTextW(cr, line1_, MRect::FromXYWH(10, 35, width - 20, 20), kLineColour, TipFont(14),
                     centred);
  MRender::DrawTextW(cr, line2_, MRect::FromXYWH(10, 63, width - 20, 20), kLineColour, TipFont(18),
                     centred);
}
