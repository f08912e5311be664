// Writes every sheet of the control gallery as a PNG picture, <folder>/<sheet>.png, painted
// on the headless back end with the skins and layouts of the build's program folder.
#include <cstdio>
#include <memory>
#include <string>

#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"
#include "tools/gallery/gallery.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : GALLERY_DEFAULT_FOLDER;
  SetTesselProgramFolder(L"" GALLERY_PROGRAM_FOLDER);
  WindowSystem::Get().SetBackend(std::make_unique<HeadlessBackend>());
  int status = 0;
  for (const std::string& sheet : GallerySheets()) {
    const std::string path = folder + "/" + sheet + ".png";
    std::string error;
    if (WriteGalleryPng(sheet, path, &error)) {
      std::printf("gallery: %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "gallery: %s\n", error.c_str());
      status = 1;
    }
  }
  WindowSystem::Get().Reset();
  return status;
}
