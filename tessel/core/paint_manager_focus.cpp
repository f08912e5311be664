// Paint manager: the Tab order and the focus ring.
#include <iterator>
#include <vector>

#include "tessel/core/manager.h"
#include "tessel/core/mcontrol.h"
#include "tessel/core/paint_manager.h"
#include "tessel/core/render.h"

namespace {

struct TabEntry {
  MControl* control;
  bool focusable;
};

// The control and its control-list children, depth first; a hidden or disabled container
// closes its whole subtree.
void CollectTabOrder(MControl* control, bool reachable, std::vector<TabEntry>& out) {
  const bool open = reachable && control->IsVisible() && control->IsEnabled();
  out.push_back({control, open && control->IsTabStop() != 0});
  for (MControl* child : control->GetControls()) CollectTabOrder(child, open, out);
}

// The first focusable entry after the focus control; failing that, when the focus control is
// in the order or there is none, the first focusable entry from the beginning (*wrapped set).
template <typename It>
MControl* StepInOrder(It begin, It end, MControl* focus, bool* wrapped) {
  It at = begin;
  while (at != end && at->control != focus) ++at;
  if (at != end) {
    for (It it = std::next(at); it != end; ++it)
      if (it->focusable) return it->control;
  } else if (focus != nullptr) {
    return nullptr;
  }
  for (It it = begin; it != end; ++it) {
    if (!it->focusable) continue;
    *wrapped = true;
    return it->control;
  }
  return nullptr;
}

MControl* TopLevelOf(MControl* control) {
  while (MControl* owner = control->GetOwnerControl()) control = owner;
  return control;
}

}  // namespace

MControl* PaintManager::StepFocus(bool forward) {
  std::vector<TabEntry> order;
  for (MControl* c : GetControls()) CollectTabOrder(c, true, order);
  bool wrapped = false;
  MControl* next = forward ? StepInOrder(order.begin(), order.end(), focus_, &wrapped)
                           : StepInOrder(order.rbegin(), order.rend(), focus_, &wrapped);
  if (wrapped && hover_ == nullptr) hover_ = TopLevelOf(next);
  return next;
}

MControl* PaintManager::GetNextFocusableControl() { return StepFocus(true); }

MControl* PaintManager::GetPrevFocusableControl() { return StepFocus(false); }

MRect PaintManager::FocusRingRect(MControl* control) const {
  if (control == nullptr || !control->IsVisible()) return MRect();
  MRect rect = control->GetRect();
  MControl* child = control;
  for (MControl* owner = control->GetOwnerControl(); owner != nullptr;
       child = owner, owner = owner->GetOwnerControl()) {
    if (!owner->IsVisible()) return MRect();
    // The owner turns its own coordinates into content coordinates by adding its scroll
    // offset (its scroll bars, ids 1 and 2, sit outside the content); the child's rectangle
    // goes the other way.
    MPoint offset;
    const unsigned id = child->GetControlID();
    if (id != 1 && id != 2) owner->OnMousePointChange(offset);
    rect = rect.Offset(-offset.x, -offset.y).Intersect(owner->GetRect());
  }
  return rect;
}

void PaintManager::ShowFocusRing(bool on) {
  if ((focus_ring_ != 0) == on) return;
  focus_ring_ = on ? 1 : 0;
  if (focus_ != nullptr) InvalidateRect(FocusRingRect(focus_), 0);
}

// Drawn over the controls on every paint (clipped to the repainted region), so a control that
// repaints itself under the ring gets it back.
void PaintManager::DrawFocusRing(cairo_t* cr) {
  if (!focus_ring_ || focus_ == nullptr) return;
  const MRect ring = FocusRingRect(focus_);
  if (ring.IsEmpty()) return;
  MRender::DrawRectangle(cr, ring, Manager::GetSelectColor());
}
