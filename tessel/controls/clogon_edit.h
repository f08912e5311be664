#pragma once
// CLogonEdit: an MEditEx that keeps a 50-pixel area at its left for its icon (centred there,
// set with SetIconImage), divided from the text by a thin line.
#include "tessel/controls/medit_ex.h"

class TESSEL_API CLogonEdit : public MEditEx {
 public:
  static constexpr int kIconAreaWidth = 50;

  CLogonEdit(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text = L"",
             int visible = 1, int enabled = 1);
  ~CLogonEdit() override;

 protected:
  MRect CalcTextRect() const override;
  MRect CalcIconRect() const override;
  void DrawFrame(cairo_t* cache, const MRect& local) override;
};
