#pragma once
// Groups of buttons that exclude each other (radio, colour and icon buttons): the buttons of
// one class with the same group name in the same control list. The default group name is
// empty, so ungrouped buttons of one list form one group.
#include <string>
#include <vector>

#include "tessel/core/mcontrol.h"

// The controls in the same list as the button: its container's control list, or the window's
// top-level list for a control placed directly on a window. Empty when it is in neither.
std::vector<MControl*> ButtonSiblings(const MControl* button);

// Unchecks (without notification) every other button of the same class and group in the
// button's list; with live_only, only those that are visible and enabled.
template <class Button>
void UncheckGroup(Button* self, bool live_only) {
  for (MControl* c : ButtonSiblings(self)) {
    if (c == self || !c->IsClass(self->GetClassNameW())) continue;
    if (live_only && (!c->IsVisible() || !c->IsEnabled())) continue;
    auto* other = dynamic_cast<Button*>(c);
    if (other != nullptr && other->GetGroupName() == self->GetGroupName())
      other->SetControlCheck(0);
  }
}
