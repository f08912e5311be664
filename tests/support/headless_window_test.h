#pragma once
// A test fixture for anything that opens toolkit windows without a display: each test gets a
// fresh window system on the headless back end, whose clock moves only when the test says.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"

namespace test_support {

class HeadlessWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSystem::Get().Reset();
    auto b = std::make_unique<HeadlessBackend>();
    backend = b.get();
    WindowSystem::Get().SetBackend(std::move(b));
  }
  void TearDown() override { WindowSystem::Get().Reset(); }

  // Dispatches everything due now.
  int Pump() { return WindowSystem::Get().PumpPending(); }
  // Moves the manual clock in steps, dispatching what falls due after each step.
  void Advance(int ms, int step = 10) {
    for (int t = 0; t < ms; t += step) {
      backend->AdvanceClock(std::min(step, ms - t));
      Pump();
    }
  }

  HeadlessBackend* backend = nullptr;
};

// The same, with the skins and layouts of the build's program folder.
class ProgramFolderWindowTest : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
  }
  void TearDown() override {
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }
};

}  // namespace test_support
