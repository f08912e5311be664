/*
 * Registers the spin field and implements its value, arrows and typing. InitControl creates the
 * two image-button arrows once a host exists and lays them out. Their clicks arrive in
 * OnBaseMessage and become Step. SetCurValue, SetRange, Step and typing each keep value_ within
 * [min_, max_]. ShowValue writes the value into the title only when the text differs.
 */
#include "tessel/controls/cspin_button.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "tessel/controls/cimage_button.h"
#include "tessel/controls/control_creator.h"

namespace {

const ControlRegistrar kRegistrar(L"CSpinButton", &CreateTitled<CSpinButton>);

constexpr ARGB kSpinTextColour = 0xFE050505;
constexpr ARGB kFieldColour = 0xFFE8E8E8;
constexpr ARGB kFieldBorder = 0xFF8A8A8A;
constexpr int kArrowInset = 3;  // between the arrows and the right edge
constexpr int kArrowCount = 4;  // pictures in each arrow skin

}  // namespace

CSpinButton::CSpinButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                         int visible, int enabled)
    : MRichEdit(parent, id, rect, text, visible, enabled) {
  SetWinStyle(kSpinStyle);
  SetTextPadding(6, 2, 2, 2);
  SetTextColor(kSpinTextColour);
  SetLimitText(11);  // "-2147483648"
  // Shows 0 in the field at once, under the default range 0..100.
  ShowValue();
}

CSpinButton::~CSpinButton() = default;

void CSpinButton::InitControl(ControlHost* manager) {
  MRichEdit::InitControl(manager);
  // The arrows need a host and are made only once, on the first initialization that has one.
  if (manager == nullptr || up_ != nullptr) return;
  up_ = new CImageButton(this, kUpId, MRect(), L"", visible_, enabled_);
  down_ = new CImageButton(this, kDownId, MRect(), L"", visible_, enabled_);
  // The arrows are children of the field; their notifications are handled in OnBaseMessage by
  // these ids.
  AddControl(up_);
  AddControl(down_);
  up_->SetImage(L"img_spin_up.png", kArrowCount);
  down_->SetImage(L"img_spin_down.png", kArrowCount);
  // Laid out after the skins load, because ArrowSize reads the loaded picture.
  LayoutArrows();
  Relayout();
}

MSize CSpinButton::ArrowSize() const {
  if (up_ != nullptr && up_->GetImage() != nullptr) {
    const MSize size = up_->GetImageSize();
    // Each skin holds four pictures side by side, so one arrow is a quarter of the width; for
    // example, 64 x 12 gives 16 x 12.
    return MSize(size.cx / kArrowCount, size.cy);
  }
  return MSize(16, 12);
}

void CSpinButton::LayoutArrows() {
  if (up_ == nullptr) return;
  const MSize arrow = ArrowSize();
  const int right = rect_.right - kArrowInset;
  // The up arrow ends at the middle and the down arrow starts there. With top 10, height 24 and
  // arrows 12 high, up spans 10..22 and down spans 22..34.
  const int middle = rect_.top + rect_.Height() / 2;
  up_->SetControlRect(MRect(right - arrow.cx, middle - arrow.cy, right, middle));
  down_->SetControlRect(MRect(right - arrow.cx, middle, right, middle + arrow.cy));
}

void CSpinButton::SetControlRect(const MRect& rect) {
  MRichEdit::SetControlRect(rect);
  LayoutArrows();
}

MRect CSpinButton::CalcTextRect() const {
  MRect r = MRichEdit::CalcTextRect();
  // The text stops before the arrows and both insets but never crosses its own left edge. For
  // example, width 100 with 16-pixel arrows caps the right edge at 78.
  r.right = std::max(r.left, std::min(r.right, rect_.Width() - ArrowSize().cx - 2 * kArrowInset));
  return r;
}

void CSpinButton::DrawFrame(cairo_t* cache, const MRect& local) {
  // With a skin the base frame draws; without one, a flat light field with a darker border.
  if (GetImage() != nullptr) {
    MRichEdit::DrawFrame(cache, local);
    return;
  }
  MRender::DrawColor(cache, local, kFieldColour);
  MRender::DrawRectangle(cache, local, kFieldBorder);
}

LRESULT CSpinButton::OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  if (id == kUpId || id == kDownId) {
    if (code == FSN_CLICK) Step(id == kUpId ? 1 : -1);
    // Arrow messages are consumed here, and only clicks step the value.
    return 0;
  }
  return MRichEdit::OnBaseMessage(id, code, wParam, lParam);
}

void CSpinButton::Step(int direction) {
  // Computed in 64 bits, so stepping past the int limits cannot overflow before the wrap test.
  int64_t next = static_cast<int64_t>(value_) + (direction > 0 ? 1 : -1);
  // With range 0..100, stepping up from 100 gives 0 and stepping down from 0 gives 100.
  if (next > max_) next = min_;
  else if (next < min_) next = max_;
  // In a one-value range the step wraps onto the same value, and nothing is shown or sent.
  if (next == value_) return;
  value_ = static_cast<int>(next);
  ShowValue();
  // The new value goes in wParam.
  SendMessageW(FSN_SPINCHANGE, static_cast<WPARAM>(value_), 0);
}

void CSpinButton::SetCurValue(int value) {
  value_ = std::clamp(value, min_, max_);
  ShowValue();
}

void CSpinButton::SetRange(int minimum, int maximum) {
  min_ = std::min(minimum, maximum);
  max_ = std::max(minimum, maximum);
  // Re-clamps the current value; for example, 150 under a new range 0..100 becomes 100.
  SetCurValue(value_);
}

void CSpinButton::ShowValue() {
  const std::wstring text = std::to_wstring(value_);
  if (GetTitle() != text) SetControlTitle(text);
}

void CSpinButton::OnTextChanged() {
  const std::wstring& text = GetTitle();
  // Empty text, or text over ten characters, leaves the value unchanged.
  if (!text.empty() && text.size() <= 10) {
    wchar_t* end = nullptr;
    const long long typed = std::wcstoll(text.c_str(), &end, 10);
    // Only text that parses completely and lies within the range is taken. For example, "12a", or
    // "500" with maximum 100, keeps the old value while the typed text stays.
    if (end != nullptr && *end == 0 && typed >= min_ && typed <= max_)
      value_ = static_cast<int>(typed);
  }
  MRichEdit::OnTextChanged();
}

void CSpinButton::SetControlFocus(int focus) {
  MRichEdit::SetControlFocus(focus);
  // Losing focus replaces whatever was typed with the held value.
  if (!focus) ShowValue();
}
