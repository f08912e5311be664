#pragma once
// An open text editor of a window. While one is registered with the window (ControlHost::
// SetTextInputTarget) and open, it is offered every key press and every typed character
// before any control; Tab is never offered, so it still moves the focus.
#include "tessel/core/export.h"

// The modifier keys held during a key press.
struct EditKeyState {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

class TESSEL_API TextInputTarget {
 public:
  virtual bool IsTextInputOpen() const = 0;
  // A key press (virtual-key code); 1 when the editor took it.
  virtual int OnTextInputKey(int key, const EditKeyState& keys) = 0;
  // A typed character (WM_CHAR, from the keyboard or an input method); 1 when taken.
  virtual int OnTextInputChar(wchar_t ch) = 0;

 protected:
  ~TextInputTarget() = default;
};
