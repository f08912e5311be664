/*
 * Implements ControlList. Every access to the two vectors takes lock_, and readers get copies. The
 * Take calls swap a list out under the lock, leaving it empty.
 */
#include "tessel/core/control_list.h"

#include <algorithm>

#include "tessel/core/mcontrol.h"
#include "tessel/core/messages.h"

bool ControlList::Add(MControl* control, unsigned kind) {
  if (control == nullptr) return false;
  if (kind != kControlKindArea && kind != kControlKindControl) return false;
  std::lock_guard guard(lock_);
  (kind == kControlKindArea ? areas_ : controls_).push_back(control);
  return true;
}

std::vector<MControl*> ControlList::Controls() const {
  std::lock_guard guard(lock_);
  return controls_;
}

std::vector<MControl*> ControlList::Areas() const {
  std::lock_guard guard(lock_);
  return areas_;
}

bool ControlList::Remove(MControl* control) {
  if (control == nullptr) return false;
  std::lock_guard guard(lock_);
  // Controls are searched before areas, and if a control was added twice, only its first
  // occurrence is unlinked.
  for (std::vector<MControl*>* list : {&controls_, &areas_}) {
    auto it = std::find(list->begin(), list->end(), control);
    if (it != list->end()) {
      list->erase(it);
      return true;
    }
  }
  return false;
}

std::vector<MControl*> ControlList::TakeControls() {
  std::vector<MControl*> taken;
  std::lock_guard guard(lock_);
  taken.swap(controls_);
  return taken;
}

std::vector<MControl*> ControlList::TakeAreas() {
  std::vector<MControl*> taken;
  std::lock_guard guard(lock_);
  taken.swap(areas_);
  return taken;
}

std::vector<MControl*> ControlList::TakeAll() {
  std::vector<MControl*> taken;
  std::lock_guard guard(lock_);
  // Areas come before controls in the answer.
  taken.swap(areas_);
  taken.insert(taken.end(), controls_.begin(), controls_.end());
  controls_.clear();
  return taken;
}

MControl* ControlList::Find(unsigned id) const {
  // Walks snapshots, so no lock of this list is held while each child's GetControlID and
  // GetControl run.
  for (const std::vector<MControl*>& list : {Controls(), Areas()}) {
    for (MControl* c : list) {
      if (c->GetControlID() == id) return c;
      if (MControl* found = c->GetControl(id)) return found;
    }
  }
  return nullptr;
}
