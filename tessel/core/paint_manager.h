#pragma once
// The paint manager of one toolkit window: its top-level controls, painting of the client
// area off-screen and showing it (plain or with per-pixel alpha), input routing with hover,
// focus and capture, per-control window timers, the fast animation timer, the tooltip, the
// transient message and progress overlay and the caret.
#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tessel/core/air_bladder_balloon.h"
#include "tessel/core/colour.h"
#include "tessel/core/control_host.h"
#include "tessel/core/control_list.h"
#include "tessel/core/export.h"
#include "tessel/core/fast_timer.h"
#include "tessel/core/fonts.h"
#include "tessel/core/geometry.h"
#include "tessel/core/image.h"
#include "tessel/core/native_messages.h"
#include "tessel/core/text_input_target.h"
#include "tessel/core/window_timers.h"

class MControl;
class MDialog;
class MObject;
class MTooltipWnd;

// Background picture placement: its own size at the origin, or a nine-grid frame.
enum enumBackMode { BACK_MODE_NATURAL = 0, BACK_MODE_FRAME = 1 };

// What the balloon was last told and whether it shows (kept also when no balloon window can be
// built: no window yet, or no balloon factory registered).
struct AirBladderRecord {
  std::wstring text;
  MPoint point;
  int type = 0;
  int mode = 0;
  int messages = 0;     // SetAirBladderMsg calls so far
  int shown = 0;        // the last show command carried out was a show, not SW_HIDE
  uintptr_t owner = 0;  // key of whoever showed it last (0 = none)
};

class TESSEL_API PaintManager : public RKTimer, public ControlHost {
 public:
  PaintManager();
  ~PaintManager() override;

  // ---- Life -------------------------------------------------------------------------------------
  // Nothing unless the window exists. owner: the object above the top-level controls (a dialog
  // or popup); dialog: the dialog itself when there is one.
  void Init(HWND hwnd, MObject* owner, MDialog* dialog = nullptr);
  // Stops every timer, destroys every control, frees images and fonts.
  void DestroyData();
  // Starts making the first back buffer of a large client area on another thread.
  void PrepareBackBuffer();
  void OnDestroyMessage(HWND hwnd);
  int IsInitialised() const { return initialised_; }

  // ---- Controls
  // -----------------------------------------------------------------------------------
  MControl* CreateControl(const std::wstring& class_name, unsigned id, const MRect& rect,
                          const std::wstring& text = L"", int visible = 1, int enabled = 1);
  MControl* CreateArea(const std::wstring& class_name, unsigned id, const MRect& rect,
                       const std::wstring& text = L"", int visible = 1, int enabled = 1);
  // Takes ownership of a control built by its constructor (kind 0 area list, 1 control list).
  MControl* AddControl(MControl* control, unsigned kind = kControlKindControl);
  MControl* GetControl(unsigned id) const;
  std::vector<MControl*> GetControls() const;
  std::vector<MControl*> GetAreas() const;
  // Unlinks and destroys a top-level control; false when it is not one.
  bool RemoveControl(MControl* control);
  void ClearControls();
  void ClearAreaControls();
  void ClearAllControls();
  MDialog* GetMDialog() const { return dialog_; }
  MObject* GetOwnerObject() const { return owner_; }
  // The object above the top-level controls, before Init (controls created early get it).
  void SetOwnerObject(MObject* owner) { owner_ = owner; }

  // ---- Painting
  // -----------------------------------------------------------------------------------
  void Invalidate();
  void InvalidateRect(const MRect& rect, int erase) override;
  int OnControlUpdate(const MRect& rect, int redraw, MControl* control) override;
  int OnPaint();
  // Draws areas, then controls, clipped to the rectangle.
  void DrawControl(cairo_t* cr, const MRect& rect);
  void DrawBackImage(cairo_t* cr);
  // The control drawn into a new surface of the rectangle's size, tinted when the colour
  // carries alpha. The caller owns it.
  cairo_surface_t* GenerateBitmap(MControl* control, const MRect& rect, ARGB colour);
  cairo_surface_t* GetDropBitmap(MControl* control, const MRect& rect);
  HWND GetPaintWnd() const { return hwnd_; }
  MRect GetClientRect() const;
  MRect GetWindowRect() const;
  MSize GetClientSize() const;
  void SetBackColor(COLORREF back, COLORREF frame);
  COLORREF GetBackColor() const { return back_colour_; }
  void SetBackMode(int mode, int corner);
  int LoadBKImage(const std::wstring& file_name);
  int LoadBKImage(int resource_id, const std::wstring& resource_type);
  void SetLayeredWindow(int on);
  bool IsLayered() const override { return layered_ != 0; }
  void SetDefaultEnabledColor(COLORREF colour) { disabled_text_colour_ = colour; }
  unsigned GetDefaultEnabledColor() const override { return disabled_text_colour_; }
  void SetScrollResID(int vertical, int horizontal);
  int GetScrollVID() const override { return scroll_v_id_; }
  int GetScrollHID() const override { return scroll_h_id_; }
  // The last painted frame (client size), owned by the manager; null before the first paint.
  cairo_surface_t* GetFrame() const { return frame_; }
  unsigned GetPaintCount() const { return paints_; }

  // ---- Input and focus
  // ----------------------------------------------------------------------------
  LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
  int PreTranslateMessage(const MSG* msg);
  int OnMouseMove(unsigned flags, MPoint point);
  int OnMouseLeave();
  int OnMouseHover(unsigned flags, MPoint point);
  int OnMouseWheel(unsigned flags, int delta, MPoint screen_point);
  int OnLButtonDown(unsigned flags, MPoint point);
  int OnLButtonUp(unsigned flags, MPoint point);
  int OnLButtonDblClk(unsigned flags, MPoint point);
  int OnRButtonDown(unsigned flags, MPoint point);
  int OnRButtonUp(unsigned flags, MPoint point);
  int OnRButtonDblClk(unsigned flags, MPoint point);
  int OnKeyDown(int key);
  // A typed character (WM_CHAR): to the open editor, when there is one.
  int OnChar(wchar_t ch);
  int OnKeyUp(int key);
  int OnNcActivate(int active);
  int OnGetMinMaxInfo(MSize* min_track, MSize* max_track);
  int OnWindowPosChanged();
  MControl* GetFocusControl() const override { return focus_; }
  void SetFocusControl(MControl* control) override;
  MControl* GetHoverControl() const { return hover_; }
  // Tab order: every control of the window in tree order (a container before its children)
  // that is visible, enabled and a tab stop inside visible, enabled containers. The next one
  // after the focus control, wrapping to the first; the previous one, wrapping to the last.
  MControl* GetNextFocusableControl();
  MControl* GetPrevFocusableControl();
  // The focus ring: a 1-pixel accent outline drawn on the edge of the focus control. Tab and
  // Shift+Tab show it; a pointer press that moves the focus hides it.
  void ShowFocusRing(bool on);
  bool IsFocusRingShown() const { return focus_ring_ != 0 && focus_ != nullptr; }
  // Where the ring of a control lies in window coordinates (its rectangle moved out of any
  // scrolled containers and clipped by them); empty when it or a container is hidden.
  MRect FocusRingRect(MControl* control) const;
  void SetCapture() override;
  void ReleaseCapture() override;
  int IsCaptured() const { return captured_; }
  void EnableWndDrag(int on) { window_drag_ = on; }
  int IsWndDragEnabled() const { return window_drag_; }
  void SetCaptionRect(const MRect& rect) { caption_rect_ = rect; }
  MRect GetCaptionRect() const { return caption_rect_; }
  void SetWindowMaxSize(MSize size) { max_size_ = size; }
  void SetWindowMixSize(MSize size) { min_size_ = size; }
  MSize GetWindowMinSize() const { return min_size_; }
  MSize GetWindowManSize() const { return max_size_; }
  int IsActive() const { return active_; }
  void SetCursor(CursorKind kind) override;
  // Both deliver to the window at once, on this thread.
  LRESULT SendMessageW(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT PostMessageW(UINT message, WPARAM wParam, LPARAM lParam);

  // ---- Timers
  // -------------------------------------------------------------------------------------
  int SetTimer(MControl* control, unsigned key, unsigned milliseconds) override;
  void KillTimer(MControl* control, unsigned key) override;
  void KillTimer(MControl* control) override;
  void ClearTimers();
  unsigned SetMTimer(unsigned milliseconds);
  void KillMTimer(unsigned id);
  void KillMTimer();
  void AddMTimer(MControl* control) override;
  void DeleteFSTimer(MControl* control) override;
  void OnTimer(uintptr_t id);
  void OnMTimer(unsigned id) override;
  using RKTimer::OnMTimer;
  unsigned GetFastTimerId() const { return fast_timer_id_; }
  size_t GetWindowTimerCount() const { return timers_.Size(); }

  // ---- Overlays
  // -----------------------------------------------------------------------------------
  void SetTooltip(const std::wstring& text, const MRect& rect) override;
  void ClearTooltip() override;
  void SetTooltipCtrlID(unsigned id) override { tooltip_owner_ = id; }
  unsigned GetTooltipCtrlID() const override { return tooltip_owner_; }
  HWND GetToolTipWnd() const;
  const std::wstring& GetTooltipText() const { return tooltip_text_; }
  bool IsTooltipActive() const { return tooltip_active_; }
  void SetMessage(const std::wstring& text, const MRect& rect, int level);
  void SetProgress(int target, const std::wstring& text, const MRect& rect, int level);
  int GetMessageAlpha() const { return message_alpha_; }
  int GetProgressShown() const { return progress_shown_; }
  int GetProgressTarget() const { return progress_target_; }
  MRect GetMessageRect() const { return message_rect_; }
  // Records the balloon's text, screen point, type and mode and passes them to the balloon
  // window, built on first use through the registered factory; answers 1.
  int SetAirBladderMsg(const std::wstring& text, MPoint screen, int type, int mode) override;
  // 0 before any SetAirBladderMsg. Showing remembers the owner key; hiding with a non-zero
  // key other than the remembered one is refused (0); key 0 hides unconditionally. Otherwise
  // the balloon window is shown (never activated) or hidden.
  int ShowAirBladder(int command, uintptr_t owner_key) override;
  const AirBladderRecord& GetAirBladderRecord() const { return air_bladder_; }
  // The balloon window; null until the first SetAirBladderMsg with a window and a factory.
  AirBladderBalloon* GetAirBladder() const { return air_bladder_wnd_.get(); }
  MPoint ClientToScreen(MPoint client) const override;
  const std::wstring& GetMessageText() const { return message_text_; }
  void CreateCaret(int width, int height) override;
  // Also moves the input method's candidate box to the caret.
  void SetCaretPos(MControl* owner, int x, int y) override;
  void ShowCaret(int on) override;
  MControl* GetCurrentCaretObject() const { return caret_owner_; }
  MRect GetCaretRect() const { return caret_rect_; }
  int IsCaretVisible() const { return caret_shown_ && caret_phase_; }
  void DrawCaret(cairo_t* cr, const MRect& rect);
  // The open editor offered keys and characters before the controls.
  void SetTextInputTarget(TextInputTarget* target) override { text_input_ = target; }
  void ClearTextInputTarget(TextInputTarget* target) override {
    if (text_input_ == target) text_input_ = nullptr;
  }
  TextInputTarget* GetTextInputTarget() const override { return text_input_; }
  std::wstring GetClipboardText() override;
  void SetClipboardText(const std::wstring& text) override;

  // ---- Resources
  // ----------------------------------------------------------------------------------
  ImgResInfo* AddImgResInfo(const std::wstring& name, int count) override;
  ImgResInfo* AddImgResInfo(int id, const std::wstring& type, int count,
                            bool from_program) override;
  MFontStore& GetFontStore() { return fonts_; }
  void OnControlDestroyed(MControl* control) override;

 private:
  MControl* Attach(MControl* control, unsigned kind);
  void DrawMessageOverlay(cairo_t* cr);
  void DrawFocusRing(cairo_t* cr);
  // The next (or previous) control of the Tab order.
  MControl* StepFocus(bool forward);
  void EndPressOnDeactivate();
  bool HasWindow() const;
  // Forgets and destroys controls taken off the top-level lists.
  void DestroyTopLevel(const std::vector<MControl*>& doomed);
  // Expires with the manager. A notification may destroy the window, and this manager with
  // it: routing that called into a control checks it before touching the manager again.
  std::weak_ptr<const char> Life() const { return life_; }

  std::shared_ptr<const char> life_ = std::make_shared<const char>(0);

  HWND hwnd_ = nullptr;
  MObject* owner_ = nullptr;
  MDialog* dialog_ = nullptr;
  // Read by redraw requests from other threads (the fast timer, workers).
  std::atomic<int> initialised_{0};

  ControlList top_level_;
  mutable std::mutex fast_lock_;
  std::vector<MControl*> fast_controls_;
  WindowTimers timers_;

  MControl* hover_ = nullptr;
  MControl* focus_ = nullptr;
  int focus_ring_ = 0;
  int pointer_press_ = 0;  // a button press is being handled
  int captured_ = 0;
  int pressing_ = 0;
  int tracking_ = 0;
  int left_dblclk_ = 0;
  int right_dblclk_ = 0;
  int active_ = 0;
  int drag_armed_ = 0;
  cairo_surface_t* drag_bitmap_ = nullptr;

  std::atomic<COLORREF> back_colour_{0x130D09};
  COLORREF frame_colour_ = 0xFDA810;
  std::unique_ptr<MImage> back_image_;
  int back_mode_ = 0;
  int back_corner_ = 4;
  std::atomic<int> layered_{0};
  int window_drag_ = 1;
  MRect caption_rect_;
  MSize min_size_;
  MSize max_size_;
  COLORREF disabled_text_colour_ = 0x808080;
  int scroll_v_id_ = 102;
  int scroll_h_id_ = 101;

  std::unique_ptr<MTooltipWnd> tooltip_wnd_;
  unsigned tooltip_owner_ = 0;
  std::wstring tooltip_text_;
  MRect tooltip_rect_;
  bool tooltip_active_ = false;

  std::wstring message_text_;
  MRect message_rect_;
  int message_level_ = 0;
  int message_alpha_ = 0;
  int progress_shown_ = 0;
  int progress_target_ = 0;

  AirBladderRecord air_bladder_;
  std::unique_ptr<AirBladderBalloon> air_bladder_wnd_;

  MRect caret_rect_;
  MControl* caret_owner_ = nullptr;
  int caret_shown_ = 0;
  int caret_phase_ = 0;
  TextInputTarget* text_input_ = nullptr;

  // Read by the ticks on the timer thread; a tick that comes before SetMTimer has stored the
  // new id is skipped.
  std::atomic<unsigned> fast_timer_id_{0};
  MImageCache images_;
  MFontStore fonts_;
  cairo_surface_t* frame_ = nullptr;
  // A large window's first back buffer, made and touched on another thread while the window
  // is set up (fresh memory is slow to touch the first time).
  std::future<cairo_surface_t*> prepared_frame_;
  unsigned paints_ = 0;
};
