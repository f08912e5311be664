#pragma once
// Pictures the keyboard control keeps between cache rebuilds, so that a lighting preview
// frame costs little more than its key frames:
//  - KeyFrameMasks: the rounded frame of a key, rasterized once per key size as an alpha
//    mask and then filled with each key's colour (the same pixels a stroke would give);
//  - KeyboardBackdrop: what is painted under the control with the keyboard picture over
//    it, composed again only when the pixels below or the picture's placement change.
#include <cairo.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tessel/core/colour.h"
#include "tessel/core/geometry.h"
#include "tessel/core/image.h"

class KeyFrameMasks {
 public:
  KeyFrameMasks() = default;
  ~KeyFrameMasks();
  KeyFrameMasks(const KeyFrameMasks&) = delete;
  KeyFrameMasks& operator=(const KeyFrameMasks&) = delete;

  // The frame of ratio 12 and pen 2 around the rectangle, in the colour (its alpha included).
  void Draw(cairo_t* cr, const MRect& rect, ARGB colour);

 private:
  std::map<std::pair<int, int>, cairo_surface_t*> masks_;
};

class KeyboardBackdrop {
 public:
  KeyboardBackdrop() = default;
  ~KeyboardBackdrop();
  KeyboardBackdrop(const KeyboardBackdrop&) = delete;
  KeyboardBackdrop& operator=(const KeyboardBackdrop&) = delete;

  // Replaces the cache's pixels (size w x h) with what `target` shows at device point `at`,
  // with the picture drawn at `place` (cache coordinates) over it; a null picture adds nothing.
  void Paint(cairo_t* cache, cairo_t* target, MPoint at, int w, int h, const MImage* picture,
             const MRect& place);
  // Forgets the picture (it is being replaced): the next Paint composes afresh.
  void Forget() {
    picture_ = nullptr;
    fresh_ = false;
  }
  // How many times it was composed afresh.
  unsigned GetComposeCount() const { return composed_; }

 private:
  bool BelowUnchanged(cairo_surface_t* below, MPoint at) const;

  cairo_surface_t* below_ = nullptr;     // the copy of what was painted under the control
  cairo_surface_t* backdrop_ = nullptr;  // below_ with the picture over it
  const MImage* picture_ = nullptr;
  MRect place_;
  bool fresh_ = false;  // the kept pictures may be reused
  unsigned composed_ = 0;
};
