#pragma once
// The window's balloon as the paint manager sees it. The balloon window itself is a device
// control (it lives above the core); its library part registers a factory here when it loads,
// and the paint manager builds the balloon through it on first use.
#include <cstdint>
#include <memory>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/geometry.h"
#include "tessel/core/native_messages.h"

class TESSEL_API AirBladderBalloon {
 public:
  virtual ~AirBladderBalloon() = default;
  // The text at a screen point with its kind (type) and place beside the point (mode).
  virtual int SetAirBladderMsg(const std::wstring& text, MPoint screen, int type, int mode) = 0;
  // SW_SHOW (without taking the activation) or SW_HIDE.
  virtual void ShowBalloon(int command) = 0;
  virtual HWND GetBalloonHwnd() const = 0;
};

// Builds a balloon owned by a window; null when it could not be created.
using AirBladderFactory = std::unique_ptr<AirBladderBalloon> (*)(HWND owner);

// The factory balloons are built with (null: none, the paint manager only records).
TESSEL_API void SetAirBladderFactory(AirBladderFactory factory);
TESSEL_API AirBladderFactory GetAirBladderFactory();
