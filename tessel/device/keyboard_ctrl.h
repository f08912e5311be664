#pragma once
// KeyboardCtrl: the keyboard picture with one hit-testable rectangle per key. The user picks
// a key, paints per-key colours and drags a selection frame over several keys; the program
// fills it with one KEY_INFO per key, switches its mode per page and watches a lighting
// preview animate on the window's fast timer.
//
// Threads: the fast-timer thread calls OnControlTimer and a worker may set colours and ask
// for redraws while the window's thread paints and routes input. Every walk of the keys and
// every access to the light data happens under the key-list lock; other threads reach the
// records only through LockKeyItems. Redraw requests are never made while that lock is held.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tessel/core/export.h"
#include "tessel/core/image.h"
#include "tessel/core/mpanel.h"
#include "tessel/device/key_info.h"
#include "tessel/device/keyboard_layers.h"

class CKeyboardTips;

// What the control shows (SetKeyboardCtrlMode).
enum KeyboardCtrlMode : int {
  KBMODE_NONE = 100,        // no picture; each key a filled blue box with its label
  KBMODE_CUSTOM = 101,      // key assignment: cyan frames on chosen keys, red on marked ones
  KBMODE_LIGHT = 102,       // lighting preview: cyan frames whose opacity the light data gives
  KBMODE_USER_LIGHT = 103,  // per-key colours: frames in the keys' colours, click and frame
  KBMODE_MUSIC = 104,       // music lighting: frames in the keys' colours
};

class TESSEL_API KeyboardCtrl : public MPanel {
 public:
  // Holds the key-list lock while it lives: threads other than the window's read and change
  // the records through it. Do not ask for a redraw while holding one.
  class TESSEL_API LockedKeys {
   public:
    const std::vector<KEY_INFO*>& Items() const { return *items_; }
    size_t size() const { return items_->size(); }
    KEY_INFO* operator[](size_t i) const { return (*items_)[i]; }
    std::vector<KEY_INFO*>::const_iterator begin() const { return items_->begin(); }
    std::vector<KEY_INFO*>::const_iterator end() const { return items_->end(); }

   private:
    friend class KeyboardCtrl;
    LockedKeys(std::recursive_mutex& lock, const std::vector<KEY_INFO*>& items)
        : guard_(lock), items_(&items) {}
    std::unique_lock<std::recursive_mutex> guard_;
    const std::vector<KEY_INFO*>* items_;
  };

  KeyboardCtrl(MObject* parent, unsigned id, const MRect& rect, int visible = 1);
  ~KeyboardCtrl() override;

  // MObject: "FSControl".
  const wchar_t* GetClassNameW() const override;

  // ---- Overrides ------------------------------------------------------------------------------
  // The panel's, then the window's fast timer, then the rectangle again.
  void InitControl(ControlHost* manager) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  // Every notification goes to the parent unchanged.
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  void SetControlRect(const MRect& rect) override;
  void SetControlVisible(int visible) override;
  // Fast-timer thread: in mode 102 advances the preview frame every ticks-per-frame ticks.
  int OnControlTimer() override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  int OnControlRButtonDown(unsigned flags, MPoint point) override;
  int OnControlRButtonUp(unsigned flags, MPoint point) override;

  // ---- Content --------------------------------------------------------------------------------
  // Appends a key (colour 0x00E1FF, not checked, not marked); a non-empty icon name loads the
  // icon from the skin folder. Answers the key's position in the list.
  int AddKeyItem(const std::wstring& label, const std::wstring& description, uint32_t key_value,
                 const MRect& rect, const std::wstring& icon_file = L"");
  // Destroys every key; hover and selection indices stay as they are.
  void ClearItem();
  // A copy of the record pointers; the records stay owned by the control. Safe on the
  // window's thread only: other threads use LockKeyItems.
  std::vector<KEY_INFO*> GetKeyItems() const;
  LockedKeys LockKeyItems() const;
  // The keyboard picture from the skin folder; false when it does not load (none is drawn).
  bool SetKeyboardImage(const std::wstring& file_name);
  // The picture's drawn size; with a rectangle already set it is centred horizontally at the
  // top of the control.
  void SetWidthAndHeight(int width, int height);
  // The rectangle moved by the picture's origin (control coordinates).
  MRect GetRealRect(const MRect& rect) const;

  // ---- Per-key state: the first key with the value; nothing (0) for an unknown value ----------
  void SetKeyCheck(uint32_t key_value, int checked);
  void SetKeyColor(uint32_t key_value, COLORREF colour);
  COLORREF GetKeyColor(uint32_t key_value) const;
  // Label and description become the text.
  void SetKeyDesc(uint32_t key_value, const std::wstring& text);
  void SetTipKey(uint32_t key_value, const std::wstring& tip_title, const std::wstring& tip_text);
  // Clears both tip strings of every key.
  void ResetTipKey();
  // Unchecks (or sets every checked flag to the value), drops the selected key, redraws.
  void ResetAllItemCheck();
  void ResetAllItemCheck(int checked);
  // Every key's colour; redraws.
  void ResetAllItemsColor(COLORREF colour);
  // The selected key and every checked key get the colour; redraws.
  void SetAllSelectColor(COLORREF colour);
  int GetCheckItemCount() const;
  void SetSelectItem(int index);
  void SetCustomColor(COLORREF colour);
  void EnableFrameSelect(int on);
  void EnableKBTips(int on);
  uint32_t GetCurrentKeyValue() const { return current_key_value_; }

  // ---- Lighting preview -----------------------------------------------------------------------
  void SetKeyboardCtrlMode(int mode);
  // Every key white (all_white nonzero) or the colour; redraws.
  void SetLightModeColor(int all_white, COLORREF colour);
  // One brightness byte per key per frame, frame after frame in key order. A copy is kept;
  // length 0 or less empties it. Back to frame 0; redraws.
  void SetLightModeData(const uint8_t* data, int length);
  // Ticks per frame: 5, 4, 3, 2 for speeds 0 to 3, 1 for any other speed.
  void SetLightSpeed(int speed);
  // A new brightness turns every key cyan; redraws. The same brightness does nothing.
  void SetMusicBrightness(int brightness);

  // ---- State for the program and tests -------------------------------------------------------
  int GetKeyboardCtrlMode() const { return mode_; }
  int GetHoverIndex() const { return hover_index_; }
  int GetSelectIndex() const { return selected_index_; }
  COLORREF GetCustomColor() const { return custom_colour_; }
  int GetFrameCount() const;
  int GetCurrentFrame() const;
  int GetTicksPerFrame() const { return ticks_per_frame_; }
  int GetMusicBrightness() const;
  MPoint GetPictureOrigin() const { return MPoint(origin_x_, origin_y_); }
  MSize GetPictureSize() const { return MSize(picture_width_, picture_height_); }
  bool HasKeyboardImage() const;
  bool IsFrameSelecting() const { return frame_active_; }
  bool IsTimerDriven() const { return timer_driven_; }
  // How many times the picture was composed over what lies below (not on every rebuild).
  unsigned GetBackdropComposeCount() const { return backdrop_.GetComposeCount(); }
  // The balloon of the key tips; null until a tip was first shown.
  CKeyboardTips* GetTipWindow() const { return tips_.get(); }

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  // Caller holds the lock. The first key with the value, or null.
  KEY_INFO* FindKey(uint32_t key_value) const;
  // Caller holds the lock. The key at a hover or selection index, or null when the index
  // names no key.
  KEY_INFO* KeyAt(int index) const;
  // Caller holds the lock. Frames follow the light data and the number of keys.
  void RecountFrames();
  // Invalidates the cache and asks the parent for a repaint.
  void Redraw();
  // A key's rectangle in the coordinates the pointer arrives in.
  MRect WindowRect(const KEY_INFO& key) const;
  void CentrePicture();

  // Pointer handling.
  int ButtonDown(MPoint point);
  int ButtonUp(MPoint point, unsigned code);
  // Checks every key under the selection frame with the custom colour, unchecks the others.
  void CalFrameSelect();
  MRect SelectionFrame() const;
  void ShowTip(int index);
  void HideTip();

  // Drawing, caller holds the lock.
  void DrawKeyBoxes(cairo_t* cr) const;
  void DrawKeyLabel(cairo_t* cr, const KEY_INFO& key, const MRect& box) const;
  void DrawKeyFrames(cairo_t* cr);

  std::vector<KEY_INFO*> keys_;
  std::atomic<uint32_t> current_key_value_{0};
  std::atomic<COLORREF> custom_colour_{255};
  std::atomic<int> tips_enabled_{0};
  std::atomic<int> hover_index_{-1};
  std::atomic<int> selected_index_{-1};
  std::unique_ptr<MImage> picture_;
  std::atomic<int> mode_{KBMODE_NONE};
  int origin_x_ = 6;
  int origin_y_ = 6;
  int picture_width_ = 0;
  int picture_height_ = 0;
  double scale_ = 1.0;
  std::vector<uint8_t> light_data_;
  int current_frame_ = 0;
  int frame_count_ = 0;
  int music_brightness_ = 255;
  int tick_count_ = 0;
  std::atomic<int> ticks_per_frame_{0};
  int frame_select_ = 0;
  bool frame_active_ = false;
  bool press_recorded_ = false;
  MPoint press_point_;
  MPoint current_point_;
  std::atomic<bool> timer_driven_{false};
  // Window's thread only (drawing).
  KeyboardBackdrop backdrop_;
  KeyFrameMasks frame_masks_;
  std::unique_ptr<CKeyboardTips> tips_;
  ControlHost* timer_host_ = nullptr;
  mutable std::recursive_mutex keys_lock_;
};
