// Writes the control gallery as a PNG picture, painted on the headless back end.
#include <cstdio>
#include <memory>
#include <string>

#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tools/gallery/gallery.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : GALLERY_DEFAULT_PATH;
  WindowSystem::Get().SetBackend(std::make_unique<HeadlessBackend>());
  std::string error;
  const bool ok = WriteGalleryPng(path, &error);
  WindowSystem::Get().Reset();
  if (!ok) {
    std::fprintf(stderr, "gallery: %s\n", error.c_str());
    return 1;
  }
  std::printf("gallery: %s\n", path.c_str());
  return 0;
}
