#pragma once
// Saves a Cairo context's state (source, operator, clip, transformation...) for the life of a
// scope and restores it on every way out.
#include <cairo.h>

class CairoSaved {
 public:
  explicit CairoSaved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~CairoSaved() { cairo_restore(cr_); }
  CairoSaved(const CairoSaved&) = delete;
  CairoSaved& operator=(const CairoSaved&) = delete;

 private:
  cairo_t* cr_;
};
