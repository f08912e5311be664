/*
 * A skinned popup window that closes itself when it loses activation and takes the tool-window
 * extended style. OnInitDialog binds the paint manager to the window and builds the UI. Position
 * and size changes re-run UISize and invalidate the client area. Key-down messages pass through
 * OnPopupKey before the base window handling, and a parent object, when set, receives
 * notifications through OnBaseMessage with id 0.
 */
#include "tessel/core/mpopup_wnd.h"

#include "tessel/core/backend/window_system.h"

MPopupWnd::MPopupWnd() { colour_key_ = 0xF1F1F1; }

MPopupWnd::~MPopupWnd() {
  if (hwnd_ != nullptr) DestroyWindow();
}

int MPopupWnd::OnInitDialog() {
  paint_manager.Init(hwnd_, this, nullptr);
  paint_manager.EnableWndDrag(0);
  client_rect_ = GetClientRect();
  InitUI(client_rect_);
  return 1;
}

void MPopupWnd::OnDestroyMessage(HWND hwnd) {
  // Paint data is released only when the destroyed window is the paint manager's window.
  if (hwnd == paint_manager.GetPaintWnd()) paint_manager.DestroyData();
  PostNcDestroy();
}

int MPopupWnd::OnCreate(void* create_data) {
  MSkinWindow::OnCreate(create_data);
  if (hwnd_ != nullptr) WindowSystem::Get().SetExStyle(hwnd_, WS_EX_TOOLWINDOW);
  return 1;
}

int MPopupWnd::OnNcActivate(int active) {
  // The close is posted, so it runs after this activation message returns.
  if (!active) PostMessageW(WM_CLOSE, 0, 0);
  return 0;
}

int MPopupWnd::OnWindowPosChanged() {
  paint_manager.OnWindowPosChanged();
  const MRect c = GetClientRect();
  // OnSize rereads the client rect itself, so the size passed here only mirrors it.
  OnSize(SIZE_RESTORED, c.Width(), c.Height());
  return 1;
}

int MPopupWnd::OnSize(WPARAM, int, int) {
  client_rect_ = GetClientRect();
  UISize(client_rect_);
  InvalidateRect(&client_rect_, false);
  return 1;
}

void MPopupWnd::CloseWindow() { PostMessageW(WM_CLOSE, 0, 0); }

LRESULT MPopupWnd::SendMessageToParent(unsigned code, WPARAM wParam, LPARAM lParam) {
  return parent_object_ != nullptr ? parent_object_->OnBaseMessage(0, code, wParam, lParam) : 0;
}

LRESULT MPopupWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    auto& ws = WindowSystem::Get();
    const int mods =
        KeyModifiers(ws.IsKeyDown(VK_CONTROL), ws.IsKeyDown(VK_SHIFT), ws.IsKeyDown(VK_MENU));
    // A key taken by OnPopupKey returns 0 without reaching the base handling, so the popup's
    // controls never see it.
    if (OnPopupKey(static_cast<int>(wParam), mods)) return 0;
  }
  return MSkinWindow::OnWindowMessage(message, wParam, lParam);
}

int MPopupWnd::OnPopupKey(int key, int modifiers) {
  if (hwnd_ == nullptr) return 0;
  if (key == VK_ESCAPE) {
    CancelPopup();
    return 1;
  }
  // Arrows and Enter with a modifier are left to the controls.
  if (modifiers != 0) return 0;
  switch (key) {
    case VK_UP: return MoveChoice(-1);
    case VK_DOWN: return MoveChoice(1);
    case VK_RETURN: return PickChoice();
    default: return 0;
  }
}
