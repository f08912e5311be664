/*
 * Draws a push button from a strip of pre-drawn slots, one per state, built into a cache and shown
 * by the current state's slot. Setters that change the look clear cache_valid_ so the strip is
 * built again. The mouse and key handlers move state_ between normal, hover, pressed and disabled.
 * They send FSN_LBUTTONDOWN on a press and FSN_CLICK when a press is released inside, or on Enter
 * or Space. The button registers itself with the control factory under "MButton".
 */
#include "tessel/controls/mbutton.h"

#include <algorithm>

#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"

namespace {

constexpr ARGB kDisabledTitle = 0xFF808080;

// A namespace-scope object, so the creator is registered while the program starts.
const ControlRegistrar kRegistrar(L"MButton", &CreateTitled<MButton>);

}  // namespace

MButton::MButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                 int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  h_align_ = 1;
  // A button made disabled starts in its disabled state.
  if (!enabled) state_ = BUTTON_DISABLED;
}

MButton::~MButton() = default;

// ---- Drawing ----------------------------------------------------------------------------

void MButton::DrawControl(cairo_t* cr, const MRect&) {
  DrawThroughSlotCache(cr, SlotCount(), ShownSlot());
}

void MButton::BuildCache(cairo_t* cache, cairo_t* target) {
  const int w = rect_.Width();
  // Slot i is drawn at x = i*w: with w 80, slot 2 fills 160..240. The target below is copied there
  // first, and the clip keeps each slot inside its cell.
  for (int slot = 0; slot < SlotCount(); ++slot) {
    CopyTargetBelow(cache, target, slot * w);
    CairoSaved saved(cache);
    cairo_translate(cache, slot * w, 0);
    cairo_rectangle(cache, 0, 0, w, rect_.Height());
    cairo_clip(cache);
    DrawSlot(cache, slot);
  }
}

void MButton::DrawSlot(cairo_t* cr, int slot) {
  const MRect local(0, 0, rect_.Width(), rect_.Height());
  DrawSkinFrame(cr, PictureFor(slot), local);
  DrawIcon(cr, slot, MPoint(0, 0));
  MRect area = text_rect_.IsEmpty() ? local : text_rect_;
  // The pressed slot shifts the title one pixel right and down.
  if (slot == BUTTON_PRESSED) area = area.Offset(1, 1);
  DrawTitle(cr, area, slot == BUTTON_DISABLED ? kDisabledTitle : text_colour_);
}

int MButton::PictureWidth() const {
  // The skin image holds image_count_ equal pictures side by side; without an image or count the
  // width is 0 and no frame is drawn.
  return image_ != nullptr && image_count_ > 0 ? image_width_ / image_count_ : 0;
}

// Slots past the pictures reuse the last one: with 2 pictures slot 3 uses 1, and with no count
// every slot uses 0.
int MButton::PictureFor(int slot) const { return std::min(slot, std::max(image_count_, 1) - 1); }

void MButton::DrawSkinFrame(cairo_t* cr, int index, const MRect& dst) const {
  const int pw = PictureWidth();
  if (pw <= 0) return;
  MRender::DrawImageFrame(cr, image_, dst, index * pw, 0, pw, image_height_, frame_size_);
}

void MButton::DrawPictureAt(cairo_t* cr, const MImage* image, int count, int index, MPoint at) {
  if (image == nullptr || count <= 0) return;
  const int pw = image->Width() / count;
  const int ph = image->Height();
  // A slot past the image's pictures draws the last one.
  index = std::clamp(index, 0, count - 1);
  MRender::DrawImage(cr, image, MRect(at.x, at.y, at.x + pw, at.y + ph), index * pw, 0, pw, ph);
}

void MButton::DrawIcon(cairo_t* cr, int slot, MPoint offset) const {
  if (!icon_) return;
  // icon_count_ is at least 1 after SetIconImage. The icon is centred in IconArea and its picture
  // is chosen by slot.
  const int iw = icon_->Width() / icon_count_;
  const MRect area = IconArea();
  const MPoint at(area.left + (area.Width() - iw) / 2 + offset.x,
                  area.top + (area.Height() - icon_->Height()) / 2 + offset.y);
  DrawPictureAt(cr, icon_.get(), icon_count_, slot, at);
}

void MButton::DrawTitle(cairo_t* cr, const MRect& area, ARGB colour) {
  const std::wstring text = GetShownTitle();
  if (!text.empty()) MRender::DrawString(cr, text, area, GetGDIFont(), colour, 1, 4, false);
}

// ---- Setters ----------------------------------------------------------------------------

int MButton::SetIconImage(const std::wstring& file_name, int count) {
  // An empty name removes the icon. The result is 1 only when an image was loaded.
  icon_ = file_name.empty() ? nullptr : MRender::LoadImageFromFile(TesselSkinFolder() + file_name);
  icon_count_ = std::max(count, 1);
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  return icon_ ? 1 : 0;
}

void MButton::SetFrameSize(int pixels) {
  frame_size_ = std::max(pixels, 0);
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MButton::SetTextRect(const MRect& rect) {
  text_rect_ = rect;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MButton::SetState(int state) {
  // exchange returns the old state, so only a real change repaints. The cache is kept because
  // every state already has its slot.
  if (state_.exchange(state) == state) return;
  UpdateControl(0);
}

bool MButton::StoreCheck(int check) {
  const int value = check ? 1 : 0;
  // Answers whether the stored check changed.
  if (check_.exchange(value) == value) return false;
  UpdateControl(0);
  return true;
}

void MButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  const int before = state_;
  state_ = enabled ? BUTTON_NORMAL : BUTTON_DISABLED;
  // Leaving hover or pressed reports the hover's end.
  if (before == BUTTON_HOVER || before == BUTTON_PRESSED) OnHoverChange(false);
}

// ---- Input ------------------------------------------------------------------------------

int MButton::OnControlMouseMove(unsigned, MPoint point) {
  // Moves while pressed are ignored, so the state stays pressed until the button comes up.
  if (!enabled_ || state_ == BUTTON_PRESSED) return 0;
  const bool inside = rect_.Contains(point);
  const bool cursor = ShowsHandCursor() && manager_ != nullptr;
  if (inside && cursor) manager_->SetCursor(CursorKind::kHand);
  const int now = inside ? BUTTON_HOVER : BUTTON_NORMAL;
  // No state change: only the hand cursor may be set.
  if (now == state_) return inside ? 1 : 0;
  if (!inside && cursor) manager_->SetCursor(CursorKind::kArrow);
  SetState(now);
  OnHoverChange(inside);
  return inside ? 1 : 0;
}

int MButton::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_ || !rect_.Contains(point)) return 0;
  if (ShowsHandCursor() && manager_ != nullptr) manager_->SetCursor(CursorKind::kHand);
  SetState(BUTTON_PRESSED);
  SendMessageW(FSN_LBUTTONDOWN, 0, 0);
  return 1;
}

int MButton::OnControlLButtonUp(unsigned, MPoint point) {
  if (!enabled_) return 0;
  // A click needs a press that began on the button and a release inside it; a release outside goes
  // back to normal.
  const bool was_pressed = state_ == BUTTON_PRESSED;
  if (!rect_.Contains(point)) {
    SetState(BUTTON_NORMAL);
    if (was_pressed && ShowsHandCursor() && manager_ != nullptr)
      manager_->SetCursor(CursorKind::kArrow);
    if (was_pressed) OnHoverChange(false);
    return 0;
  }
  SetState(BUTTON_HOVER);
  if (was_pressed) OnClick();
  return 1;
}

void MButton::OnClick() { SendMessageW(FSN_CLICK, 0, 0); }

int MButton::OnControlKeyDown(int key, int repeat, int modifiers) {
  if (MControlFont::OnControlKeyDown(key, repeat, modifiers)) return 1;
  // The base class gets the key first. Keyboard clicks need focus, enabled, visible and no
  // modifiers, and send the same two notifications as a mouse click.
  if (!ClicksByKeyboard() || !focused_ || !enabled_ || !visible_ || modifiers != 0) return 0;
  if (key != VK_RETURN && key != VK_SPACE) return 0;
  SendMessageW(FSN_LBUTTONDOWN, 0, 0);
  OnClick();
  return 1;
}
