#pragma once
// KeyLayerButton: a radio-like text button choosing one of several key layers (or any one-of-n
// page). Buttons of one control list with the same group name exclude each other; a click
// checks the button (never unchecks it) and reports code 2 even when it was checked already,
// the hot key or Space (while focused) checks it and reports code 7 with the check.
//
// The title is drawn in eight pictures kept side by side in the cache, one per visual state,
// so a state change only shows another picture: white when unchecked, the select colour when
// checked, dimmed under the pointer, pressed or disabled.
#include <atomic>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

// Visual states: 0 normal, 1 hover, 2 pressed, 3 disabled; 4 to 7 the same while checked.
enum KeyLayerState : int {
  LAYER_NORMAL = 0,
  LAYER_HOVER = 1,
  LAYER_PRESSED = 2,
  LAYER_DISABLED = 3,
  LAYER_CHECKED = 4,
};

class TESSEL_API KeyLayerButton : public MControlFont {
 public:
  static constexpr int kSlots = 8;
  static constexpr ARGB kNormalTitle = 0xFFFFFFFF;
  static constexpr ARGB kDimTitle = 0xC8FFFFFF;

  KeyLayerButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
                 int visible = 1, int enabled = 1);
  ~KeyLayerButton() override;

  // "KeyLayerButton".
  const wchar_t* GetClassNameW() const override;

  // The skin through the window's image cache; 0 without a window or when it does not load,
  // else 1 with the picture size recorded. The button draws its title only.
  int SetImage(int resource_id, const std::wstring& type, int count) override;
  int SetImage(const std::wstring& path, int count) override;
  // Width and height of one picture of the skin (0, 0 without one).
  MSize GetPictureSize() const;

  int GetCheck() const { return check_; }
  // Only while enabled: stores the check; when it changed, unchecks the group and redraws.
  // Never notifies. Answers the check.
  int SetCheck(int check);
  // Stores the check whether enabled or not, leaving the group alone.
  void SetControlCheck(int check);
  // Unchecks (without notification) the other layer buttons of the group in the same list.
  void ResetGroupCheck();
  void SetGroupName(const std::wstring& name) { group_name_ = name; }
  const std::wstring& GetGroupName() const { return group_name_; }
  int GetState() const { return state_; }
  // The colour of the title in a state picture.
  static ARGB SlotColour(int slot);

  // ---- Overrides ------------------------------------------------------------------------------
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void SetControlFocus(int focus) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  int OnControlKeyDown(int key, int repeat, int modifiers) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  // The state for the check, plus 1 (hover) or 2 (pressed), or disabled.
  int StateFor(int offset) const;
  void SetState(int state);
  // Stores the check and the matching resting state; answers whether the check changed.
  bool StoreCheck(int check);

  std::atomic<int> state_{LAYER_NORMAL};
  std::atomic<int> check_{0};
  int pressed_ = 0;
  std::wstring group_name_ = L"KeyLayerButton";
};
