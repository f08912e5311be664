/*
 * Recording doubles for the control tests, which act on real controls and then read the doubles'
 * public fields. RecordingParent appends every notification and update request that reaches it,
 * and can also call an optional hook on each message. RecordingHost stands in for the window host:
 * it keeps the focused control itself, and records invalidated rectangles, tooltip text and owner,
 * cursors, fast-timer registrations and destroyed controls. Probe writes a text line to an
 * optional shared log for each handler call, so one log shows the order of calls across several
 * probes. Its press and release codes go out through MControl's SendMessageW.
 */
#pragma once
// Recording doubles for the control tests: a window host, a parent object and a probe control.
#include <cairo.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "tessel/core/control_host.h"
#include "tessel/core/mcontrol.h"
#include "tessel/core/mobject.h"

namespace control_test {

// One OnBaseMessage call, with its arguments kept as they arrived.
struct Notification {
  unsigned id;
  unsigned code;
  WPARAM wparam;
  LPARAM lparam;
};

// One OnControlUpdate call, with the control pointer as given and never dereferenced.
struct UpdateRequest {
  MRect rect;
  int redraw;
  MControl* control;
};

// The object above the top-level controls: records what reaches it.
class RecordingParent : public MObject {
 public:
  // The note is stored before the hook runs, so a hook already finds its own message in notes. The
  // result is always 0.
  LRESULT OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override {
    notes.push_back({id, code, wParam, lParam});
    if (on_message) on_message(id, code);
    return 0;
  }
  // Each request is recorded and always answered with 1.
  int OnControlUpdate(const MRect& rect, int redraw, MControl* control) override {
    updates.push_back({rect, redraw, control});
    return 1;
  }
  std::vector<Notification> notes;
  std::vector<UpdateRequest> updates;
  // Optional. When it is empty, nothing beyond the note happens.
  std::function<void(unsigned id, unsigned code)> on_message;
};

class RecordingHost : public ControlHost {
 public:
  // The erase flag is dropped; only the rectangle is kept.
  void InvalidateRect(const MRect& rect, int erase) override { invalidated.push_back(rect); }
  MControl* GetFocusControl() const override { return focus; }
  // Setting the current focus again does nothing and is not counted. The old control gets 0 before
  // the new one gets 1. For example, A, then B, then B again leaves focus_changes at 2. Passing
  // nullptr clears the focus and still counts as a change.
  void SetFocusControl(MControl* control) override {
    if (control == focus) return;
    if (focus != nullptr) focus->SetControlFocus(0);
    focus = control;
    if (focus != nullptr) focus->SetControlFocus(1);
    ++focus_changes;
  }
  // The rectangle is ignored, and tooltip_owner is left as it was.
  void SetTooltip(const std::wstring& text, const MRect& rect) override { tooltip = text; }
  // Clearing also resets the owner to 0, so GetTooltipCtrlID reports no owner afterwards.
  void ClearTooltip() override {
    tooltip.clear();
    tooltip_owner = 0;
  }
  void SetTooltipCtrlID(unsigned id) override { tooltip_owner = id; }
  unsigned GetTooltipCtrlID() const override { return tooltip_owner; }
  void SetCursor(CursorKind kind) override { cursors.push_back(kind); }
  // Every registration is appended, duplicates included.
  void AddMTimer(MControl* control) override { fast_timer.push_back(control); }
  // A destroyed focused control loses the focus without a SetControlFocus(0) call, and this is not
  // counted in focus_changes.
  void OnControlDestroyed(MControl* control) override {
    destroyed.push_back(control);
    if (focus == control) focus = nullptr;
  }

  MControl* focus = nullptr;
  int focus_changes = 0;
  std::vector<MRect> invalidated;
  std::wstring tooltip;
  unsigned tooltip_owner = 0;
  std::vector<CursorKind> cursors;
  std::vector<MControl*> fast_timer;
  std::vector<MControl*> destroyed;
};

// A control that logs every handler call as text and behaves like a simple button:
// code 1 on a press, code 2 on a release.
class Probe : public MControl {
 public:
  // With a null log the probe still counts calls and keys but writes no lines.
  Probe(MObject* parent, unsigned id, const MRect& rect, std::vector<std::string>* log = nullptr)
      : MControl(parent, id, rect, 1, 1, 1), log_(log) {}

  // Painting goes through the cache, so builds counts only the times the cache is rebuilt.
  void DrawControl(cairo_t* cr, const MRect& paint) override { DrawThroughCache(cr, paint); }
  // Fills the whole cache with the opaque colour from red, green and blue. The second context is
  // not used.
  void BuildCache(cairo_t* cache, cairo_t*) override {
    ++builds;
    cairo_set_source_rgba(cache, red, green, blue, 1.0);
    cairo_paint(cache);
  }
  // Returns consume_move, which is 1 unless a test changes it.
  int OnControlMouseMove(unsigned, MPoint p) override {
    Log("move", p);
    return consume_move;
  }
  int OnControlLButtonDown(unsigned, MPoint p) override {
    Log("down", p);
    ++downs;
    SendMessageW(1, 0, 0);
    return 1;
  }
  int OnControlLButtonUp(unsigned, MPoint p) override {
    Log("up", p);
    SendMessageW(2, 0, 0);
    return 1;
  }
  int OnControlLButtonDblClk(unsigned, MPoint p) override {
    Log("dblclk", p);
    ++dblclks;
    return 1;
  }
  int OnControlRButtonDown(unsigned, MPoint p) override {
    Log("rdown", p);
    return 1;
  }
  // A nonzero direction is logged as scroll-down.
  int OnControlScroll(int, unsigned direction, MPoint p) override {
    Log(direction ? "scroll-down" : "scroll-up", p);
    return consume_scroll;
  }
  // The base class decides whether the key is a hot key, and "!" marks that in the log. The key is
  // recorded in keys even when there is no log.
  int OnControlKeyDown(int key, int repeat, int modifiers) override {
    const int hot = MControl::OnControlKeyDown(key, repeat, modifiers);
    if (log_) log_->push_back(Name() + ":key" + std::to_string(key) + (hot ? "!" : ""));
    keys.push_back(key);
    return hot;
  }
  int OnControlTimer() override {
    ++ticks;
    return 1;
  }

  // For example, id 3 gives "c3", the prefix of each of this probe's log lines.
  std::string Name() const { return "c" + std::to_string(GetControlID()); }

  int downs = 0;
  int dblclks = 0;
  std::atomic<int> ticks{0};  // counted on the timer thread, read on the test's
  int builds = 0;
  int consume_move = 1;
  int consume_scroll = 0;
  std::vector<int> keys;
  double red = 1.0, green = 0.0, blue = 0.0;

 private:
  // Writes lines such as "c3:down@10,20", with the point exactly as the handler got it.
  void Log(const char* what, MPoint p) {
    if (log_)
      log_->push_back(Name() + ":" + what + "@" + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  std::vector<std::string>* log_;
};

}  // namespace control_test
