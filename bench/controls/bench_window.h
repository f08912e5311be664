#pragma once
// The window of a control benchmark: one dialog of the case's class in an 800 x 600 window on
// the headless back end, with the build tree's skins. The back end is installed once for the
// whole program, so the scenes of several control families live side by side.
#include <memory>
#include <utility>

#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"

inline HeadlessBackend* BenchBackend() {
  static HeadlessBackend* backend = [] {
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    WindowSystem::Get().Reset();
    auto b = std::make_unique<HeadlessBackend>();
    HeadlessBackend* raw = b.get();
    WindowSystem::Get().SetBackend(std::move(b));
    return raw;
  }();
  return backend;
}

template <class Dialog>
struct BenchWindow {
  BenchWindow() : backend(BenchBackend()), dlg(std::make_unique<Dialog>()) {
    hwnd = dlg->Create(nullptr, L"Bench", WS_POPUP, 0, MRect(0, 0, 800, 600));
    dlg->ShowWindow(SW_SHOW);
    Settle();
  }
  // Dispatches and paints what is due; the manual clock steps past the frame cap.
  void Settle() {
    backend->AdvanceClock(20);
    WindowSystem::Get().PumpPending();
  }
  HeadlessBackend* backend;
  std::unique_ptr<Dialog> dlg;
  HWND hwnd = nullptr;
};
