#pragma once
// MButton: the push button, and the base of the button family. Its skin image holds one
// picture per visual state side by side; the cache holds every state's finished picture in
// one strip, so a state change (hover, press, disable) only shows another slot.
#include <atomic>
#include <memory>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/image.h"
#include "tessel/core/mcontrol_font.h"

// Visual states of a button (check boxes add 4 for their checked pictures).
enum ButtonState : int {
  BUTTON_NORMAL = 0,
  BUTTON_HOVER = 1,
  BUTTON_PRESSED = 2,
  BUTTON_DISABLED = 3,
};

class TESSEL_API MButton : public MControlFont {
 public:
  MButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
          int visible = 1, int enabled = 1);
  ~MButton() override;

  void DrawControl(cairo_t* cr, const MRect& paint) override;
  // Disabled shows state 3, enabled again state 0.
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  // The hot key is consumed; a focused button also takes Enter and Space as a click.
  int OnControlKeyDown(int key, int repeat, int modifiers) override;

  // A second picture strip from the skin folder (not cached by the window), drawn centred
  // over the skin; answers 1 when it loaded, else 0 and no icon.
  int SetIconImage(const std::wstring& file_name, int count = 4);
  // Corner size of the nine-grid the skin picture is stretched with.
  void SetFrameSize(int pixels);
  // Where the title goes, inside the button (empty = the whole button).
  void SetTextRect(const MRect& rect);

  int GetState() const { return state_; }
  // The text the button shows (the title, unless a class adds to it).
  virtual std::wstring GetShownTitle() const { return title_; }
  int GetFrameSize() const { return frame_size_; }
  MRect GetTextRect() const { return text_rect_; }
  const MImage* GetIconImage() const { return icon_.get(); }
  // Pictures in the cache strip and the one shown now.
  virtual int SlotCount() const { return 4; }
  virtual int ShownSlot() const { return state_; }

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;
  // Draws the picture of one slot at the origin, at the control's size.
  virtual void DrawSlot(cairo_t* cr, int slot);
  // Shows another visual state (a slot copy, no rebuild).
  void SetState(int state);
  // Stores the check of a checkable button and shows it; answers whether it changed.
  bool StoreCheck(int check);
  // The pointer entered (true) or left (false) the button, as the state changes.
  virtual void OnHoverChange(bool inside) {}
  // A click completed (mouse release inside after a press, or Enter/Space while focused).
  virtual void OnClick();
  // Whether Enter and Space with no modifier click the button while it has the focus.
  virtual bool ClicksByKeyboard() const { return true; }
  // Whether the pointer turns into the hand over the enabled button.
  virtual bool ShowsHandCursor() const { return true; }

  // Picture `index` of the skin stretched over dst as a nine-grid (corner = frame size).
  void DrawSkinFrame(cairo_t* cr, int index, const MRect& dst) const;
  // Picture `index` of an image strip at its own size with its top-left corner at `at`.
  static void DrawPictureAt(cairo_t* cr, const MImage* image, int count, int index, MPoint at);
  // Picture `slot` of the icon centred in IconArea, moved by offset.
  void DrawIcon(cairo_t* cr, int slot, MPoint offset) const;
  // Where the icon is centred, in button coordinates: the whole button.
  virtual MRect IconArea() const { return MRect(0, 0, rect_.Width(), rect_.Height()); }
  // The shown title centred in `area` in `colour`.
  void DrawTitle(cairo_t* cr, const MRect& area, ARGB colour);
  // Width of one picture of the skin strip (0 without a skin).
  int PictureWidth() const;
  // The skin picture for a slot: the slot itself, or the last picture of a shorter strip.
  int PictureFor(int slot) const;

  std::atomic<int> state_{BUTTON_NORMAL};
  std::atomic<int> check_{0};  // check boxes, radio, colour, switch and icon buttons
  std::unique_ptr<MImage> icon_;
  int icon_count_ = 4;
  int frame_size_ = 10;
  MRect text_rect_;
  MRect reserved_rect_;
};
