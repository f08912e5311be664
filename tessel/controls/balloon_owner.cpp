/*
 * Shows or hides the host's message for a button, keyed by the button's address. Outside, it
 * hides; inside with empty text nothing changes; otherwise the text is placed at client converted
 * to screen coordinates and shown.
 */
#include "tessel/controls/balloon_owner.h"

#include <cstdint>

#include "tessel/core/mcontrol.h"
#include "tessel/core/native_messages.h"

void ShowButtonBalloon(MControl* button, bool inside, const std::wstring& text, MPoint client,
                       int type, int mode) {
  ControlHost* host = button->GetManager();
  if (host == nullptr) return;
  const auto key = reinterpret_cast<uintptr_t>(button);
  if (!inside) {
    host->ShowAirBladder(SW_HIDE, key);
    return;
  }
  if (text.empty()) return;
  host->SetAirBladderMsg(text, host->ClientToScreen(client), type, mode);
  host->ShowAirBladder(SW_SHOW, key);
}
