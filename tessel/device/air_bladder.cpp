/*
 * Implements the help balloon, a layered popup that shows a text beside a screen anchor; a static
 * initialiser registers its factory with the paint manager. SetAirBladderMsg stores the text,
 * anchor, type and mode. AutoFit then measures the text, picks the window rectangle for the mode
 * through FitRect and repaints. The hide timer, a lost focus (except in mode 5) or an explicit
 * hide take the balloon down. Painting goes through the shared BalloonFrame, which draws the
 * background picture; DrawMessage then lays out the text from the line count and line height that
 * AutoFit stored.
 */
#include "tessel/device/air_bladder.h"

#include <algorithm>

#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

std::unique_ptr<AirBladderBalloon> CreateAirBladder(HWND owner) {
  auto balloon = std::make_unique<MAirBladder>();
  // A balloon whose window could not be created is dropped, so the factory answers null rather
  // than a windowless object.
  if (balloon->CreateBalloon(owner) == nullptr) return nullptr;
  return balloon;
}

// The paint manager builds its balloon through this once the library is loaded.
const bool kFactoryRegistered = [] {
  SetAirBladderFactory(&CreateAirBladder);
  return true;
}();

// Loads a picture into its slot (emptied when it does not load); answers whether it loaded.
template <typename... Source>
bool Keep(std::unique_ptr<MImage>& slot, const Source&... source) {
  // The parameter pack lets one helper serve both the file and the resource overloads, forwarding
  // to the matching LoadBalloonPicture.
  slot = LoadBalloonPicture(source...);
  return slot != nullptr;
}

}  // namespace

MAirBladder::MAirBladder() = default;

MAirBladder::~MAirBladder() {
  if (hwnd_ != nullptr) DestroyWindow();
}

HWND MAirBladder::CreateBalloon(HWND owner) {
  // Pictures are loaded only after the window exists; a failed creation returns before any load
  // and leaves every slot empty.
  if (CreateBalloonWindow(*this, owner, L"AirBladder Window", MRect()) == nullptr) return nullptr;
  LoadBKImage(L"img_tip_bk.png");
  LoadArrowLImage(L"img_tip_arrow_left.png");
  LoadArrowRImage(L"img_tip_arrow_right.png");
  LoadArrowTImage(L"img_tip_arrow_top.png");
  return hwnd_;
}

// ---- Pictures ---------------------------------------------------------------------------------

bool MAirBladder::LoadBKImage(const std::wstring& file) { return Keep(background_, file); }
bool MAirBladder::LoadBKImage(int id, const std::wstring& type) {
  return Keep(background_, id, type);
}
bool MAirBladder::LoadArrowLImage(const std::wstring& file) { return Keep(arrow_left_, file); }
bool MAirBladder::LoadArrowLImage(int id, const std::wstring& type) {
  return Keep(arrow_left_, id, type);
}
bool MAirBladder::LoadArrowRImage(const std::wstring& file) { return Keep(arrow_right_, file); }
bool MAirBladder::LoadArrowRImage(int id, const std::wstring& type) {
  return Keep(arrow_right_, id, type);
}
bool MAirBladder::LoadArrowTImage(const std::wstring& file) { return Keep(arrow_top_, file); }
bool MAirBladder::LoadArrowTImage(int id, const std::wstring& type) {
  return Keep(arrow_top_, id, type);
}

// ---- Message and placement --------------------------------------------------------------------

int MAirBladder::SetAirBladderMsg(const std::wstring& text, MPoint screen, int type, int mode) {
  // An identical repeat returns before AutoFit and before the timer, so repeating a message
  // neither repaints nor extends the hide delay.
  if (text == text_ && screen == anchor_ && type == type_ && mode == mode_) return 1;
  text_ = text;
  anchor_ = screen;
  type_ = type;
  mode_ = mode;
  centred_ = false;
  AutoFit();
  // Without a window the fields and the layout values set by AutoFit are still updated, but no
  // timer is touched.
  if (hwnd_ == nullptr) return 1;
  if (type_ != kStayType) SetTimer(kHideTimer, kHideAfterMs);
  else KillTimer(kHideTimer);  // a balloon that stays is not hidden by an earlier message's timer
  return 1;
}

MSize MAirBladder::MeasureText(const std::wstring& text) {
  const MFont font = BalloonFont(kTextSize);
  MSize size(0, 0);
  size_t start = 0;
  while (true) {
    const size_t end = text.find(L'\n', start);
    // With npos as the count, substr takes the rest of the text, so the last line, or an empty
    // text, still makes one pass.
    const std::wstring line = text.substr(start, end == std::wstring::npos ? end : end - start);
    // An empty line is measured as a space so that it still counts toward the line height, but its
    // width counts as 0.
    const MSize s = MRender::GetTextBounds(line.empty() ? std::wstring(L" ") : line, font);
    size.cx = std::max(size.cx, line.empty() ? 0 : s.cx);
    size.cy = std::max(size.cy, s.cy);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return size;
}

MRect MAirBladder::FitRect(MSize text, int lines, MPoint p, int mode, int* kept_lines) {
  const int w = text.cx;
  const int h = text.cy;
  // Every mode sizes the balloon for lines times one line height; e.g. 3 lines of height 16 give
  // nh = 48.
  const int nh = lines * h;
  *kept_lines = lines;
  switch (mode) {
    case 1: {
      // For example, p = (100, 200), w = 80 and nh = 48 give top = 200 - 24 - 10 = 166 and the
      // rectangle (100, 166, 220, 234), centred vertically on the point.
      const int top = p.y - nh / 2 - 10;
      return MRect(p.x, top, p.x + w + 40, top + nh + 20);
    }
    case 2: return MRect(p.x - w - 40, p.y - 27, p.x, p.y + nh - 7);
    case 3: return MRect(p.x - 25, p.y, p.x + w + 15, p.y + nh + 30);
    case 4: {
      const int left = p.x - (w + 30) / 2;
      return MRect(left, p.y - nh - 20, left + w + 30, p.y);
    }
    case 5: {
      // Two lines fewer are painted; with fewer than three lines that would be no line and a
      // balloon of negative height, so at least one line and room for it are kept.
      *kept_lines = std::max(lines - 2, 1);
      const int top = p.y - 10;
      // For example, 1 line of height 16 at p.y = 200 keeps 1 line; top is 190 and the bottom is
      // max(171, 226) = 226.
      return MRect(p.x, top, p.x + w + 40, std::max(p.y + nh - 45, top + *kept_lines * h + 20));
    }
    // An unknown mode gives an empty rectangle at the origin and keeps every line.
    default: return MRect(0, 0, 0, 0);
  }
}

void MAirBladder::AutoFit() {
  if (text_.empty()) return;
  const MSize size = MeasureText(text_);
  // Lines are counted by newline characters, so a trailing newline adds an empty line.
  const int lines = 1 + static_cast<int>(std::count(text_.begin(), text_.end(), L'\n'));
  // A single line, or mode 4, is centred; DrawMessage reads this flag.
  centred_ = lines == 1 || mode_ == 4;
  line_height_ = size.cy;
  const MRect rect = FitRect(size, lines, anchor_, mode_, &lines_);
  if (hwnd_ == nullptr) return;
  SetWindowPos(rect, SWP_NOZORDER | SWP_NOACTIVATE);
  Paint();
}

// ---- Showing and hiding -----------------------------------------------------------------------

void MAirBladder::ShowBalloon(int command) { ShowWindow(command == SW_HIDE ? SW_HIDE : SW_SHOW); }

void MAirBladder::ShowWindow(int command) {
  if (hwnd_ == nullptr) return;
  if (command != SW_HIDE) {
    // ShowBalloon routes every command other than hide here; SW_SHOWNA shows the balloon without
    // taking the activation.
    if (type_ != kStayType) SetTimer(kHideTimer, kHideAfterMs);
    MWindow::ShowWindow(SW_SHOWNA);
    return;
  }
  MWindow::ShowWindow(SW_HIDE);
}

void MAirBladder::Hide() {
  // Killing the timer here keeps a tick from an earlier show from hiding the balloon after it is
  // shown again.
  KillTimer(kHideTimer);
  MWindow::ShowWindow(SW_HIDE);
}

LRESULT MAirBladder::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintTurn(hwnd_, [this] { Paint(); }); return 0;
    // Answering 1 skips erasing; BalloonFrame clears and repaints the whole client itself.
    case WM_ERASEBKGND: return 1;
    case WM_KILLFOCUS:
      // A mode-5 balloon survives losing the focus and goes only by its timer or an explicit hide.
      if (mode_ != 5) Hide();
      break;
    case WM_TIMER:
      if (wParam == kHideTimer) Hide();
      break;
    default: break;
  }
  return DefaultProc(message, wParam, lParam);
}

// ---- Painting ---------------------------------------------------------------------------------

void MAirBladder::Paint() {
  if (hwnd_ == nullptr || IsIconic()) return;
  // paints_ counts only the paints that BalloonFrame completed, not those skipped for a missing
  // window or an empty client.
  if (frame_.Paint(hwnd_, background_.get(),
                   [this](cairo_t* cr, int width, int height) { DrawMessage(cr, width, height); }))
    ++paints_;
}

void MAirBladder::DrawPicture(cairo_t* cr) const {
  const MRect client = GetClientRect();
  if (client.IsEmpty()) return;
  BalloonFrame::Draw(cr, client.Width(), client.Height(), background_.get(),
                     [this](cairo_t* c, int width, int height) { DrawMessage(c, width, height); });
}

void MAirBladder::DrawMessage(cairo_t* cr, int width, int height) const {
  if (text_.empty()) return;
  const int nh = lines_ * line_height_;
  // The box starts 8 pixels in, is 16 narrower and is centred vertically, then lowered by lines -
  // 1; e.g. height 80 and 3 lines of 16 give top (80 - 48) / 2 + 2 = 18 and height 50.
  const MRect box = MRect::FromXYWH(8, (height - nh) / 2 + lines_ - 1, width - 16, nh + 2);
  // Single-line formatting follows the text itself, not lines_, which mode 5 may have reduced.
  const bool one_line = text_.find(L'\n') == std::wstring::npos;
  const uint32_t format = (centred_ ? MDT_CENTER | MDT_VCENTER : MDT_LEFT | MDT_TOP) |
                          (one_line ? MDT_SINGLELINE : MDT_WORDBREAK);
  MRender::DrawTextW(cr, text_, box, kTextColour, BalloonFont(kTextSize), format);
}
