#pragma once
// A picture in a frame: the picture drawn as MPicture draws it, the frame picture stretched
// over it as a nine-grid. A press reports code 1, a release over it code 2.
#include <string>

#include "tessel/controls/mpicture.h"
#include "tessel/core/export.h"

class TESSEL_API CPhotoFrame : public MPicture {
 public:
  CPhotoFrame(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
              int visible = 1, int enabled = 1);
  ~CPhotoFrame() override;

  const wchar_t* GetClassNameW() const override { return L"CPhotoFrame"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;

  // The frame picture from the skin folder through the image cache, with its corner size.
  int SetPhotoFrame(const std::wstring& path, int corner = 4);

 private:
  MImage* frame_ = nullptr;
  int frame_corner_ = 4;
};
