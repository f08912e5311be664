#pragma once
// MAirBladder: the window's balloon, a short text beside a screen point for help and image
// buttons and for dialogs. It is a tool window of the tooltip kind, so showing it never takes
// the activation from the dialog. Every kind but 4 (stay) hides 5 seconds after it was set
// or shown; it also hides when it loses the focus unless its mode is 5.
#include <cairo.h>

#include <memory>
#include <string>

#include "tessel/core/air_bladder_balloon.h"
#include "tessel/core/export.h"
#include "tessel/core/image.h"
#include "tessel/core/mwindow.h"
#include "tessel/device/balloon_frame.h"

class TESSEL_API MAirBladder : public MWindow, public AirBladderBalloon {
 public:
  // The window timer whose tick hides the balloon, and its delay.
  static constexpr uintptr_t kHideTimer = 10;
  static constexpr unsigned kHideAfterMs = 5000;
  // The kind that stays until hidden.
  static constexpr int kStayType = 4;
  static constexpr int kTextSize = 14;
  static constexpr ARGB kTextColour = 0xFE141414;

  MAirBladder();
  ~MAirBladder() override;

  // Creates the hidden balloon ("AirBladder Window") owned by the owner window and loads its
  // pictures from the skin folder ("img_tip_bk.png", "img_tip_arrow_left/right/top.png").
  HWND CreateBalloon(HWND owner);
  // Pictures from the skin folder, or from a resource of the program (else of the toolkit).
  // True when the picture loaded. Only the background is painted.
  bool LoadBKImage(const std::wstring& file_name);
  bool LoadBKImage(int resource_id, const std::wstring& resource_type);
  bool LoadArrowLImage(const std::wstring& file_name);
  bool LoadArrowLImage(int resource_id, const std::wstring& resource_type);
  bool LoadArrowRImage(const std::wstring& file_name);
  bool LoadArrowRImage(int resource_id, const std::wstring& resource_type);
  bool LoadArrowTImage(const std::wstring& file_name);
  bool LoadArrowTImage(int resource_id, const std::wstring& resource_type);

  // Nothing when text, point, type and mode equal the stored ones; else stores them, fits and
  // paints the balloon, and (unless the type is 4) starts the hide timer. Answers 1. The
  // caller then shows it.
  int SetAirBladderMsg(const std::wstring& text, MPoint screen, int type, int mode) override;
  // Places the balloon beside the stored point as its mode says, from the measured text, and
  // paints it. Nothing with an empty text.
  void AutoFit();
  // The window rectangle AutoFit gives for a text size (W x one line's height H), n lines, a
  // point and a mode; also the line count kept for painting.
  static MRect FitRect(MSize text, int lines, MPoint point, int mode, int* kept_lines);
  // The text's size as AutoFit measures it: the widest line and the tallest line's height.
  static MSize MeasureText(const std::wstring& text);

  void ShowBalloon(int command) override;
  HWND GetBalloonHwnd() const override { return hwnd_; }
  // Showing (re)starts the hide timer unless the type is 4.
  void ShowWindow(int command = SW_SHOW) override;
  LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The balloon as it is painted now, at (0, 0) of cr (the window's size).
  void DrawPicture(cairo_t* cr) const;

  const std::wstring& GetText() const { return text_; }
  MPoint GetAnchor() const { return anchor_; }
  int GetType() const { return type_; }
  int GetMode() const { return mode_; }
  int GetLineCount() const { return lines_; }
  bool IsTextCentred() const { return centred_; }
  bool HasBackground() const { return background_ != nullptr; }
  bool HasArrows() const { return arrow_left_ && arrow_right_ && arrow_top_; }
  unsigned GetPaintCount() const { return paints_; }

 private:
  void Paint();
  void DrawMessage(cairo_t* cr, int width, int height) const;
  void Hide();

  std::wstring text_;
  MPoint anchor_;
  int type_ = 1;
  int mode_ = 3;
  int lines_ = 1;
  int line_height_ = 0;
  bool centred_ = false;  // else left and top aligned
  std::unique_ptr<MImage> background_;
  std::unique_ptr<MImage> arrow_left_;
  std::unique_ptr<MImage> arrow_right_;
  std::unique_ptr<MImage> arrow_top_;
  BalloonFrame frame_;
  unsigned paints_ = 0;
};
