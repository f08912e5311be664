#pragma once
// CTimerButton: a push button that counts down ten seconds once started, showing
// "title(Ns)", and then clicks itself. The fast timer's ticks run on the timer thread and
// only change the shown count and ask for a redraw (the picture is built when the window
// paints); the final click is posted to the UI thread. A real click stops the countdown.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "tessel/controls/mbutton.h"

class TESSEL_API CTimerButton : public MButton {
 public:
  // Length of the countdown.
  static constexpr int64_t kCountdownMs = 10000;

  CTimerButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
               int visible = 1, int enabled = 1);
  ~CTimerButton() override;

  // Registers with the window's fast timer.
  void InitControl(ControlHost* manager) override;
  // Timer thread.
  int OnControlTimer() override;

  // Starts (from now) or stops the countdown of an enabled button.
  void SetRun(int on);
  int IsRun() const { return running_; }
  // The title, with the seconds left while running: "title(Ns)".
  std::wstring GetShownTitle() const override;

 protected:
  void OnClick() override;

 private:
  // Seconds left at a time of the window system's clock.
  int SecondsLeft(int64_t now) const;

  std::atomic<int> running_{0};
  std::atomic<int64_t> started_ms_{0};
  std::atomic<int> shown_seconds_{10};
  // Expires with the button, so that a posted click never reaches a destroyed one.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
