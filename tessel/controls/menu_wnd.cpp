/*
 * Builds a popup menu window of MenuItem rows. Create opens the window, the Add functions create
 * rows held by the window's paint manager, and most setters end in Relayout, which stacks the
 * visible rows from the top margin and moves the window inside the work area. Keyboard moves and
 * picks work through the rows' hover state, and OnMessage forwards a row's click to the owner and
 * closes the menu.
 */
#include "tessel/controls/menu_wnd.h"

#include <algorithm>

#include "tessel/core/backend/window_system.h"
#include "tessel/core/manager.h"

namespace {
constexpr int kSeparatorHeight = 4;
constexpr int kItemInset = 2;  // rows run from x 2 to width - 2
}  // namespace

MenuWnd::MenuWnd(MObject* parent) : font_face_(Manager::GetFontName()) { parent_object_ = parent; }

MenuWnd::~MenuWnd() {
  if (hwnd_ != nullptr) DestroyWindow();
}

// ---- Creation -----------------------------------------------------------------------------------

HWND MenuWnd::CreateWindowAt(HWND owner, MPoint point, UINT notify_message, int width) {
  owner_ = owner;
  notify_message_ = notify_message;
  if (width > 0) width_ = width;
  point_ = point;
  // The height is only the two margins here; the Create overloads call Relayout right after, which
  // sizes it to the rows.
  const MRect rect = MRect::FromXYWH(point.x, point.y, width_, top_margin_ + bottom_margin_);
  return MWindow::Create(owner, L"Menu Window", WS_POPUP, 0, rect);
}

HWND MenuWnd::Create(HWND owner, MPoint point, UINT notify_message) {
  return Create(owner, point, notify_message, std::wstring(), 4, 0, BACK_MODE_NATURAL);
}

HWND MenuWnd::Create(HWND owner, MPoint point, UINT notify_message, const std::wstring& back_file,
                     int corner, int width, int back_mode) {
  // A second Create on a live window returns it unchanged and ignores every new argument.
  if (hwnd_ != nullptr) return hwnd_;
  if (CreateWindowAt(owner, point, notify_message, width) == nullptr) return nullptr;
  // Back mode and corner are set only when the image loaded, so a bad file leaves the window's own
  // colours.
  if (!back_file.empty() && paint_manager.LoadBKImage(back_file))
    paint_manager.SetBackMode(back_mode, corner);
  Relayout();
  return hwnd_;
}

HWND MenuWnd::Create(HWND owner, MPoint point, UINT notify_message, int back_resource, int corner,
                     int width, int back_mode) {
  if (hwnd_ != nullptr) return hwnd_;
  if (CreateWindowAt(owner, point, notify_message, width) == nullptr) return nullptr;
  if (paint_manager.LoadBKImage(back_resource, L"PNG"))
    paint_manager.SetBackMode(back_mode, corner);
  Relayout();
  return hwnd_;
}

// ---- Items --------------------------------------------------------------------------------------

MFont MenuWnd::ItemFont() const {
  MFont font;
  font.face = font_face_;
  font.size = font_size_;
  font.style = font_style_;
  return font;
}

MenuItem* MenuWnd::AddItem(const std::wstring& text, unsigned id, int check_item, int checked) {
  // Rows are controls of the window's paint manager, so none can exist before Create.
  if (hwnd_ == nullptr) return nullptr;
  auto* item = new MenuItem(this, id, MRect(), text);
  item->SetFont(font_face_, font_size_, font_style_);
  // Items start at x kItemInset, so this offset puts the text at left_margin_ in window
  // coordinates: 28 for the default margin of 30.
  item->SetTextLeft(left_margin_ - kItemInset);
  item->SetCheckItem(check_item);
  item->SetCheck(checked);
  paint_manager.AddControl(item);
  items_.push_back(item);
  return item;
}

void MenuWnd::FitText(const std::wstring& text) {
  // The width only grows: text 100 wide with margin 30 needs 134 and widens the default 120;
  // shorter or renamed texts never shrink it.
  const int needed = MRender::GetTextBounds(text, ItemFont()).cx + left_margin_ + 4;
  width_ = std::max(width_, needed);
}

MenuItem* MenuWnd::AddMenu(const std::wstring& text, unsigned id, const std::wstring& icon_file,
                           int check_item, int checked) {
  MenuItem* item = AddItem(text, id, check_item, checked);
  if (item == nullptr) return nullptr;
  FitText(text);
  if (!icon_file.empty()) item->SetImage(icon_file, 4);
  Relayout();
  return item;
}

MenuItem* MenuWnd::AddMenu(const std::wstring& text, unsigned id, int icon_resource, int check_item,
                           int checked) {
  MenuItem* item = AddItem(text, id, check_item, checked);
  if (item == nullptr) return nullptr;
  FitText(text);
  item->SetImage(icon_resource, L"PNG", 4);
  Relayout();
  return item;
}

MenuItem* MenuWnd::AddSeparator() {
  // Separators get id 0 and an empty title; FindItem skips them, so a lookup by the empty text
  // never reaches one.
  MenuItem* item = AddItem(L"", 0, 0, 0);
  if (item == nullptr) return nullptr;
  item->SetSeparator(1);
  Relayout();
  return item;
}

MenuItem* MenuWnd::FindItem(const std::wstring& text) const {
  for (MenuItem* item : items_)
    if (!item->IsSeparator() && item->GetTitle() == text) return item;
  return nullptr;
}

int MenuWnd::SetItemTitle(const std::wstring& text, const std::wstring& new_text) {
  MenuItem* item = FindItem(text);
  if (item == nullptr) return 0;
  item->SetTitle(new_text);
  FitText(new_text);
  Relayout();
  return 1;
}

int MenuWnd::SetItemVisible(const std::wstring& text, int visible) {
  MenuItem* item = FindItem(text);
  if (item == nullptr) return 0;
  // Dropping the highlight first means a row shown again does not come back highlighted.
  if (!visible) item->SetHover(0);
  item->SetVisible(visible);
  Relayout();
  return 1;
}

int MenuWnd::SetItemEnable(const std::wstring& text, int enable) {
  MenuItem* item = FindItem(text);
  if (item == nullptr) return 0;
  item->SetEnabled(enable);
  return 1;
}

int MenuWnd::SetItemCheck(const std::wstring& text, int check) {
  MenuItem* item = FindItem(text);
  return item != nullptr ? item->SetCheck(check) : 0;
}

// ---- Layout -------------------------------------------------------------------------------------

void MenuWnd::SetMenuFont(const std::wstring& face, int size, int style) {
  font_face_ = face;
  font_size_ = size;
  font_style_ = style;
  for (MenuItem* item : items_) {
    item->SetFont(face, size, style);
    FitText(item->GetTitle());
  }
  Relayout();
}

void MenuWnd::SetRowHeight(int height) {
  row_height_ = std::max(height, 1);
  Relayout();
}

void MenuWnd::SetLeftMargin(int margin) {
  left_margin_ = std::max(margin, kItemInset);
  for (MenuItem* item : items_) {
    item->SetTextLeft(left_margin_ - kItemInset);
    FitText(item->GetTitle());
  }
  Relayout();
}

void MenuWnd::SetTopBottomMargin(int top, int bottom) {
  top_margin_ = std::max(top, 0);
  bottom_margin_ = std::max(bottom, 0);
  Relayout();
}

void MenuWnd::SetMenuPoint(MPoint point) {
  point_ = point;
  // Rows stack from the top margin; hidden rows take no space and separators take 4 pixels, so two
  // rows and a separator give a height of 2+30+4+30+2 = 68.
  int y = top_margin_;
  for (MenuItem* item : items_) {
    if (!item->IsVisible()) continue;
    const int h = item->IsSeparator() ? kSeparatorHeight : row_height_;
    item->SetControlRect(MRect(kItemInset, y, width_ - kItemInset, y + h));
    y += h;
  }
  MRect rect = MRect::FromXYWH(point.x, point.y, width_, y + bottom_margin_);
  // The rows are laid out even without a window, but only a live window is moved.
  if (hwnd_ == nullptr) return;
  // Near an edge of the work area the menu moves back inside it (right and bottom first, so
  // that a menu larger than the work area keeps its left and top edges on it).
  const MRect work = WindowSystem::Get().GetBackend().GetWorkArea(rect);
  int x = rect.left, top = rect.top;
  // With the work area's right edge at 1920, a menu at x 1850 that is 120 wide ends at 1970, so it
  // moves to x 1800.
  if (rect.right > work.right) x = work.right - rect.Width();
  if (rect.bottom > work.bottom) top = work.bottom - rect.Height();
  x = std::max(x, static_cast<int>(work.left));
  top = std::max(top, static_cast<int>(work.top));
  rect = MRect::FromXYWH(x, top, rect.Width(), rect.Height());
  MoveWindow(rect, true);
  paint_manager.Invalidate();
}

// ---- Picks --------------------------------------------------------------------------------------

// Only the click is passed on: the press before it carries the same values, and an owner that
// got both could not tell them apart and would act twice.
LRESULT MenuWnd::OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM) {
  // FSN_CHECKCHANGE and every other code are dropped here with 0.
  if (code != FSN_CLICK) return 0;
  auto& ws = WindowSystem::Get();
  // The notice is posted, so the owner handles it later from its queue; without a live owner
  // window the parent gets FSN_CLICK instead, with the same values.
  if (owner_ != nullptr && ws.IsWindow(owner_))
    ws.PostMessageW(owner_, notify_message_, wParam, static_cast<LPARAM>(id));
  else SendMessageToParent(FSN_CLICK, wParam, static_cast<LPARAM>(id));
  CloseWindow();
  return 1;
}

int MenuWnd::MoveChoice(int step) {
  // Only selectable rows take part, so Up and Down skip separators and hidden or disabled rows.
  std::vector<MenuItem*> choices;
  for (MenuItem* item : items_)
    if (item->IsSelectable()) choices.push_back(item);
  if (choices.empty()) return 0;
  const int n = static_cast<int>(choices.size());
  int current = -1;
  for (int i = 0; i < n; ++i)
    if (choices[i]->IsHover()) current = i;
  // With nothing highlighted, a forward step takes the first row and a backward one the last;
  // otherwise it wraps: n 3, current 0 and step -1 give ((-1 % 3) + 3) % 3 = 2.
  const int next = current < 0 ? (step > 0 ? 0 : n - 1) : ((current + step) % n + n) % n;
  for (int i = 0; i < n; ++i) choices[i]->SetHover(i == next ? 1 : 0);
  return 1;
}

int MenuWnd::PickChoice() {
  for (MenuItem* item : items_) {
    if (item->IsSelectable() && item->IsHover()) {
      // Only the first highlighted selectable row is activated.
      item->Activate();
      return 1;
    }
  }
  return 0;
}

int MenuWnd::PostNcDestroy() {
  // The rows belonged to the window's paint manager and went with it, so only the stale pointers
  // are dropped; a later Create starts with no rows.
  items_.clear();
  return 0;
}
