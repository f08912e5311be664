#pragma once
// The label used throughout the program: a title on one line or wrapped, with an optional
// highlighted substring (the mark), a drop shadow, a background colour and a picture at the
// left. It is created disabled, so the pointer passes through it to what lies below. A child
// vertical scroll bar (id 1) sits in a strip at the right edge: while wrapped text is taller
// than the label the bar shows and works (drag, page jumps, the wheel over the label), and
// the text scrolls with it.
//
// Every setter may be called from any thread: the state is guarded by the control's own
// lock and a change only asks for a redraw; the picture is built on the UI thread.
#include <mutex>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"
#include "tessel/core/mscroll.h"

class TESSEL_API MText : public MControlFont {
 public:
  MText(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
        int visible = 1);
  ~MText() override;

  // ---- Mark: the first occurrence of the mark text at or after the start position is drawn
  // in the mark colour. Each form changes nothing when the values are already set.
  void SetMarkText(const std::wstring& mark);
  void SetMarkText(const std::wstring& mark, ARGB colour);
  void SetMarkText(const std::wstring& mark, ARGB colour, int start);
  void SetMarkText(const std::wstring& title, const std::wstring& mark, ARGB colour, int start);
  // Title and mark together, keeping the mark colour.
  void SetTitleMarkText(const std::wstring& title, const std::wstring& mark, int start);
  std::wstring GetMarkText() const;
  ARGB GetMarkColor() const;
  int GetMarkStart() const;

  // ---- Looks ---------------------------------------------------------------------------------
  // Background fill (ARGB) behind the text; off, what lies below shows through.
  void EnableTextBack(int on, ARGB colour = 0xFF008000);
  // Wrapped text; with vertical centring the wrapped lines are centred, else start at the top.
  void EnableMultiLine(int on);
  void EnableShadow(int on);
  void EnableVCenter(int on);
  void SetShadowColor(ARGB colour);
  int IsMultiLine() const;
  int IsShadow() const;
  int IsTextBack() const;
  // The height of the laid-out text (wrapped text at the width it is drawn with; a single
  // line is the label's own height).
  int GetVirtualHeight();
  // How far the text is scrolled up, in pixels.
  int GetScrollOffset() const;
  CScrollVertical* GetScrollBar() const { return scroll_bar_; }

  // ---- Overrides -------------------------------------------------------------------------------
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void SetControlRect(const MRect& rect) override;
  // Only while enabled does the control take the pointer, except on a working scroll bar.
  int OnCheckMouseResponse(unsigned flags, MPoint point) override;
  // The wheel scrolls text taller than the label, ten bar steps a notch.
  int OnScroll(int type, unsigned direction, MPoint point) override;
  // Nothing goes up: a moved scroll bar (code 8 from id 1) repaints the text.
  LRESULT OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  // A child's redraw request repaints the whole label.
  int OnControlUpdate(const MRect& rect, int redraw, MControl* control) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  // What one picture is built from, copied under the lock.
  struct Look {
    std::wstring title;
    std::wstring mark;
    ARGB mark_colour = 0xFFED801B;
    int mark_start = 0;
    int multi_line = 0;
    int v_center = 0;
    int shadow = 0;
    ARGB shadow_colour = 0xFF505050;
    int text_back = 0;
    ARGB back_colour = 0xFF008000;
    int scroll_bar = 0;
    int scroll_width = 8;
  };

  Look Snapshot() const;
  // Rebuild and redraw after a change.
  void Changed();
  // Changes the look under the lock, then rebuilds and redraws.
  template <typename Change>
  void Update(Change change) {
    {
      std::lock_guard guard(look_lock_);
      change(look_);
    }
    Changed();
  }
  template <typename Field>
  Field Read(Field Look::*field) const {
    std::lock_guard guard(look_lock_);
    return look_.*field;
  }
  void LayoutScrollBar();
  // The width the text is laid out in, beside the bar or not.
  int TextWidth(const Look& look, bool beside_bar) const;
  // The text's height when wrapped at width (0 for a single line).
  int MeasureText(const Look& look, int width);
  // Shows and sizes the bar for the content height (UI thread); answers the content height.
  int SyncScrollBar(const Look& look);
  bool BarWorks() const { return scroll_bar_ != nullptr && scroll_bar_->IsVisible(); }
  // Draws the text (with its shadow first) in the layout rectangle.
  void DrawTitle(cairo_t* cr, const Look& look, const MRect& area, size_t mark_at);

  mutable std::mutex look_lock_;  // guards look_ (the title has the base's own lock)
  Look look_;
  CScrollVertical* scroll_bar_ = nullptr;
};
