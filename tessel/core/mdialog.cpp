/*
 * Provides the skinned dialog window, which hands most of its work to paint_manager and shadow_.
 * OnInitDialog connects the paint manager to the window before InitUI runs. OnDestroyMessage frees
 * the manager's data only when its own paint window is destroyed. Move, size and show messages go
 * to the base class first, then the shadow follows. Each Do* method posts WM_TESSEL_ENDDIALOG with
 * the result in wParam, so the dialog ends later, through the message queue.
 */
#include "tessel/core/mdialog.h"

#include "tessel/core/mcontrol.h"

MDialog::MDialog() = default;

MDialog::~MDialog() {
  // The shadow is destroyed before the window it follows.
  shadow_.Destroy();
  if (hwnd_ != nullptr) DestroyWindow();
}

const wchar_t* MDialog::GetClassNameW() const { return L"MDialog"; }

int MDialog::OnInitDialog() {
  // The manager is initialised and client_rect_ stored before InitUI, so InitUI starts from both.
  paint_manager.Init(hwnd_, this, this);
  client_rect_ = GetClientRect();
  InitUI(client_rect_);
  return 1;
}

void MDialog::OnDestroyMessage(HWND hwnd) {
  // A destroy message for any other window goes straight to PostNcDestroy.
  if (hwnd == paint_manager.GetPaintWnd()) paint_manager.DestroyData();
  PostNcDestroy();
}

int MDialog::PreTranslateMessage(const MSG* msg) { return paint_manager.PreTranslateMessage(msg); }

LRESULT MDialog::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The shadow keeps in step with the window.
  if (message == WM_MOVE || message == WM_SIZE || message == WM_SHOWWINDOW) {
    // The base handles the message first, so the shadow follows the window's updated position.
    const LRESULT r = MSkinWindow::OnWindowMessage(message, wParam, lParam);
    shadow_.Follow();
    return r;
  }
  return MSkinWindow::OnWindowMessage(message, wParam, lParam);
}

MPoint MDialog::GetAirBladderPoint(MControl* control, int type) {
  if (control == nullptr) return MPoint(0, 0);
  const MRect r = control->GetRect();
  // For a rect with left 10, right 110 and bottom 40, type 1 gives (60, 40) before conversion. Any
  // type other than 0 or 1 takes the right edge.
  MPoint p(type == 0 ? r.left : type == 1 ? (r.left + r.right) / 2 : r.right, r.bottom);
  ClientToScreen(&p);
  return p;
}

void MDialog::OnMinimize() { ShowWindow(SW_MINIMIZE); }

void MDialog::OnMaximize() {
  // Toggles: a zoomed window is restored, otherwise it is maximised.
  ShowWindow(hwnd_ != nullptr && WindowSystem::Get().IsZoomed(hwnd_) ? SW_RESTORE : SW_MAXIMIZE);
}

void MDialog::SetMessage(const std::wstring& text, const MRect& rect, MsgLevel level) {
  MRect box = rect;
  if (box.IsEmpty()) {
    const MRect c = GetClientRect();
    const int mid = c.Width() / 2;
    // With a client width of 400 and bottom 300, mid is 200 and the box is (100, 240, 300, 298),
    // then moved down by message_offset_.
    box = MRect(mid - 100, c.bottom - 60, mid + 100, c.bottom - 2).Offset(0, message_offset_);
  }
  paint_manager.SetMessage(text, box, level);
}

void MDialog::SetProgress(int percent, const std::wstring& text, const MRect& rect) {
  paint_manager.SetProgress(percent, text, rect, 0);
}

int MDialog::SetAirBladderMsg(const std::wstring& text, MPoint screen, AIRBLADDER_TYPE type) {
  // If either coordinate is 0, nothing is stored or shown.
  if (screen.x == 0 || screen.y == 0) return 0;
  air_bladder_text_ = text;
  // Mode 3: the balloon stands below the point.
  paint_manager.SetAirBladderMsg(text, screen, type, AIRBLADDER_BELOW);
  paint_manager.ShowAirBladder(SW_SHOW, 0);
  return 1;
}

// The message is posted rather than sent, so the current handler finishes first.
void MDialog::DoOK() { PostMessageW(WM_TESSEL_ENDDIALOG, IDOK, 0); }
void MDialog::DoCancel() { PostMessageW(WM_TESSEL_ENDDIALOG, IDCANCEL, 0); }
void MDialog::DoClose() { PostMessageW(WM_TESSEL_ENDDIALOG, IDCANCEL, 0); }
void MDialog::DoYes() { PostMessageW(WM_TESSEL_ENDDIALOG, IDYES, 0); }
void MDialog::DoNo() { PostMessageW(WM_TESSEL_ENDDIALOG, IDNO, 0); }

bool MDialog::CreateShadow(bool show, bool force) {
  // Answers false when no window exists yet.
  return hwnd_ != nullptr && shadow_.Create(hwnd_, show, force);
}
