// KeyboardCtrl: life, the key list, per-key state and the lighting preview.
#include "tessel/device/keyboard_ctrl.h"

#include <algorithm>

#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"
#include "tessel/device/keyboard_tips.h"
#include "tessel/device/skin_path.h"

namespace {

// The title and enabled arguments are dropped.
MControl* CreateKeyboardCtrl(MObject* parent, unsigned id, const MRect& rect, const std::wstring&,
                             int visible, int) {
  return new KeyboardCtrl(parent, id, rect, visible);
}

// Registered as "KeyboardCtrl", although GetClassNameW answers "FSControl".
const ControlRegistrar kRegisterKeyboardCtrl(L"KeyboardCtrl", &CreateKeyboardCtrl);

}  // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, unsigned id, const MRect& rect, int visible)
    : MPanel(parent, id, rect, visible) {}

KeyboardCtrl::~KeyboardCtrl() {
  // The fast-timer thread may be inside OnControlTimer: leaving the timer's list waits for
  // that tick to end, before any member goes.
  // A manager that went first (its dialog was destroyed while this control waited for a
  // postponed deletion) took its timer list with it and is forgotten: nothing to leave.
  if (timer_host_ != nullptr && timer_host_ == GetManager()) timer_host_->DeleteFSTimer(this);
  tips_.reset();
  // Taking the lock makes a worker that holds a LockedKeys finish before the records are freed.
  std::lock_guard guard(keys_lock_);
  for (KEY_INFO* key : keys_) delete key;
  keys_.clear();
}

const wchar_t* KeyboardCtrl::GetClassNameW() const { return L"FSControl"; }

void KeyboardCtrl::InitControl(ControlHost* manager) {
  MPanel::InitControl(manager);
  // Attached twice (a panel creates and then lists its children) it still ticks once.
  if (manager != nullptr && manager != timer_host_) {
    AddMTimer();
    timer_host_ = manager;
  }
  // Running the rectangle again lets a picture size set before attachment be centred.
  SetControlRect(rect_);
}

LRESULT KeyboardCtrl::OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  // Without a parent, every message is answered 0.
  return parent_ != nullptr ? parent_->OnBaseMessage(id, code, wParam, lParam) : 0;
}

void KeyboardCtrl::SetControlRect(const MRect& rect) {
  MPanel::SetControlRect(rect);
  // Centres only once SetWidthAndHeight has given a nonzero size.
  if (picture_width_ != 0 && picture_height_ != 0) CentrePicture();
}

void KeyboardCtrl::SetControlVisible(int visible) {
  MPanel::SetControlVisible(visible);
  // Hiding the control also hides the tip balloon.
  if (!visible) HideTip();
}

void KeyboardCtrl::CentrePicture() {
  scale_ = 1.0;
  origin_y_ = 0;
  // This replaces the default origin (6, 6). For example, a 700-wide control with a 600-wide
  // picture gives origin x 50. A picture wider than the control gives a negative origin.
  origin_x_ = (rect_.Width() - picture_width_) / 2;
}

void KeyboardCtrl::Redraw() {
  // Clearing the flag forces BuildCache on the next paint. Callers must not hold the key lock
  // here.
  cache_valid_ = 0;
  UpdateControl(1);
}

// ---- Content ------------------------------------------------------------------------------------

int KeyboardCtrl::AddKeyItem(const std::wstring& label, const std::wstring& description,
                             uint32_t key_value, const MRect& rect, const std::wstring& icon_file) {
  auto* key = new KEY_INFO();
  key->key_value = key_value;
  key->label = label;
  key->description = description;
  key->rect = rect;
  if (!icon_file.empty()) {
    // The icon is loaded before the lock is taken, so file reading never blocks the timer thread.
    // A failed load leaves a key with a label only.
    key->icon = MRender::LoadImageFromFile(SkinFilePath(icon_file));
    if (key->icon) {
      key->icon_width = key->icon->Width();
      key->icon_height = key->icon->Height();
    }
  }
  std::lock_guard guard(keys_lock_);
  // The index equals the list size before the push, so it starts again at 0 after ClearItem.
  key->index = static_cast<int>(keys_.size());
  keys_.push_back(key);
  // The frame count is the light data size divided by the key count, so it changes with every key.
  RecountFrames();
  return key->index;
}

void KeyboardCtrl::ClearItem() {
  std::lock_guard guard(keys_lock_);
  for (KEY_INFO* key : keys_) delete key;
  keys_.clear();
  RecountFrames();
}

std::vector<KEY_INFO*> KeyboardCtrl::GetKeyItems() const {
  std::lock_guard guard(keys_lock_);
  // Only the pointers are copied: ClearItem or the destructor can still free the records behind
  // them.
  return keys_;
}

KeyboardCtrl::LockedKeys KeyboardCtrl::LockKeyItems() const {
  // The lock is recursive, so the window's thread can hold a LockedKeys and still call the locking
  // methods.
  return LockedKeys(keys_lock_, keys_);
}

bool KeyboardCtrl::SetKeyboardImage(const std::wstring& file_name) {
  // An empty name clears the picture. Loading happens outside the lock.
  std::unique_ptr<MImage> picture =
      file_name.empty() ? nullptr : MRender::LoadImageFromFile(SkinFilePath(file_name));
  const bool loaded = picture != nullptr;
  {
    std::lock_guard guard(keys_lock_);
    picture_ = std::move(picture);
    // The backdrop drops what it kept, so the next build composes the new picture.
    backdrop_.Forget();
  }
  // No repaint is asked for; the next paint rebuilds the cache.
  cache_valid_ = 0;
  return loaded;
}

bool KeyboardCtrl::HasKeyboardImage() const {
  std::lock_guard guard(keys_lock_);
  return picture_ != nullptr;
}

void KeyboardCtrl::SetWidthAndHeight(int width, int height) {
  picture_width_ = width;
  picture_height_ = height;
  // The size is kept even without a rectangle, and SetControlRect centres it later.
  if (!rect_.IsEmpty()) CentrePicture();
  cache_valid_ = 0;
}

MRect KeyboardCtrl::GetRealRect(const MRect& rect) const {
  // Example: key rect (10,10)-(50,50) with origin (50,0) becomes (60,10)-(100,50).
  return rect.Offset(origin_x_, origin_y_);
}

KEY_INFO* KeyboardCtrl::FindKey(uint32_t key_value) const {
  // A linear search. With duplicate values, later keys are never reached by the per-key setters.
  for (KEY_INFO* key : keys_)
    if (key->key_value == key_value) return key;
  return nullptr;
}

KEY_INFO* KeyboardCtrl::KeyAt(int index) const {
  // The index -1 (no hover or selection) gives null.
  return index >= 0 && index < static_cast<int>(keys_.size()) ? keys_[index] : nullptr;
}

// ---- Per-key state ------------------------------------------------------------------------------

void KeyboardCtrl::SetKeyCheck(uint32_t key_value, int checked) {
  std::lock_guard guard(keys_lock_);
  if (KEY_INFO* key = FindKey(key_value)) key->checked = checked;
}

void KeyboardCtrl::SetKeyColor(uint32_t key_value, COLORREF colour) {
  std::lock_guard guard(keys_lock_);
  if (KEY_INFO* key = FindKey(key_value)) key->colour = colour;
}

COLORREF KeyboardCtrl::GetKeyColor(uint32_t key_value) const {
  std::lock_guard guard(keys_lock_);
  const KEY_INFO* key = FindKey(key_value);
  return key != nullptr ? key->colour : 0;
}

void KeyboardCtrl::SetKeyDesc(uint32_t key_value, const std::wstring& text) {
  std::lock_guard guard(keys_lock_);
  if (KEY_INFO* key = FindKey(key_value)) key->label = key->description = text;
}

void KeyboardCtrl::SetTipKey(uint32_t key_value, const std::wstring& tip_title,
                             const std::wstring& tip_text) {
  std::lock_guard guard(keys_lock_);
  if (KEY_INFO* key = FindKey(key_value)) {
    key->tip_title = tip_title;
    key->tip_text = tip_text;
  }
}

void KeyboardCtrl::ResetTipKey() {
  std::lock_guard guard(keys_lock_);
  for (KEY_INFO* key : keys_) {
    key->tip_title.clear();
    key->tip_text.clear();
  }
}

void KeyboardCtrl::ResetAllItemCheck() { ResetAllItemCheck(0); }

void KeyboardCtrl::ResetAllItemCheck(int checked) {
  {
    std::lock_guard guard(keys_lock_);
    // Any value is stored as is, so ResetAllItemCheck(1) checks every key.
    for (KEY_INFO* key : keys_) key->checked = checked;
  }
  selected_index_ = -1;
  // Redraw comes after the lock is released, following the rule that no redraw is requested under
  // it.
  Redraw();
}

void KeyboardCtrl::ResetAllItemsColor(COLORREF colour) {
  {
    std::lock_guard guard(keys_lock_);
    for (KEY_INFO* key : keys_) key->colour = colour;
  }
  Redraw();
}

void KeyboardCtrl::SetAllSelectColor(COLORREF colour) {
  {
    std::lock_guard guard(keys_lock_);
    // The selected key gets the colour even when it is not checked.
    if (KEY_INFO* selected = KeyAt(selected_index_)) selected->colour = colour;
    for (KEY_INFO* key : keys_)
      if (key->checked) key->colour = colour;
  }
  Redraw();
}

int KeyboardCtrl::GetCheckItemCount() const {
  std::lock_guard guard(keys_lock_);
  return static_cast<int>(
      std::count_if(keys_.begin(), keys_.end(), [](const KEY_INFO* k) { return k->checked; }));
}

// The three setters below repaint nothing by themselves.
void KeyboardCtrl::SetSelectItem(int index) { selected_index_ = index; }
void KeyboardCtrl::SetCustomColor(COLORREF colour) { custom_colour_ = colour; }
void KeyboardCtrl::EnableFrameSelect(int on) { frame_select_ = on; }

void KeyboardCtrl::EnableKBTips(int on) {
  tips_enabled_ = on;
  if (!on) HideTip();
}

// ---- Lighting preview ---------------------------------------------------------------------------

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
  mode_ = mode;
  Redraw();
}

void KeyboardCtrl::SetLightModeColor(int all_white, COLORREF colour) {
  // 0xFFFFFF is white as a COLORREF.
  ResetAllItemsColor(all_white ? 0xFFFFFF : colour);
}

void KeyboardCtrl::RecountFrames() {
  // With no keys there are no frames (and nothing to divide by); after a reload of the keys
  // the table is read in frames of the new key count, so no frame reaches past its end.
  frame_count_ = keys_.empty() ? 0 : static_cast<int>(light_data_.size() / keys_.size());
  if (current_frame_ >= frame_count_) current_frame_ = 0;
}

void KeyboardCtrl::SetLightModeData(const uint8_t* data, int length) {
  {
    std::lock_guard guard(keys_lock_);
    if (data == nullptr || length <= 0) light_data_.clear();
    else light_data_.assign(data, data + length);
    current_frame_ = 0;
    // The next frame waits a full ticks_per_frame_.
    tick_count_ = 0;
    RecountFrames();
  }
  Redraw();
}

int KeyboardCtrl::GetFrameCount() const {
  std::lock_guard guard(keys_lock_);
  return frame_count_;
}

int KeyboardCtrl::GetCurrentFrame() const {
  std::lock_guard guard(keys_lock_);
  return current_frame_;
}

void KeyboardCtrl::SetLightSpeed(int speed) {
  static constexpr int kTicks[] = {5, 4, 3, 2};
  // Speed 0 is slowest (5 ticks per frame) and 3 fastest (2). The initial 0 also advances a frame
  // on every tick, because ++tick_count_ is never below 0.
  ticks_per_frame_ = speed >= 0 && speed <= 3 ? kTicks[speed] : 1;
}

void KeyboardCtrl::SetMusicBrightness(int brightness) {
  {
    std::lock_guard guard(keys_lock_);
    // An unchanged brightness keeps the colours and skips the redraw.
    if (brightness == music_brightness_) return;
    music_brightness_ = brightness;
    // 0xFFFF00 as a COLORREF (blue, green, red) is cyan.
    for (KEY_INFO* key : keys_) key->colour = 0xFFFF00;
  }
  Redraw();
}

int KeyboardCtrl::GetMusicBrightness() const {
  std::lock_guard guard(keys_lock_);
  return music_brightness_;
}

int KeyboardCtrl::OnControlTimer() {
  // Set on every tick, even while hidden.
  timer_driven_ = true;
  if (!visible_) return 0;
  if (mode_ != KBMODE_LIGHT) return 1;
  {
    std::lock_guard guard(keys_lock_);
    if (frame_count_ == 0) return 0;
    if (++tick_count_ < ticks_per_frame_) return 1;
    tick_count_ = 0;
    // Example: 12 frames at speed 1 move one frame every 4th tick, and frame 11 wraps to 0.
    current_frame_ = (current_frame_ + 1) % frame_count_;
  }
  // The lock is released before Redraw, as the header requires.
  Redraw();
  return 1;
}
