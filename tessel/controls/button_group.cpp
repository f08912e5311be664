#include "tessel/controls/button_group.h"

#include "tessel/core/paint_manager.h"

std::vector<MControl*> ButtonSiblings(const MControl* button) {
  if (MControl* owner = button->GetOwnerControl()) return owner->GetControls();
  // A top-level control: the list of the window's paint manager, if it is listed there.
  auto* window = dynamic_cast<PaintManager*>(button->GetManager());
  if (window == nullptr) return {};
  std::vector<MControl*> top = window->GetControls();
  for (MControl* c : top)
    if (c == button) return top;
  return {};
}
