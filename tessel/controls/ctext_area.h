#pragma once
// A translucent panel with centred text: the fill of an area (a transparency ramp over what
// lies below, or an opaque fill with a frame) and the title drawn over it. The setters may be
// called from any thread; they change the state under the control's lock and ask for a redraw.
#include <mutex>
#include <string>

#include "tessel/core/carea.h"
#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API CTextArea : public MControlFont {
 public:
  CTextArea(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
            int visible = 1, int enabled = 1);
  ~CTextArea() override;

  // Start and end transparency in percent (0 = opaque) and the fill colour (COLORREF).
  void SetTransparent(int start_alpha, int end_alpha, COLORREF fill_colour);
  // Frame on or off and its colour (ARGB); drawn only when both transparencies are 0.
  void SetFrame(int frame, ARGB frame_colour, int reserved = 0);
  // 1 vertical (top to bottom), 0 horizontal (left to right).
  void SetOrientation(int orientation);
  AreaFill GetFill() const;

  void DrawControl(cairo_t* cr, const MRect& paint) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  // Changes the fill under the lock, then rebuilds and redraws.
  template <typename Change>
  void Update(Change change) {
    {
      std::lock_guard guard(fill_lock_);
      change(fill_);
    }
    Changed();
  }
  void Changed();

  mutable std::mutex fill_lock_;  // guards fill_
  AreaFill fill_;
};
