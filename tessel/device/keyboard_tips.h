#pragma once
// CKeyboardTips: the small balloon that shows up to three lines (a heading and two lines)
// above a screen point, for the keyboard picture's keys and the icon buttons. It is a tool
// window of the tooltip kind: showing it never takes the activation from the dialog below.
// It is the tip window of the icon buttons too (TipBalloon, installed when the library loads).
#include <cairo.h>

#include <memory>
#include <string>

#include "tessel/controls/tip_balloon.h"
#include "tessel/core/export.h"
#include "tessel/core/image.h"
#include "tessel/core/mwindow.h"
#include "tessel/device/balloon_frame.h"

class TESSEL_API CKeyboardTips : public MWindow, public TipBalloon {
 public:
  // The balloon's fixed size; it sits centred above its point, its bottom edge on it.
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 100;
  // The window timer whose tick hides the balloon.
  static constexpr uintptr_t kHideTimer = 10;

  CKeyboardTips();
  ~CKeyboardTips() override;

  // Creates the hidden balloon window ("KeyboardTip Window") owned by the owner window.
  HWND CreateTip(HWND owner);
  // The background picture from the skin folder ("img_tip_bk.png"), or from a resource of
  // the program (else of the toolkit). True when the picture loaded.
  bool LoadBKImage(const std::wstring& file_name);
  bool LoadBKImage(int resource_id, const std::wstring& resource_type);
  // Stores the three texts and the screen point. Nothing happens when all equal the stored
  // ones; with a heading the balloon is moved above the point and painted at once, with an
  // empty heading nothing moves or paints. Answers 1.
  int SetAirBladderMsg(const std::wstring& heading, const std::wstring& line1,
                       const std::wstring& line2, int screen_x, int screen_y);
  // With a heading: the same move and paint for the stored point.
  void AutoFit();
  // Both post WM_CLOSE.
  void CloseWindow();
  LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);

  LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // TipBalloon: creates the window on first use (with "img_tip_bk.png"), then sets the texts
  // and shows it.
  bool ShowTips(HWND owner, const std::wstring& heading, const std::wstring& line1,
                const std::wstring& line2, MPoint screen) override;
  void HideTips() override;

  const std::wstring& GetHeading() const { return heading_; }
  const std::wstring& GetLine1() const { return line1_; }
  const std::wstring& GetLine2() const { return line2_; }
  MPoint GetAnchor() const { return anchor_; }
  bool HasBackground() const { return background_ != nullptr; }
  // How many times the balloon has been painted.
  unsigned GetPaintCount() const { return paints_; }

 private:
  void MoveAndPaint();
  // Draws the balloon and puts it on the screen.
  void Paint();
  void DrawTexts(cairo_t* cr, int width) const;

  std::wstring heading_;
  std::wstring line1_;
  std::wstring line2_;
  MPoint anchor_;
  std::unique_ptr<MImage> background_;
  BalloonFrame frame_;
  unsigned paints_ = 0;
};
