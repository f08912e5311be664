#pragma once
// A picture that slides across the control while it runs: MPicture's drawing, moved one
// pixel to the left on every tick of the window's fast timer and wrapping around.
#include <atomic>
#include <string>

#include "tessel/controls/mpicture.h"
#include "tessel/core/export.h"

class TESSEL_API CSliderPicture : public MPicture {
 public:
  CSliderPicture(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
                 int visible = 1, int enabled = 1);
  ~CSliderPicture() override;

  const wchar_t* GetClassNameW() const override { return L"CSliderPicture"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  // Runs on the fast timer's thread: moves the picture and asks for a redraw.
  int OnControlTimer() override;

  void SetRun(int on);
  int IsRun() const { return running_.load(); }
  int GetShift() const { return shift_.load(); }

 private:
  std::atomic<int> running_{0};
  std::atomic<int> shift_{0};
};
