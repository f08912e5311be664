#pragma once
// The scroll bar base and its two forms. The bar is its own track: the thumb's length is
// the page's share of the range, its place the position's share, and dragging it or
// pressing beside it moves the position and reports code 8. A bar whose page covers the
// whole range (or that has no room for a thumb) is inactive: it ignores the mouse and draws
// nothing over its background.
#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API MScroll : public MControlFont {
 public:
  MScroll(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~MScroll() override;

  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void SetControlRect(const MRect& rect) override;
  // Only an active bar answers the pointer: the thumb follows a drag from where it was
  // pressed, a press beside it jumps a page.
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;

  // Range (default 1000); with the automatic page the page returns to 0.
  void SetScrollMaxRange(int range);
  // Page (non-zero clears the automatic flag) and line step (non-zero replaces it).
  void SetScrollSize(int page, int step);
  void SetScrollInfo(int range, int position, int page, int step);
  void SetScrollCurrentPos(int position);
  // The position as a pixel offset of content `range` pixels long.
  void SetScrollCurrentPosEx(int position);
  // The position becomes the range (thumb at the end); nothing else is updated.
  void SetScrollFinalPos();
  // position + n x step clamped to 0..range; answers whether the position changed.
  bool ScrollRow(int n);
  int GetScrollMaxRange() const { return range_; }
  int GetScrollCurrentPos() const { return position_; }
  int GetScrollPage() const { return page_; }
  int GetScrollStep() const { return step_; }
  int IsChangeing() const { return changing_; }
  int IsActive() const { return active_; }
  // 0 normal, 1 pointer over the thumb, 2 dragged.
  int GetThumbState() const { return thumb_state_; }
  MRect GetThumbRect() const { return thumb_; }
  // Moves the thumb by delta pixels, kept inside the bar; reports code 8 with the new
  // position when it moved. Answers the pixels moved. The base does nothing.
  virtual int MoveRange(int delta);
  // Places the thumb for the range, position and page; answers the position. The base
  // does nothing.
  virtual int SetRange();
  virtual int SetRangeEx();

 protected:
  // The forms: vertical runs along y, horizontal along x.
  MScroll(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled, bool vertical);

  // ---- Shared by both forms --------------------------------------------------------------
  // SetRange (content_pixels false) or SetRangeEx (true).
  int PlaceThumb(bool content_pixels);
  int MoveThumb(int delta);
  // The skin: the manager's resource id when it has one (4 pictures), else the file.
  void LoadSkin(int resource_id, const wchar_t* file);

  int Along(MPoint p) const { return vertical_ ? p.y : p.x; }
  int TrackStart() const { return vertical_ ? rect_.top : rect_.left; }
  int TrackLength() const { return vertical_ ? rect_.Height() : rect_.Width(); }
  int ThumbStart() const { return vertical_ ? thumb_.top : thumb_.left; }
  int ThumbLength() const { return vertical_ ? thumb_.Height() : thumb_.Width(); }
  void SetThumb(int start, int length);
  // The position the thumb's place stands for.
  int PositionFromThumb() const;

  MRect thumb_;
  int thumb_state_ = 0;
  int pointer_inside_ = 0;
  int active_ = 0;
  int range_ = 1000;
  int position_ = 0;
  int page_ = 0;
  int step_ = 10;
  int auto_page_ = 1;
  int changing_ = 0;
  // Where the pointer held the thumb while dragging (-1 when not dragging).
  int anchor_ = -1;

 private:
  bool vertical_ = true;
  // The thumb was last placed from a pixel offset of the content (SetRangeEx).
  bool content_pixels_ = false;
};

class TESSEL_API CScrollVertical : public MScroll {
 public:
  CScrollVertical(MObject* parent, unsigned id, const MRect& rect, int visible = 1,
                  int enabled = 1);

  int MoveRange(int delta) override;
  int SetRange() override;
  int SetRangeEx() override;
  void InitControl(ControlHost* manager) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
};

class TESSEL_API CScrollHorizontal : public MScroll {
 public:
  CScrollHorizontal(MObject* parent, unsigned id, const MRect& rect, int visible = 1,
                    int enabled = 1);

  int MoveRange(int delta) override;
  int SetRange() override;
  void InitControl(ControlHost* manager) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
};
