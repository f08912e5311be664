#pragma once
// MEditEx: a rich edit in a skinned frame ("img_edit.png", 4 pictures: normal, pointer over
// it, focused, disabled) drawn as a nine-grid, with the text inset by its padding.
#include "tessel/controls/mrich_edit.h"

class TESSEL_API MEditEx : public MRichEdit {
 public:
  MEditEx(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text = L"",
          int visible = 1, int enabled = 1);
  ~MEditEx() override;

  void InitControl(ControlHost* manager) override;
};
