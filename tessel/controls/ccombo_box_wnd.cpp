/*
 * Implements the combo box popup window. PopupRect places it, and Create builds the window with
 * its look and one CComboBoxList filling it between the margins. The list's pick comes back
 * through OnMessage, goes to the combo, and then closes the popup. closing_ makes the pick and
 * cancel paths run once and makes later picks ignored. deactivated_ records a loss of activation
 * not caused by closing. PostNcDestroy drops the list pointer and tells the combo, unless Detach
 * has cleared it.
 */
#include "tessel/controls/ccombo_box_wnd.h"

#include <algorithm>

#include "tessel/controls/mcombo_box.h"
#include "tessel/core/backend/window_system.h"

CComboBoxWnd::CComboBoxWnd(MComboBox* combo) : combo_(combo) {}

CComboBoxWnd::~CComboBoxWnd() {
  if (hwnd_ != nullptr) DestroyWindow();
}

MRect CComboBoxWnd::PopupRect(const MRect& combo_screen, int rows, const MRect& work_area) {
  // Five rows give 5 * 30 + 2 * 6 = 162 pixels.
  const int height = rows * CComboBoxList::kRowHeight + 2 * kMargin;
  // Below the combo, the popup is inset 4 pixels at the left and 6 at the right, and starts 2
  // pixels under the combo.
  const MRect below(combo_screen.left + 4, combo_screen.bottom + 2, combo_screen.right - 6,
                    combo_screen.bottom + 2 + height);
  // It opens below whenever its bottom does not pass the work area's bottom, otherwise above.
  if (below.bottom <= work_area.bottom) return below;
  // Upwards over the combo's full width, moved down to the work area's top when the space
  // above is too short (it then covers the combo rather than leaving the screen).
  const int top = std::max(combo_screen.top - height, static_cast<int>(work_area.top));
  // For example, a combo at top 100 with a 162-pixel popup and a work area starting at 0 gives top
  // 0 and bottom 162, covering the combo.
  return MRect(combo_screen.left, top, combo_screen.right, top + height);
}

HWND CComboBoxWnd::Create(HWND owner, const MRect& screen, std::vector<ComboItem> items,
                          int selected, const Look& look) {
  // A second Create returns the existing window and ignores the new items and look.
  if (hwnd_ != nullptr) return hwnd_;
  owner_ = owner;
  // Both flags are reset so a new popup starts open and undeactivated.
  deactivated_ = closing_ = false;
  if (MWindow::Create(owner, L"ComboWnd", WS_POPUP, 0, screen) == nullptr) return nullptr;
  // A background file takes precedence over a resource. Either one switches to frame mode only
  // when it actually loaded.
  if (!look.back_file.empty()) {
    if (paint_manager.LoadBKImage(look.back_file)) paint_manager.SetBackMode(BACK_MODE_FRAME, 4);
  } else if (look.back_resource != 0) {
    if (paint_manager.LoadBKImage(look.back_resource, L"PNG"))
      paint_manager.SetBackMode(BACK_MODE_FRAME, 4);
  }
  paint_manager.SetScrollResID(look.scroll_v_id, look.scroll_h_id);
  const MRect client = GetClientRect();
  list_ =
      new CComboBoxList(this, 1, MRect(2, kMargin, client.Width() - 2, client.Height() - kMargin));
  paint_manager.AddControl(list_);
  list_->SetTextColor(look.text_colour);
  list_->SetItems(std::move(items), selected);
  return hwnd_;
}

void CComboBoxWnd::GiveBackKeyboard() {
  auto& ws = WindowSystem::Get();
  // The focus goes back only while the popup is still the active window, so a window activated
  // meanwhile keeps it.
  if (owner_ != nullptr && ws.IsWindow(owner_) && ws.GetActiveWindow() == hwnd_)
    ws.SetFocus(owner_);
}

void CComboBoxWnd::CloseAfterPick() {
  if (hwnd_ == nullptr || closing_) return;
  closing_ = true;
  GiveBackKeyboard();
  // Hiding before closing makes the popup vanish at once.
  ShowWindow(SW_HIDE);
  CloseWindow();
}

LRESULT CComboBoxWnd::OnMessage(unsigned, unsigned code, WPARAM wParam, LPARAM lParam) {
  // Only the list's pick notification is handled, and none after closing begins, so at most one
  // pick reaches the combo.
  if (code != FSN_CLICK || lParam != CComboBoxList::kPickTag || closing_) return 0;
  if (combo_ != nullptr) combo_->OnListPick(static_cast<int>(wParam));
  CloseAfterPick();
  return 1;
}

int CComboBoxWnd::MoveChoice(int step) { return list_ != nullptr ? list_->MoveHover(step) : 0; }

int CComboBoxWnd::PickChoice() { return list_ != nullptr ? list_->PickHover() : 0; }

void CComboBoxWnd::CancelPopup() {
  if (closing_) return;
  closing_ = true;
  GiveBackKeyboard();
  CloseWindow();
}

int CComboBoxWnd::OnNcActivate(int active) {
  // Only a deactivation the popup did not start itself is recorded, so the combo can tell it from
  // a pick or a cancel.
  if (!active && !closing_) deactivated_ = true;
  return MPopupWnd::OnNcActivate(active);
}

int CComboBoxWnd::PostNcDestroy() {
  // Clearing list_ makes MoveChoice and PickChoice answer 0 once the window is gone.
  list_ = nullptr;
  if (combo_ != nullptr) combo_->OnPopupClosed(this);
  return 0;
}
