#pragma once
// A progress bar: a background picture, a foreground picture shown over the part done, and
// optionally the percentage. Sends nothing.
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API MProgress : public MControlFont {
 public:
  MProgress(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
            int visible = 1, int enabled = 1);
  ~MProgress() override;

  const wchar_t* GetClassNameW() const override { return L"MProgress"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;

  int SetBackGroundImage(const std::wstring& path);
  int SetForeGroundImage(const std::wstring& path);
  // Clamped to 0..maximum; redraws when it changes. Answers the progress.
  int SetProgress(int progress);
  int GetProgress() const { return progress_; }
  void SetMaxProgress(int maximum);
  int GetMaxProgress() const { return max_; }
  void EnableShowText(int on);
  // Kept for the owner (an indeterminate run has no picture of its own).
  void SetRun(int on) { running_ = on; }
  int IsRun() const { return running_; }

 private:
  MImage* back_ = nullptr;
  MImage* fore_ = nullptr;
  int progress_ = 0;
  int max_ = 100;
  int show_text_ = 0;
  int running_ = 0;
};
