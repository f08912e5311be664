#include "tessel/device/keyboard_tips.h"

#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

constexpr ARGB kHeadingColour = 0xFFC8C8C8;
constexpr ARGB kLineColour = 0xFFFFFFFF;

std::unique_ptr<TipBalloon> MakeKeyboardTips() { return std::make_unique<CKeyboardTips>(); }

// The icon buttons show their tips in this window.
const bool kTipMakerInstalled = (SetTipBalloonMaker(&MakeKeyboardTips), true);

}  // namespace

CKeyboardTips::CKeyboardTips() = default;

CKeyboardTips::~CKeyboardTips() {
  if (hwnd_ != nullptr) DestroyWindow();
}

HWND CKeyboardTips::CreateTip(HWND owner) {
  return CreateBalloonWindow(*this, owner, L"KeyboardTip Window",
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
  background_ = LoadBalloonPicture(file_name);
  return background_ != nullptr;
}

bool CKeyboardTips::LoadBKImage(int resource_id, const std::wstring& resource_type) {
  background_ = LoadBalloonPicture(resource_id, resource_type);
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
    case WM_PAINT: PaintTurn(hwnd_, [this] { Paint(); }); return 0;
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
  if (frame_.Paint(hwnd_, background_.get(),
                   [this](cairo_t* cr, int width, int height) { DrawTexts(cr, width); }))
    ++paints_;
}

void CKeyboardTips::DrawTexts(cairo_t* cr, int width) const {
  if (heading_.empty()) return;
  const uint32_t centred = MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE;
  MRender::DrawTextW(cr, heading_, MRect::FromXYWH(10, 8, width - 20, 20), kHeadingColour,
                     BalloonFont(14), centred);
  MRender::DrawTextW(cr, line1_, MRect::FromXYWH(10, 35, width - 20, 20), kLineColour, BalloonFont(14),
                     centred);
  MRender::DrawTextW(cr, line2_, MRect::FromXYWH(10, 63, width - 20, 20), kLineColour, BalloonFont(18),
                     centred);
}
