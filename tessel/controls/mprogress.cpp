/*
 * Draws a bar from two skin pictures looked up through the manager's image table, with both
 * setters keeping progress_ within 0..max_. DrawControl turns progress into a pixel width and
 * shows that much of the foreground, taken from the same share of its picture. It can also centre
 * the truncated percentage over the bar.
 */
#include "tessel/controls/mprogress.h"

#include <algorithm>
#include <cstdint>

#include "tessel/controls/control_creator.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"MProgress", &CreateTitled<MProgress>);

}  // namespace

MProgress::MProgress(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                     int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

MProgress::~MProgress() = default;

int MProgress::SetBackGroundImage(const std::wstring& path) {
  // Without a manager, or when the lookup fails, the picture is cleared and 0 is answered.
  ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(path, 1) : nullptr;
  back_ = info != nullptr ? info->image : nullptr;
  if (visible_) UpdateControl(1);
  return back_ != nullptr ? 1 : 0;
}

int MProgress::SetForeGroundImage(const std::wstring& path) {
  ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(path, 1) : nullptr;
  fore_ = info != nullptr ? info->image : nullptr;
  if (visible_) UpdateControl(1);
  return fore_ != nullptr ? 1 : 0;
}

int MProgress::SetProgress(int progress) {
  // A negative maximum gives the range 0..0, so the progress becomes 0.
  progress = std::clamp(progress, 0, std::max(max_, 0));
  if (progress != progress_) {
    progress_ = progress;
    if (visible_) UpdateControl(1);
  }
  return progress_;
}

void MProgress::SetMaxProgress(int maximum) {
  max_ = maximum;
  // Lowering the maximum pulls the progress down with it: 80 of 100, then maximum 50, gives 50.
  progress_ = std::clamp(progress_, 0, std::max(max_, 0));
  if (visible_) UpdateControl(1);
}

void MProgress::EnableShowText(int on) {
  show_text_ = on;
  if (visible_) UpdateControl(1);
}

void MProgress::DrawControl(cairo_t* cr, const MRect&) {
  if (back_ != nullptr) MRender::DrawImage(cr, back_, rect_);
  const int done =
      max_ > 0 ? static_cast<int>(static_cast<int64_t>(rect_.Width()) * progress_ / max_) : 0;
  if (fore_ != nullptr && done > 0) {
    // The same share of the foreground picture: a 400-wide picture gives source 120, so it is
    // cropped, not squeezed.
    const int source =
        static_cast<int>(static_cast<int64_t>(fore_->Width()) * done / std::max(rect_.Width(), 1));
    MRender::DrawImage(cr, fore_, MRect::FromXYWH(rect_.left, rect_.top, done, rect_.Height()), 0,
                       0, std::max(source, 1), fore_->Height());
  }
  if (show_text_ && max_ > 0) {
    // Truncated toward zero: 2 of 3 shows 66%.
    const int percent = static_cast<int>(static_cast<int64_t>(progress_) * 100 / max_);
    MRender::DrawTextW(cr, std::to_wstring(percent) + L"%", rect_, text_colour_, GetGDIFont(),
                       MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE);
  }
}
