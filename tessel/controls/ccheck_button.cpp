/*
 * Implements the check box. It draws one of eight pictures, chosen from the state and the check,
 * and puts the title beside it. Clicks, Space and the hot key all become check changes through
 * ChangeByUser. ChangeByUser stores the toggled check and calls the OnCheckChanged hook only when
 * StoreCheck answers true. SetCheck shares that hook but does nothing while the box is disabled. A
 * click reports FSN_CLICK, and the keyboard reports FSN_CHECKCHANGE with the new check.
 */
#include "tessel/controls/ccheck_button.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"CCheckButton", &CreateTitled<CCheckButton>);

constexpr ARGB kDisabledTitle = 0xFE808080;
constexpr int kTitleGap = 8;  // between the picture and the title

}  // namespace

CCheckButton::CCheckButton(MObject* parent, unsigned id, const MRect& rect,
                           const std::wstring& title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  tab_stop_ = 1;
  // Eight pictures match SlotCount: the four states unchecked in slots 0 to 3, then the same four
  // checked in slots 4 to 7.
  image_count_ = 8;
}

CCheckButton::~CCheckButton() = default;

void CCheckButton::DrawSlot(cairo_t* cr, int slot) {
  const int pw = PictureWidth();
  // Without an image the height is 0, so the picture point lies at half the control's height. A
  // 24-pixel box with a 16-pixel picture puts it at y = 4.
  const int ph = image_ != nullptr ? image_height_ : 0;
  DrawPictureAt(cr, image_, image_count_, PictureFor(slot), MPoint(0, (rect_.Height() - ph) / 2));
  if (title_.empty()) return;
  // The modulo maps the checked slots 4 to 7 back onto the four states, so a checked disabled box
  // greys its title like an unchecked one.
  const bool disabled = slot % 4 == BUTTON_DISABLED;
  const MRect area(pw + kTitleGap, 0, rect_.Width(), rect_.Height());
  MRender::DrawString(cr, title_, area, GetGDIFont(), disabled ? kDisabledTitle : text_colour_, 0,
                      4, false);
}

int CCheckButton::SetCheck(int check) {
  if (enabled_ && StoreCheck(check)) OnCheckChanged();
  return check_;
}

void CCheckButton::ChangeByUser() {
  if (StoreCheck(CheckByUser())) OnCheckChanged();
}

int CCheckButton::OnControlLButtonDown(unsigned flags, MPoint point) {
  // A press on a checked box also gives it the keyboard focus flag.
  if (enabled_ && check_ && rect_.Contains(point)) focused_ = 1;
  return MButton::OnControlLButtonDown(flags, point);
}

void CCheckButton::OnClick() {
  ChangeByUser();
  SendMessageW(FSN_CLICK, 0, 0);
}

int CCheckButton::OnControlKeyDown(int key, int repeat, int modifiers) {
  // A nonzero answer from the base handler counts as the hot key having matched.
  const bool hot = MControl::OnControlKeyDown(key, repeat, modifiers) != 0;
  const bool space = key == VK_SPACE && modifiers == 0 && focused_ && visible_;
  if (!hot && !space) return 0;
  // A disabled box still claims its hot key (answers 1) but leaves Space unclaimed (answers 0),
  // and its check never changes.
  if (!enabled_) return hot ? 1 : 0;
  ChangeByUser();
  SendMessageW(FSN_CHECKCHANGE, 0, check_);
  return 1;
}
