/*
 * Implements the windowless control tree. Each control owns two child lists, takes input from its
 * container and passes it to the child under the pointer or the child holding the press, and sends
 * notifications and redraw requests up through its parent object. A process-wide count of live
 * ControlDispatchScope objects lets routing code remove controls mid-call: removal unlinks a
 * control at once but defers its deletion until the count falls to zero. SetManager and
 * InitControl spread the manager pointer down a subtree when a control is added. Each control can
 * keep an offscreen cairo picture that is rebuilt only when it is invalid or resized.
 */
#include "tessel/core/mcontrol.h"

#include <algorithm>
#include <cwchar>
#include <thread>

#include "tessel/core/cairo_saved.h"

// ---- Placement --------------------------------------------------------------------------

int PositionItem2Value(const FS_POSITION_ITEM& item, int a, int b) {
  // The float result is truncated toward zero. With a=10 and b=110, mode 0 value 5 gives 15, or
  // 105 from the far end, and mode 1 gives 60 plus or minus value. Mode 2 value 50 gives 60, value
  // 150 is cut back to 110, and a negative percent is not limited and falls before a.
  switch (item.mode) {
    case 0:
      return item.from_far_end ? static_cast<int>(b - item.value)
                               : static_cast<int>(a + item.value);
    case 1: {
      const int middle = a + (b - a) / 2;
      return item.from_far_end ? static_cast<int>(middle - item.value)
                               : static_cast<int>(middle + item.value);
    }
    case 2: {
      const int v = static_cast<int>(a + (b - a) * item.value / 100.0f);
      return std::min(v, b);
    }
    default: return 0;
  }
}

// SetCursorEx also compares these pointers directly before comparing content.
const wchar_t* const kCursorArrow = L"arrow";
const wchar_t* const kCursorWait = L"wait";
const wchar_t* const kCursorCross = L"cross";
const wchar_t* const kCursorSizeWE = L"sizewe";
const wchar_t* const kCursorSizeNS = L"sizens";
const wchar_t* const kCursorHand = L"hand";
const wchar_t* const kCursorHelp = L"help";

// ---- Deferred destruction -----------------------------------------------------------------

namespace {

// owner is the thread that asked for the destruction; only a flush on that thread deletes the
// entry.
struct PendingDestroy {
  MControl* control;
  std::thread::id owner;
};

// depth counts the dispatch scopes alive on all threads together. pending holds the controls
// removed while depth was above zero.
struct DispatchState {
  std::mutex lock;
  int depth = 0;
  std::vector<PendingDestroy> pending;
};

DispatchState& Dispatch() {
  static DispatchState* state = new DispatchState();  // never destroyed: used at exit
  return *state;
}

// Destroys the entries of this thread when no routing runs anywhere.
void FlushPending() {
  // Entries are taken out under the lock and deleted after it is released, so a destructor that
  // takes the dispatch lock again does not block on this non-recursive mutex.
  std::vector<MControl*> doomed;
  {
    DispatchState& d = Dispatch();
    std::lock_guard guard(d.lock);
    // Routing still running on any thread postpones every flush, including this thread's own
    // entries.
    if (d.depth != 0 || d.pending.empty()) return;
    const auto me = std::this_thread::get_id();
    // Moves other threads' entries to the front in their order and this thread's to the back. On
    // thread T1, [A(T1), B(T2), C(T1)] becomes [B, A, C], keep points at A, and A and C are
    // deleted.
    auto keep = std::stable_partition(d.pending.begin(), d.pending.end(),
                                      [me](const PendingDestroy& p) { return p.owner != me; });
    for (auto it = keep; it != d.pending.end(); ++it) doomed.push_back(it->control);
    d.pending.erase(keep, d.pending.end());
  }
  for (MControl* c : doomed) delete c;
}

}  // namespace

ControlDispatchScope::ControlDispatchScope() {
  DispatchState& d = Dispatch();
  std::lock_guard guard(d.lock);
  // The count is shared across threads, so a scope on one thread also holds back deletion of
  // controls removed on another.
  ++d.depth;
}

ControlDispatchScope::~ControlDispatchScope() {
  {
    DispatchState& d = Dispatch();
    std::lock_guard guard(d.lock);
    --d.depth;
    // FlushPending repeats the check under the lock, since another thread may open a scope between
    // the two.
    if (d.depth != 0 || d.pending.empty()) return;
  }
  FlushPending();
}

void ControlDispatchScope::FlushDeferred() { FlushPending(); }

size_t ControlDispatchScope::PendingCount() {
  DispatchState& d = Dispatch();
  std::lock_guard guard(d.lock);
  return d.pending.size();
}

void MControl::DestroyControl(MControl* control) {
  // A null control is ignored.
  if (control == nullptr) return;
  {
    DispatchState& d = Dispatch();
    std::lock_guard guard(d.lock);
    // While any scope is alive the control is only queued with the calling thread's id. A later
    // flush on this same thread deletes it, once every thread's scopes have closed.
    if (d.depth > 0) {
      d.pending.push_back({control, std::this_thread::get_id()});
      return;
    }
  }
  delete control;
}

// Walks each queued control and its whole subtree with an explicit stack, clearing only pointers
// equal to the given manager or window; a null argument leaves that pointer alone. The dispatch
// lock is held throughout, so no flush can delete a queued control during the walk.
void MControl::ForgetWindow(const ControlHost* manager, const MObject* window) {
  DispatchState& d = Dispatch();
  std::lock_guard guard(d.lock);
  for (const PendingDestroy& p : d.pending) {
    std::vector<MControl*> stack{p.control};
    while (!stack.empty()) {
      MControl* c = stack.back();
      stack.pop_back();
      if (manager != nullptr && c->manager_ == manager) c->manager_ = nullptr;
      if (window != nullptr && c->parent_ == window) c->parent_ = nullptr;
      for (MControl* a : c->GetAreas()) stack.push_back(a);
      for (MControl* k : c->GetControls()) stack.push_back(k);
    }
  }
}

// ---- Construction -----------------------------------------------------------------------

MControl::MControl(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled,
                   int response)
    : parent_(parent),
      id_(id),
      rect_(rect),
      visible_(visible),
      enabled_(enabled),
      response_(response) {}

MControl::~MControl() {
  // Deleted directly while still listed: leave the container first.
  if (MControl* owner = owner_.exchange(nullptr)) {
    owner->children_.Remove(this);
    if (owner->active_child_ == this) owner->active_child_ = nullptr;
  }
  // Children first, destroyed now: nothing can be routing into them while their container
  // itself is being destroyed.
  for (MControl* c : TakeChildren()) {
    // owner_ is cleared before the delete so the child's destructor does not try to leave this
    // list, which TakeChildren has already emptied.
    c->owner_ = nullptr;
    delete c;
  }
  FreeCaches();
  // The manager hears about the control last, after its children and caches are gone.
  if (manager_ != nullptr) manager_->OnControlDestroyed(this);
}

void MControl::FreeCaches() {
  // Each context is destroyed before its surface. The null pointers make the next PrepareCache
  // create fresh ones.
  if (cache_cr_ != nullptr) cairo_destroy(cache_cr_);
  if (cache_surface_ != nullptr) cairo_surface_destroy(cache_surface_);
  if (animate_cr_ != nullptr) cairo_destroy(animate_cr_);
  if (animate_surface_ != nullptr) cairo_surface_destroy(animate_surface_);
  cache_cr_ = nullptr;
  cache_surface_ = nullptr;
  animate_cr_ = nullptr;
  animate_surface_ = nullptr;
  cache_width_ = cache_height_ = animate_width_ = animate_height_ = 0;
}

const wchar_t* MControl::GetClassNameW() const { return L"FSControl"; }

// ---- Base behaviour of the virtual operations -------------------------------------------------

void MControl::InitControl(ControlHost* manager) {
  manager_ = manager;
  // SetManager calls InitControl on the child, so the manager spreads down the whole subtree. A
  // child already on this manager is skipped together with its subtree.
  for (MControl* c : GetAreas())
    if (c->manager_ != manager) c->SetManager(manager);
  for (MControl* c : GetControls())
    if (c->manager_ != manager) c->SetManager(manager);
}

int MControl::PtInRect(MPoint point) const { return visible_ && rect_.Contains(point) ? 1 : 0; }

void MControl::DrawSubControls(cairo_t* cr, const MRect& paint) {
  // Iterating over a snapshot keeps the loop valid if a child is removed during drawing, and
  // IsOwnChild skips children unlinked meanwhile.
  std::vector<MControl*> children = GetControls();
  for (MControl* c : children) {
    if (!IsOwnChild(c) || !c->visible_) continue;
    c->Draw(cr, paint);
  }
}

int MControl::IsDraw(MPoint) { return 0; }

void MControl::SetUpdate(int flag, uint32_t colour) {
  cache_valid_ = flag;
  // Children unlinked during the walk are kept alive until this scope closes.
  ControlDispatchScope scope;
  // Redraw requests from other threads get here: rectangles are read under their locks.
  const MRect mine = GetRect();
  for (MControl* c : GetAreas())
    if (IsOwnChild(c) && c->GetRect().Intersects(mine)) c->SetUpdate(flag, colour);
  for (MControl* c : GetControls())
    if (IsOwnChild(c) && c->GetRect().Intersects(mine)) c->SetUpdate(flag, colour);
}

void MControl::SetControlFocus(int focus) { focused_ = focus; }

void MControl::InitUI(const MRect&) {}

int MControl::OnMousePointChange(MPoint&) { return 0; }

int MControl::OnCheckMouseResponse(unsigned, MPoint) { return 1; }

LRESULT MControl::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }

LRESULT MControl::OnMessage(unsigned, unsigned, WPARAM, LPARAM) { return 0; }

void MControl::SetControlRect(const MRect& rect) {
  std::lock_guard guard(rect_lock_);
  rect_ = rect;
}

void MControl::SetControlVisible(int visible) { visible_ = visible; }

void MControl::SetControlWndVisible(int) {}

void MControl::SetControlEnabled(int enabled) { enabled_ = enabled; }

int MControl::OnControlTimer() { return 0; }

cairo_surface_t* MControl::GetControlDropBitmap() { return nullptr; }

int MControl::OnControlMouseMove(unsigned, MPoint) { return 0; }

int MControl::OnControlSetCursor(unsigned, MPoint point) {
  // The cursor is applied only when one was set and the point is inside. Answering 1 lets
  // OnMouseMove count the move as handled.
  if (!has_cursor_ || !rect_.Contains(point)) return 0;
  if (manager_ != nullptr) manager_->SetCursor(cursor_);
  return 1;
}

int MControl::OnControlLButtonDown(unsigned, MPoint) { return 0; }
int MControl::OnControlLButtonUp(unsigned, MPoint) { return 0; }
int MControl::OnControlLButtonDblClk(unsigned, MPoint) { return 0; }
int MControl::OnControlScroll(int, unsigned, MPoint) { return 0; }
int MControl::OnControlRButtonDown(unsigned, MPoint) { return 0; }
int MControl::OnControlRButtonUp(unsigned, MPoint) { return 0; }
int MControl::OnControlRButtonDblClk(unsigned, MPoint) { return 0; }

int MControl::OnControlKeyDown(int key, int, int modifiers) {
  // hot_key_ 0 means no hot key. With hot key 'S' and modifiers 2, key 'S' with modifiers 2
  // answers 1, but modifiers 3 answers 0, because the match is exact.
  return hot_key_ != 0 && key == hot_key_ && modifiers == hot_key_modifiers_ ? 1 : 0;
}

void MControl::OnPositionChange() {}

void MControl::InvalidateRect(const MRect&, int erase) {
  if (manager_ == nullptr) return;
  manager_->InvalidateRect(rect_, erase);
}

// ---- Routing ----------------------------------------------------------------------------

MPoint MControl::PointForChild(const MControl* child, MPoint unchanged, MPoint changed) {
  // Only the id is compared, so any child given id 1 or 2 receives the point from before this
  // control's OnMousePointChange.
  return child->id_ == 1 || child->id_ == 2 ? unchanged : changed;
}

int MControl::OnMouseMove(unsigned flags, MPoint point) {
  // A hidden or non-responding control neither handles the move nor passes it on.
  if (!visible_ || !response_) return 0;
  ControlDispatchScope scope;
  MPoint changed = point;
  OnMousePointChange(changed);

  // Remembered so that a move which leaves the active child still counts as consumed at the end.
  const bool had_active = active_child_ != nullptr;
  if (MControl* active = active_child_) {
    const MPoint cp = PointForChild(active, point, changed);
    // The active child keeps the move while the point stays inside it and it accepts the move. It
    // also keeps it while a press that began inside this control is held, so a drag stays with one
    // child even outside it. This control's own handlers are then not called.
    if ((active->PtInRect(cp) && active->OnCheckMouseResponse(flags, cp)) || pressed_inside_)
      return active->OnMouseMove(flags, cp);
    // The pointer has left the active child, so it loses the role and the move falls through to
    // this control and a new search.
    active_child_ = nullptr;
  }

  const bool inside = rect_.Contains(point);
  // The tooltip is set once on entry: the manager's tooltip id is compared, so repeated moves
  // inside do not set it again.
  if (!tooltip_.empty() && inside && response_ && manager_ != nullptr &&
      manager_->GetTooltipCtrlID() != id_) {
    manager_->SetTooltip(tooltip_, rect_);
    manager_->SetTooltipCtrlID(id_);
  }

  // Both the cursor and the move handlers run, and a 1 from either marks the move consumed.
  int result = OnControlSetCursor(flags, point);
  result |= OnControlMouseMove(flags, point);
  if (hover_tracking_) pointer_outside_ = inside ? 0 : 1;

  // No new active child is chosen while a press is held.
  if (!pressed_inside_) {
    for (MControl* c : GetControls()) {
      if (!IsOwnChild(c)) continue;
      const MPoint cp = PointForChild(c, point, changed);
      // Every own child sees the move, not only the one under the pointer. A later child in list
      // order that consumes the move and contains the point replaces an earlier one, so the
      // topmost wins. Ownership is checked again because the child's handler may have removed it.
      if (c->OnMouseMove(flags, cp) && c->PtInRect(cp) && IsOwnChild(c)) active_child_ = c;
    }
  }
  if (had_active || active_child_ != nullptr) return 1;
  return result ? 1 : 0;
}

int MControl::RouteButtonDown(unsigned flags, MPoint point, bool left) {
  if (!visible_ || !response_) return 0;
  ControlDispatchScope scope;
  MPoint changed = point;
  OnMousePointChange(changed);
  // Recorded before the hit test. OnMouseMove reads it to keep the active child during a drag, and
  // the button-up and double-click paths clear it.
  pressed_inside_ = rect_.Contains(point) ? 1 : 0;

  MControl* hit = nullptr;
  // The last matching child in list order, the one drawn on top, takes the press.
  for (MControl* c : GetControls()) {
    if (!IsOwnChild(c)) continue;
    const MPoint cp = PointForChild(c, point, changed);
    if (c->visible_ && c->enabled_ && c->response_ && c->PtInRect(cp)) hit = c;
  }
  // This is set even to null, so a press beside every child takes the role from the previous
  // active child.
  active_child_ = hit;
  if (hit != nullptr) {
    const MPoint cp = PointForChild(hit, point, changed);
    return left ? hit->OnLButtonDown(flags, cp) : hit->OnRButtonDown(flags, cp);
  }
  // No child was hit, so this control takes the focus through the manager, or sets its own flag
  // when it has no manager, then runs its own press handler.
  if (manager_ != nullptr) manager_->SetFocusControl(this);
  else SetControlFocus(1);
  return left ? OnControlLButtonDown(flags, point) : OnControlRButtonDown(flags, point);
}

int MControl::RouteButtonUp(unsigned flags, MPoint point, bool left) {
  // There is no visibility check here, so the release reaches the child that took the press even
  // if it was hidden or disabled in between.
  ControlDispatchScope scope;
  pressed_inside_ = 0;
  if (MControl* active = active_child_) {
    MPoint changed = point;
    OnMousePointChange(changed);
    const MPoint cp = PointForChild(active, point, changed);
    // The active child gets the release wherever the pointer is, and the release does not clear
    // the active child.
    return left ? active->OnLButtonUp(flags, cp) : active->OnRButtonUp(flags, cp);
  }
  return left ? OnControlLButtonUp(flags, point) : OnControlRButtonUp(flags, point);
}

int MControl::RouteDblClk(unsigned flags, MPoint point, bool left) {
  ControlDispatchScope scope;
  pressed_inside_ = 0;
  if (MControl* active = active_child_) {
    MPoint changed = point;
    OnMousePointChange(changed);
    const MPoint cp = PointForChild(active, point, changed);
    int r = left ? active->OnLButtonDblClk(flags, cp) : active->OnRButtonDblClk(flags, cp);
    // A child that does not handle the double click and has double_click_ 0 gets the second click
    // as a new press instead.
    if (!r && IsOwnChild(active) && active->double_click_ == 0)
      r = left ? active->OnLButtonDown(flags, cp) : active->OnRButtonDown(flags, cp);
    return r;
  }
  // With double clicks off, this control also treats the second click as a press.
  if (double_click_ == 0)
    return left ? OnControlLButtonDown(flags, point) : OnControlRButtonDown(flags, point);
  if (left) {
    // Only the left button notifies the parent, and only when the point is inside. lParam points
    // at a local copy that is valid only during the call.
    if (notify_dblclk_ && rect_.Contains(point))
      SendMessageW(FSN_DBLCLK, flags, reinterpret_cast<LPARAM>(&point));
    return OnControlLButtonDblClk(flags, point);
  }
  return OnControlRButtonDblClk(flags, point);
}

int MControl::OnLButtonDown(unsigned flags, MPoint point) {
  return RouteButtonDown(flags, point, true);
}
int MControl::OnRButtonDown(unsigned flags, MPoint point) {
  return RouteButtonDown(flags, point, false);
}
int MControl::OnLButtonUp(unsigned flags, MPoint point) {
  return RouteButtonUp(flags, point, true);
}
int MControl::OnRButtonUp(unsigned flags, MPoint point) {
  return RouteButtonUp(flags, point, false);
}
int MControl::OnLButtonDblClk(unsigned flags, MPoint point) {
  return RouteDblClk(flags, point, true);
}
int MControl::OnRButtonDblClk(unsigned flags, MPoint point) {
  return RouteDblClk(flags, point, false);
}

int MControl::OnScroll(int type, unsigned direction, MPoint point) {
  // Unlike the other routes, a disabled control does not take scrolls.
  if (!visible_ || !response_ || !enabled_) return 0;
  ControlDispatchScope scope;
  MPoint changed = point;
  OnMousePointChange(changed);
  if (MControl* active = active_child_) {
    const MPoint cp = PointForChild(active, point, changed);
    // The active child is asked first but must contain the point and accept it; a refusal falls
    // through to the normal search.
    if (active->PtInRect(cp) && active->OnCheckMouseResponse(0, cp) &&
        active->OnScroll(type, direction, cp))
      return 1;
  }
  // Outside this control nothing below it is tried, and this control's own handler runs before any
  // child.
  if (!rect_.Contains(point)) return 0;
  if (OnControlScroll(type, direction, point)) return 1;
  for (MControl* c : GetControls()) {
    if (!IsOwnChild(c)) continue;
    const MPoint cp = PointForChild(c, point, changed);
    // The first child in list order that contains the point and consumes the scroll ends the
    // search.
    if (c->PtInRect(cp) && c->OnScroll(type, direction, cp)) return 1;
  }
  return 0;
}

int MControl::OnKeyDown(int key, int repeat, int modifiers) {
  if (!visible_ || !response_) return 0;
  ControlDispatchScope scope;
  const std::vector<MControl*> children = GetControls();
  for (MControl* c : children) {
    // The first focused own child gets the key, and its answer is returned as is, even 0. Nothing
    // else runs, not even the key notification.
    if (IsOwnChild(c) && c->focused_) return c->OnKeyDown(key, repeat, modifiers);
  }
  MControl* active = active_child_;
  // The active child counts as consuming the key only when it answers exactly 1.
  if (active != nullptr && active->OnKeyDown(key, repeat, modifiers) == 1) return 1;

  int consumed = OnControlKeyDown(key, repeat, modifiers) ? 1 : 0;
  if (!consumed) {
    for (MControl* c : children) {
      // The active child was already asked, so it is skipped.
      if (!IsOwnChild(c) || c == active) continue;
      if (c->OnKeyDown(key, repeat, modifiers)) {
        consumed = 1;
        break;
      }
    }
  }
  // The parent is notified whether or not the key was consumed.
  if (notify_keys_)
    SendMessageW(FSN_KEYDOWN, static_cast<WPARAM>(key), static_cast<LPARAM>(modifiers));
  return consumed;
}

int MControl::OnKeyUp(int, int, int) { return 0; }

int MControl::OnTimer() {
  ControlDispatchScope scope;
  int result = OnControlTimer() ? 1 : 0;
  for (MControl* c : GetControls()) {
    // A child without the timer switch is skipped along with its whole subtree.
    if (!IsOwnChild(c) || !c->visible_ || !c->run_timer_) continue;
    if (c->OnTimer() == 1) result = 1;
  }
  return result;
}

void MControl::Draw(cairo_t* cr, const MRect& paint) {
  // A control outside the painted area is skipped with all its children, so children are drawn
  // only when their container meets the painted area.
  if (!visible_ || !rect_.Intersects(paint)) return;
  ControlDispatchScope scope;
  for (MControl* a : GetAreas()) {
    // Area children are tested against this control's rectangle, not the painted area. They are
    // drawn before the control, so they lie beneath it.
    if (IsOwnChild(a) && a->rect_.Intersects(rect_)) a->Draw(cr, paint);
  }
  DrawControl(cr, paint);
  DrawSubControls(cr, paint);
}

// ---- Notifications and redraw requests ------------------------------------------------------

LRESULT MControl::SendMessageW(unsigned code, WPARAM wParam, LPARAM lParam) {
  // RemoveControl clears parent_, so a notification from a removed control answers 0.
  if (parent_ == nullptr) return 0;
  return parent_->OnBaseMessage(id_, code, wParam, lParam);
}

void MControl::UpdateControl(int redraw, int force) { UpdateControl(GetRect(), redraw, force); }

void MControl::UpdateControl(const MRect& rect, int redraw, int force) {
  // A hidden control sends the request only when forced. The parent receives the control itself
  // along with the rectangle.
  if (!visible_ && !force) return;
  if (parent_ != nullptr) parent_->OnControlUpdate(rect, redraw, this);
}

void MControl::UpdateAControl(int still, int force) {
  // still 1 clears the animation flag and still 0 sets it.
  animating_ = still ? 0 : 1;
  UpdateControl(0, force);
}

void MControl::SetVisible(int visible) { SetVisible(visible, 1); }

void MControl::SetVisible(int visible, int notify) {
  // Only the truth value matters, so changing from 1 to 2 does nothing.
  if ((visible != 0) == (visible_ != 0)) return;
  SetControlVisible(visible);
  // force 1 lets the request through even when the control has just been hidden, so the area it
  // left is repainted.
  if (notify != 0) UpdateControl(rect_, 1, 1);
}

void MControl::SetEnabled(int enabled) {
  if ((enabled != 0) == (enabled_ != 0)) return;
  SetControlEnabled(enabled);
  if (visible_) UpdateControl(1);
}

void MControl::SetRect(const MRect& rect) {
  const MRect old = rect_;
  SetControlRect(rect);
  // The request covers both the old and the new rectangle, so the spot the control left is
  // repainted too.
  if (visible_) UpdateControl(old.Union(rect_), 1);
}

void MControl::SetRect(int x, int y, int width, int height) {
  SetRect(MRect::FromXYWH(x, y, width, height));
}

// ---- Tree -------------------------------------------------------------------------------

MRect MControl::GetRect() const {
  std::lock_guard guard(rect_lock_);
  return rect_;
}

void MControl::SetManager(ControlHost* manager) {
  // InitControl stores the manager again and passes it on to the children.
  manager_ = manager;
  InitControl(manager);
}

std::vector<MControl*> MControl::GetControls() const { return children_.Controls(); }

std::vector<MControl*> MControl::GetAreas() const { return children_.Areas(); }

MControl* MControl::AddControl(MControl* child, unsigned kind) {
  // A null control, this control, an unknown kind, or a control already held by a list is
  // rejected, and nothing is changed.
  if (child == nullptr || child == this) return nullptr;
  if (kind != kControlKindArea && kind != kControlKindControl) return nullptr;
  if (child->owner_ != nullptr) return nullptr;
  // When this control has no manager, the child keeps its own; a later SetManager on this control
  // passes one down.
  if (manager_ != nullptr) child->SetManager(manager_);
  child->owner_ = this;
  children_.Add(child, kind);
  return child;
}

MControl* MControl::GetControl(unsigned id) const { return children_.Find(id); }

void MControl::ForgetChild(MControl* child) {
  // Cleared even without a manager, so the active pointer never refers to a removed child.
  if (active_child_ == child) active_child_ = nullptr;
  if (manager_ == nullptr) return;
  // The child and everything below it leave the window.
  std::vector<MControl*> stack{child};
  while (!stack.empty()) {
    MControl* c = stack.back();
    stack.pop_back();
    // Each control in the subtree reports to its own manager. One without a manager is passed
    // over, but its children are still visited.
    if (c->manager_ != nullptr) c->manager_->OnControlDestroyed(c);
    for (MControl* a : c->GetAreas()) stack.push_back(a);
    for (MControl* k : c->GetControls()) stack.push_back(k);
  }
}

bool MControl::RemoveControl(MControl* child) {
  if (child == nullptr || child->owner_ != this) return false;
  // The focus is taken away before the child is unlinked.
  if (manager_ != nullptr && manager_->GetFocusControl() == child)
    manager_->SetFocusControl(nullptr);
  if (!children_.Remove(child)) return false;
  // Cleared so the later destructor does not try to unlink the child again.
  child->owner_ = nullptr;
  ForgetChild(child);
  // A notification still on its way up goes nowhere. Cleared only now: until the manager
  // has forgotten the subtree, the fast-timer thread may walk up through it.
  child->parent_ = nullptr;
  // Destruction may be deferred while routing runs, which lets a control remove itself from its
  // own handler.
  DestroyControl(child);
  return true;
}

void MControl::RemoveAllControl() {
  // Each child goes through the same order as in RemoveControl: unlink, tell the manager, cut the
  // parent link, then destroy or queue.
  for (MControl* c : TakeChildren()) {
    c->owner_ = nullptr;
    ForgetChild(c);
    c->parent_ = nullptr;
    DestroyControl(c);
  }
}

std::vector<MControl*> MControl::TakeChildren() {
  std::vector<MControl*> children = children_.TakeAll();
  // The active child was in one of the emptied lists.
  active_child_ = nullptr;
  return children;
}

// ---- State ------------------------------------------------------------------------------

int MControl::IsParentVisible() const {
  // The walk starts at the parent, so this control's own visibility is not checked. A hidden
  // control on the way answers 0, and reaching an MDialog or a non-control object answers 1.
  const MObject* p = parent_;
  while (p != nullptr) {
    if (p->IsClass(L"MDialog")) return 1;
    const auto* c = dynamic_cast<const MControl*>(p);
    if (c == nullptr) return 1;  // a window-level object (popup) tops the chain
    if (!c->visible_) return 0;
    p = c->parent_;
  }
  return 0;
}

int MControl::IsFocusControl() const {
  return manager_ != nullptr && manager_->GetFocusControl() == this ? 1 : 0;
}

void MControl::AddMTimer() {
  if (manager_ != nullptr) manager_->AddMTimer(this);
}

void MControl::SetTooltip(const std::wstring& text) { tooltip_ = text; }

void MControl::SetTooltip(const std::wstring& text, const MRect& rect) {
  if (manager_ == nullptr) return;
  manager_->SetTooltip(text, rect);
  manager_->SetTooltipCtrlID(id_);
}

void MControl::ClearTooltip() {
  if (manager_ == nullptr) return;
  if (manager_->GetTooltipCtrlID() == id_) manager_->ClearTooltip();
}

void MControl::SetCursorEx(const wchar_t* name) {
  if (name == nullptr) return;
  static const struct {
    const wchar_t* name;
    CursorKind kind;
  } kNames[] = {{kCursorArrow, CursorKind::kArrow},   {kCursorWait, CursorKind::kWait},
                {kCursorCross, CursorKind::kCross},   {kCursorSizeWE, CursorKind::kSizeWE},
                {kCursorSizeNS, CursorKind::kSizeNS}, {kCursorHand, CursorKind::kHand},
                {kCursorHelp, CursorKind::kHelp}};
  for (const auto& n : kNames) {
    // Pointer equality is tried first for callers passing the kCursor* constants, then the content
    // is compared.
    if (name == n.name || std::wcscmp(name, n.name) == 0) {
      SetCursor(n.kind);
      return;
    }
  }
}

// ---- Drawing cache ----------------------------------------------------------------------

namespace {

cairo_t* PrepareCache(cairo_surface_t*& surface, cairo_t*& cr, int& cw, int& ch, int width,
                      int height) {
  // A non-positive size leaves the old cache alone and answers null.
  if (width <= 0 || height <= 0) return nullptr;
  // First use or a new size replaces both the surface and the context. The same size keeps them
  // and clears every pixel to transparent.
  if (surface == nullptr || cw != width || ch != height) {
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(surface);
    cw = width;
    ch = height;
  } else {
    CairoSaved saved(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
  }
  // The transform and clip are reset on both paths, so nothing from earlier drawing carries into
  // the rebuild.
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  return cr;
}

}  // namespace

cairo_t* MControl::UpdateMemDC(cairo_t*, int width, int height) {
  cairo_t* cr = PrepareCache(cache_surface_, cache_cr_, cache_width_, cache_height_, width, height);
  if (cr == nullptr) return nullptr;
  // The cache is marked valid before BuildCache runs, so a SetUpdate(0) arriving during the build
  // leaves it invalid for the next draw.
  cache_valid_ = 1;
  ++cache_builds_;
  return cr;
}

cairo_t* MControl::UpdateAnimateDC(cairo_t*, int width, int height) {
  // This does not touch the valid flag or the build count.
  return PrepareCache(animate_surface_, animate_cr_, animate_width_, animate_height_, width,
                      height);
}

namespace {

// Copies a cache picture of the given size onto cr with its top-left corner at origin.
void PaintCacheAt(cairo_t* cr, cairo_surface_t* cache, int width, int height, MPoint origin) {
  if (cache == nullptr || cr == nullptr) return;
  CairoSaved saved(cr);
  // Clipped to the picture's size so only the cached rectangle is touched, with the source offset
  // to origin.
  cairo_rectangle(cr, origin.x, origin.y, width, height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, cache, origin.x, origin.y);
  cairo_paint(cr);
}

}  // namespace

void MControl::PaintCache(cairo_t* cr) const {
  PaintCacheAt(cr, cache_surface_, cache_width_, cache_height_, rect_.TopLeft());
}

void MControl::PaintAnimateCache(cairo_t* cr) const {
  PaintCacheAt(cr, animate_surface_, animate_width_, animate_height_, rect_.TopLeft());
}

void MControl::PaintCacheSlot(cairo_t* cr, int slot) const {
  if (cache_surface_ == nullptr || cr == nullptr) return;
  const int w = rect_.Width();
  const int h = rect_.Height();
  // The slot must fit in the strip. With w 40 and a 120-wide strip, slot 2 needs 120 and passes,
  // while slot 3 needs 160 and is refused.
  if (w <= 0 || h <= 0 || slot < 0 || (slot + 1) * w > cache_width_) return;
  CairoSaved saved(cr);
  cairo_rectangle(cr, rect_.left, rect_.top, w, h);
  cairo_clip(cr);
  // The strip is shifted left by whole slot widths, so slot 2 (x 80..120 in the strip) lands on
  // the control.
  cairo_set_source_surface(cr, cache_surface_, rect_.left - slot * w, rect_.top);
  cairo_paint(cr);
}

void MControl::CopyTargetBelow(cairo_t* cache, cairo_t* target, int x) const {
  if (cache == nullptr || target == nullptr) return;
  double dx = rect_.left;
  double dy = rect_.top;
  // The target's surface is in device space, so the control's corner goes through the target's
  // transform. With no transform, a control at (30, 20) and x 80 give the source offset (50, -20),
  // and target pixel (30, 20) lands at (80, 0) in the cache.
  cairo_user_to_device(target, &dx, &dy);
  cairo_surface_t* below = cairo_get_target(target);
  // Flushed so drawing still pending on the target is visible.
  cairo_surface_flush(below);
  CairoSaved saved(cache);
  // SOURCE replaces the cache pixels, alpha included, instead of blending.
  cairo_set_operator(cache, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cache, below, x - dx, -dy);
  cairo_rectangle(cache, x, 0, rect_.Width(), rect_.Height());
  cairo_fill(cache);
}

void MControl::EnsureCache(cairo_t* cr, int width, int height) {
  // A cache already valid at this size is reused without any drawing.
  if (cache_valid_ && cache_surface_ != nullptr && cache_width_ == width && cache_height_ == height)
    return;
  cairo_t* cache = UpdateMemDC(cr, width, height);
  if (cache == nullptr) return;
  {
    // BuildCache runs inside a saved state so its transforms and clip do not outlast it, and the
    // flush that follows makes the pixels ready to be used as a source.
    CairoSaved saved(cache);
    BuildCache(cache, cr);
  }
  cairo_surface_flush(cache_surface_);
}

void MControl::DrawThroughCache(cairo_t* cr, const MRect&) {
  const int w = rect_.Width();
  const int h = rect_.Height();
  // The paint area is ignored, and the whole cached picture is copied.
  if (w <= 0 || h <= 0) return;
  EnsureCache(cr, w, h);
  PaintCache(cr);
}

void MControl::DrawThroughSlotCache(cairo_t* cr, int slots, int slot) {
  const int w = rect_.Width();
  const int h = rect_.Height();
  if (w <= 0 || h <= 0 || slots <= 0) return;
  // The strip is slots control-widths wide. An out-of-range slot still builds the strip but paints
  // nothing.
  EnsureCache(cr, w * slots, h);
  PaintCacheSlot(cr, slot);
}
