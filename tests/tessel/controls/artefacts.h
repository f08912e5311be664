#pragma once
// Where the control tests leave pictures for a reviewer: build/tests/artefacts/, as PNG.
#include <cairo.h>

#include <filesystem>
#include <string>

namespace control_artefacts {

inline std::string ArtefactPath(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::path(VANTOR_PROGRAM_DIR) / ".." / "tests" / "artefacts";
  std::filesystem::create_directories(dir);
  return (dir / name).lexically_normal().string();
}

// Writes the surface as a PNG artefact; false when it could not be written.
inline bool SavePng(cairo_surface_t* surface, const std::string& name) {
  return surface != nullptr &&
         cairo_surface_write_to_png(surface, ArtefactPath(name).c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace control_artefacts
