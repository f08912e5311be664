#pragma once
// DownloadButton: a push button that turns into a progress bar while a download runs. At 0
// percent it is the push button (four state pictures, codes 1 and 2); above 0 it shows one
// picture whatever the state: picture 0 over the whole button, picture 1 over the part done and
// the percentage centred ("37%"). Progress is kept between 0 and 100.
#include <atomic>
#include <string>

#include "tessel/controls/mbutton.h"
#include "tessel/core/export.h"

class TESSEL_API DownloadButton : public MButton {
 public:
  DownloadButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
                 int visible = 1, int enabled = 1);
  ~DownloadButton() override;

  // Any thread: stores the percentage (clamped to 0..100) and redraws when it changed.
  void SetDownloadProcess(int percent);
  int GetDownloadProcess() const { return progress_; }
  // The width of the bar at a percentage.
  int BarWidth(int percent) const;

  // Reads the percentage once per paint: the cache strip, the slot shown and the picture
  // all follow that one value even while another thread changes it.
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int SlotCount() const override { return painted_progress_ > 0 ? 1 : 4; }
  int ShownSlot() const override { return painted_progress_ > 0 ? 0 : state_.load(); }

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;

 private:
  void DrawProgress(cairo_t* cr, int percent);

  std::atomic<int> progress_{0};
  int painted_progress_ = 0;  // the percentage of the paint under way (window's thread)
};
