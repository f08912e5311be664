#pragma once
// A still picture the control owns, drawn in one of six ways: 0 at its own size placed by
// the alignment, 1 tiled, 2 stretched, 3 as a nine-grid with a corner size, 4 as a nine-grid
// with four margins, 5 a chosen source rectangle stretched.
#include <memory>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API MPicture : public MControlFont {
 public:
  MPicture(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
           int visible = 1, int enabled = 1);
  ~MPicture() override;

  const wchar_t* GetClassNameW() const override { return L"MPicture"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;

  // From the skin folder, or from the toolkit's resources; count pictures side by side, the
  // first of which is drawn. The old picture is freed; redraws either way; answers whether
  // the new one loaded.
  int SetImage(const std::wstring& path, int count) override;
  int SetImage(int resource_id, const std::wstring& type, int count) override;
  // Answers 0 and changes nothing when the mode is the same (and, for mode 3, the corner
  // too); else stores both, redraws and answers 1.
  int SetShowMode(int mode, int corner = 4);
  int GetShowMode() const { return mode_; }
  // Mode 4 with these margins; redraws.
  void SetShowModeMID(int left, int top, int right, int bottom);
  // The source rectangle of mode 5 (picture coordinates); no redraw.
  void SetCustomRect(const MRect& source) { custom_ = source; }

 protected:
  int Adopt(std::unique_ptr<MImage> picture, int count);
  void DrawTiled(cairo_t* cr, int width, int height) const;

  std::unique_ptr<MImage> picture_;
  int mode_ = 0;
  int corner_ = 4;
  int margins_[4] = {0, 0, 0, 0};
  MRect custom_;
};
