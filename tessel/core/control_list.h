#pragma once
// The two child lists of a container (a control, or a window's paint manager for its
// top-level controls): areas, the decorations drawn first, and controls, the interactive
// children drawn above them, each in the order it was added. One lock guards both, so that
// another thread (the fast timer, a worker asking for a redraw) may walk a snapshot while
// the window's thread adds and removes children. The list holds the pointers; destroying
// the controls stays with its owner.
#include <mutex>
#include <vector>

class MControl;

class ControlList {
 public:
  // kind is kControlKindArea or kControlKindControl; any other kind adds nothing (false).
  bool Add(MControl* control, unsigned kind);
  // Snapshots, safe to walk while the lists change.
  std::vector<MControl*> Controls() const;
  std::vector<MControl*> Areas() const;
  // Unlinks the control from whichever list holds it; false when neither does.
  bool Remove(MControl* control);
  // Empties one list, or both (areas first), and answers what they held.
  std::vector<MControl*> TakeControls();
  std::vector<MControl*> TakeAreas();
  std::vector<MControl*> TakeAll();
  // Depth first: each control and then its subtree, then each area and its subtree; null
  // when no control has the id.
  MControl* Find(unsigned id) const;

 private:
  mutable std::mutex lock_;
  std::vector<MControl*> areas_;
  std::vector<MControl*> controls_;
};
