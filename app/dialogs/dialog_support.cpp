#include "app/dialogs/dialog_support.h"

#include <vector>

#include "tessel/core/mcontrol.h"
#include "tessel/core/mdialog.h"

namespace {

// Kept for the whole run (the UI thread alone touches it): dialogs still referred to by
// controls that wait to be destroyed.
std::vector<std::unique_ptr<MDialog>>& Retired() {
  static auto* retired = new std::vector<std::unique_ptr<MDialog>>();
  return *retired;
}

}  // namespace

void RetireDialog(std::unique_ptr<MDialog> dialog) {
  if (ControlDispatchScope::PendingCount() == 0) {
    Retired().clear();
    return;  // `dialog` goes now: nothing refers to it any more
  }
  Retired().push_back(std::move(dialog));
}
