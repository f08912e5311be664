/*
 * Turns a push button into a progress bar while a percentage above 0 is set. SetDownloadProcess
 * stores the value atomically from any thread and invalidates the cache. DrawControl then copies
 * it once into painted_progress_, which SlotCount, ShownSlot and DrawSlot all read. This keeps a
 * single paint consistent even if the value changes meanwhile.
 */
#include "tessel/device/download_button.h"

#include <algorithm>

#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

// Registers a creator for this name with the control factory.
const ControlRegistrar kRegistrar(L"DownloadButton", &CreateTitled<DownloadButton>);

// Without a skin the bar is drawn plainly: an outline and the part done in the select colour.
constexpr ARGB kPlainOutline = 0x80FFFFFF;
// Replaces the alpha of the select colour, so the plain bar keeps that colour at partial opacity.
constexpr ARGB kPlainBarAlpha = 0xA0000000;

}  // namespace

DownloadButton::DownloadButton(MObject* parent, unsigned id, const MRect& rect,
                               const std::wstring& title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  frame_size_ = 8;
}

DownloadButton::~DownloadButton() = default;

void DownloadButton::SetDownloadProcess(int percent) {
  const int value = std::clamp(percent, 0, 100);
  // exchange stores the value and returns the old one, so a repeated percentage skips the redraw.
  // Example: 150 clamps to 100, and a second 150 returns early.
  if (progress_.exchange(value) == value) return;
  cache_valid_ = 0;
  UpdateControl(1);
}

int DownloadButton::BarWidth(int percent) const {
  // Multiplies before dividing. Example: a 200-pixel button at 37 percent gives 7400 / 100 = 74
  // pixels.
  return rect_.Width() * std::clamp(percent, 0, 100) / 100;
}

void DownloadButton::DrawControl(cairo_t* cr, const MRect&) {
  const int progress = progress_;
  // The atomic is read once here; everything else in this paint reads painted_progress_.
  painted_progress_ = progress;
  DrawThroughSlotCache(cr, SlotCount(), ShownSlot());
}

void DownloadButton::DrawSlot(cairo_t* cr, int slot) {
  if (painted_progress_ > 0) DrawProgress(cr, painted_progress_);
  else MButton::DrawSlot(cr, slot);
}

void DownloadButton::DrawProgress(cairo_t* cr, int percent) {
  const MRect whole(0, 0, rect_.Width(), rect_.Height());
  const MRect bar(0, 0, BarWidth(percent), rect_.Height());
  if (image_ != nullptr) {
    DrawSkinFrame(cr, 0, whole);
    if (!bar.IsEmpty()) {
      // A bar narrower than the frame's corners is cut, never spread past its end.
      CairoSaved saved(cr);
      cairo_rectangle(cr, bar.left, bar.top, bar.Width(), bar.Height());
      cairo_clip(cr);
      // std::min falls back to picture 0 when the skin has only one picture.
      DrawSkinFrame(cr, std::min(1, image_count_ - 1), bar);
    }
  } else {
    MRender::DrawColor(cr, bar, (Manager::GetSelectColor() & 0x00FFFFFF) | kPlainBarAlpha);
    MRender::DrawRectangle(cr, whole, kPlainOutline);
  }
  MRender::DrawString(cr, std::to_wstring(percent) + L"%", whole, GetGDIFont(), text_colour_, 1, 4,
                      false);
}
