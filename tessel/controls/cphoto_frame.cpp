/*
 * Registers the photo frame and implements its frame picture and mouse reports. SetPhotoFrame
 * loads the frame through the manager's image cache and redraws. Drawing lays down the picture
 * first and then the frame over the whole control, as a nine-grid with the stored corner size.
 */
#include "tessel/controls/cphoto_frame.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"CPhotoFrame", &CreateTitled<CPhotoFrame>);

}  // namespace

CPhotoFrame::CPhotoFrame(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                         int visible, int enabled)
    : MPicture(parent, id, rect, title, visible, enabled) {}

CPhotoFrame::~CPhotoFrame() = default;

int CPhotoFrame::SetPhotoFrame(const std::wstring& path, int corner) {
  // Without a manager the frame becomes null and the call answers 0; the corner is stored anyway.
  ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(path, 1) : nullptr;
  frame_ = info != nullptr ? info->image : nullptr;
  frame_corner_ = corner;
  if (visible_) UpdateControl(1);
  return frame_ != nullptr ? 1 : 0;
}

void CPhotoFrame::DrawControl(cairo_t* cr, const MRect& paint) {
  MPicture::DrawControl(cr, paint);
  // The whole frame picture is the source, laid over the control with corners of frame_corner_.
  if (frame_ != nullptr)
    MRender::DrawImageFrame(cr, frame_, rect_, 0, 0, frame_->Width(), frame_->Height(),
                            frame_corner_);
}

int CPhotoFrame::OnControlLButtonDown(unsigned, MPoint) {
  if (!enabled_) return 0;
  // The press is reported without checking where it landed, and is marked handled.
  SendMessageW(FSN_LBUTTONDOWN, 0, 0);
  return 1;
}

int CPhotoFrame::OnControlLButtonUp(unsigned, MPoint point) {
  if (!enabled_) return 0;
  // A release outside the control is consumed without sending a click.
  if (rect_.Contains(point)) SendMessageW(FSN_CLICK, 0, 0);
  return 1;
}
