#pragma once
// An animated picture (a GIF from the image cache) stretched over the control. Once the
// owner has registered it with the window's fast timer, every fifth tick shows the next
// frame while it runs. The tick runs on the timer thread: it only counts, moves the frame
// number and asks for a redraw. Drawing takes the frame's own surface, so the cached image
// other controls share is never switched to another frame.
#include <atomic>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API CGifPicture : public MControlFont {
 public:
  CGifPicture(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
              int visible = 1, int enabled = 1);
  ~CGifPicture() override;

  const wchar_t* GetClassNameW() const override { return L"CGifPicture"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int OnControlTimer() override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;

  // Loads through the image cache and reads the frame count (0 without a picture).
  using MControlFont::SetImage;
  int SetImage(const std::wstring& path, int count) override;
  // Only for an animated picture: shows the frame, runs or stops, redraws; answers 1.
  // A still picture answers 0.
  int SetRunState(int run, int frame);
  int IsAnimate() const { return frame_count_ > 1 ? 1 : 0; }
  int IsRunning() const { return running_.load(); }
  // With it on, the pointer entering the control starts the animation from frame 0 and
  // leaving it stops it at frame 0.
  void SetMouseMoveActive(int on) { follow_pointer_ = on; }
  // Shows a frame (ignored outside the picture's frames); redraws.
  void SelectActiveFrame(int index);
  // Shows the next frame, after the last the first; redraws.
  void ActiveNextFrame();
  int GetFrameCount() const { return frame_count_; }
  int GetCurrentFrame() const { return frame_.load(); }

 private:
  std::atomic<int> frame_count_{0};
  std::atomic<int> frame_{0};
  std::atomic<unsigned> ticks_{0};
  std::atomic<int> running_{0};
  int follow_pointer_ = 0;
  int pointer_inside_ = 0;
};
