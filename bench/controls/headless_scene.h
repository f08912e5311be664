#pragma once
// The window the control benchmarks run in: a fresh window system on the headless back end
// with the build tree's skins, and one 800 x 600 dialog of the case's class.
#include <memory>

#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"

template <class Dialog>
struct HeadlessScene {
  HeadlessScene() {
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    WindowSystem::Get().Reset();
    auto b = std::make_unique<HeadlessBackend>();
    backend = b.get();
    WindowSystem::Get().SetBackend(std::move(b));
    dlg = std::make_unique<Dialog>();
    hwnd = dlg->Create(nullptr, L"Bench", WS_POPUP, 0, MRect(0, 0, 800, 600));
    dlg->ShowWindow(SW_SHOW);
    Settle();
  }
  // Dispatches and paints what is due; the manual clock steps past the frame cap.
  void Settle() {
    backend->AdvanceClock(20);
    WindowSystem::Get().PumpPending();
  }
  HeadlessBackend* backend = nullptr;
  std::unique_ptr<Dialog> dlg;
  HWND hwnd = nullptr;
};
