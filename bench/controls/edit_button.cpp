// A typed character in an open MEdit holding 100 characters, and a hover change on a skinned
// push button, each timed from the input event until the frame it caused has been painted
// (headless) or put on the X server (SDL back end, when DISPLAY is set; `make bench` starts
// Xvfb). The counter median_us is the median of the single steps. Between timed steps the frame cap
// is waited out untimed, and the typed character is taken back with Backspace, so every step starts
// from the same 100 characters.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tessel/controls/mbutton.h"
#include "tessel/controls/medit.h"
#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/sdl_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"
#include "tessel/core/mdialog.h"

namespace {

using Clock = std::chrono::steady_clock;

const MRect kButton(20, 80, 120, 112);
const MPoint kInsideButton(70, 96);
const MPoint kOutsideButton(300, 200);

class EditButtonDialog : public MDialog {
 public:
  void InitUI(const MRect&) override {
    edit = new MEdit(this, 10, MRect(20, 20, 420, 56), L"Name");
    paint_manager.AddControl(edit);
    edit->SetLimitText(0);
    std::wstring text;
    for (int i = 0; i < 100; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
    edit->SetEditText(text);
    button = new MButton(this, 20, kButton, L"Apply");
    paint_manager.AddControl(button);
    button->SetImage(L"btn_apply.png", 4);
  }
  MEdit* edit = nullptr;
  MButton* button = nullptr;
};

// One dialog on one back end, with input delivered the way that back end receives it.
class Scene {
 public:
  virtual ~Scene() {
    if (dlg_) dlg_->DestroyWindow();
    dlg_.reset();
    WindowSystem::Get().Reset();
  }
  bool Ready() const { return hwnd_ != nullptr; }
  EditButtonDialog& Dialog() { return *dlg_; }

  virtual void TypeChar(char ch) = 0;
  // Presses and releases a key: VK_BACK or VK_END.
  virtual void PressKey(int vk) = 0;
  virtual void MoveTo(MPoint p) = 0;
  // Untimed: lets the frame cap pass, so that the next input is painted as soon as it can be.
  virtual void WaitForNextFrame() = 0;
  // Dispatches until a frame after `before` has been shown; false when none comes.
  virtual bool PumpUntilShown(unsigned before) = 0;

 protected:
  void Open(std::unique_ptr<Backend> backend) {
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    WindowSystem::Get().Reset();
    WindowSystem::Get().SetBackend(std::move(backend));
    dlg_ = std::make_unique<EditButtonDialog>();
    hwnd_ = dlg_->Create(nullptr, L"Bench", WS_POPUP, 0, MRect(100, 100, 540, 340));
    if (hwnd_ == nullptr) return;
    dlg_->ShowWindow(SW_SHOW);
    if (!PumpUntilShown(0)) hwnd_ = nullptr;
  }

  std::unique_ptr<EditButtonDialog> dlg_;
  HWND hwnd_ = nullptr;
};

class HeadlessScene : public Scene {
 public:
  HeadlessScene() {
    auto b = std::make_unique<HeadlessBackend>();
    backend_ = b.get();
    Open(std::move(b));
  }
  void TypeChar(char ch) override { backend_->Char(hwnd_, static_cast<wchar_t>(ch)); }
  void PressKey(int vk) override {
    backend_->KeyDown(hwnd_, vk);
    backend_->KeyUp(hwnd_, vk);
  }
  void MoveTo(MPoint p) override { backend_->MouseMove(hwnd_, p.x, p.y); }
  void WaitForNextFrame() override {
    backend_->AdvanceClock(backend_->FrameIntervalMs() + 1);
    WindowSystem::Get().PumpPending();
  }
  bool PumpUntilShown(unsigned before) override {
    WindowSystem::Get().PumpPending();
    return dlg_->paint_manager.GetPaintCount() > before;
  }

 private:
  HeadlessBackend* backend_ = nullptr;
};

class SdlScene : public Scene {
 public:
  SdlScene() {
    auto b = std::make_unique<SdlBackend>();
    if (!b->IsReady()) return;
    backend_ = b.get();
    Open(std::move(b));
    if (hwnd_ == nullptr) return;
    window_id_ = SDL_GetWindowID(backend_->GetSdlWindow(hwnd_));
    // Let the first exposures settle.
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until) WindowSystem::Get().PumpPending();
  }
  void TypeChar(char ch) override {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_id_;
    e.text.text[0] = ch;
    SDL_PushEvent(&e);
  }
  void PressKey(int vk) override {
    const bool end = vk == VK_END;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.windowID = window_id_;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = end ? SDL_SCANCODE_END : SDL_SCANCODE_BACKSPACE;
      e.key.keysym.sym = end ? SDLK_END : SDLK_BACKSPACE;
      SDL_PushEvent(&e);
    }
  }
  void MoveTo(MPoint p) override {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_id_;
    e.motion.x = p.x;
    e.motion.y = p.y;
    SDL_PushEvent(&e);
  }
  void WaitForNextFrame() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(backend_->FrameIntervalMs() + 1));
    WindowSystem::Get().PumpPending();
  }
  bool PumpUntilShown(unsigned before) override {
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (dlg_->paint_manager.GetPaintCount() <= before) {
      if (Clock::now() >= until) return false;
      if (WindowSystem::Get().PumpPending() == 0) std::this_thread::yield();
    }
    return true;
  }

 private:
  SdlBackend* backend_ = nullptr;
  Uint32 window_id_ = 0;
};

enum class Kind { kHeadless, kSdl };

// The scene of the running case, kept across the library's repeated calls of one case.
Scene* GetScene(Kind kind) {
  static std::unique_ptr<Scene> scene;
  static Kind made = Kind::kHeadless;
  if (!scene || made != kind) {
    scene.reset();
    made = kind;
    if (kind == Kind::kSdl) {
      const char* display = std::getenv("DISPLAY");
      if (display == nullptr || *display == 0) return nullptr;
      scene = std::make_unique<SdlScene>();
    } else {
      scene = std::make_unique<HeadlessScene>();
    }
  }
  return scene->Ready() ? scene.get() : nullptr;
}

// Times `step` (an input) until its frame is shown; `undo` runs untimed after each step.
template <typename Step, typename Undo>
void TimeSteps(benchmark::State& state, Kind kind, Step step, Undo undo) {
  Scene* scene = GetScene(kind);
  if (scene == nullptr) {
    state.SkipWithError(kind == Kind::kSdl ? "no X display: run under scripts/with-test-services"
                                           : "the headless window could not be opened");
    return;
  }
  auto& frames = scene->Dialog().paint_manager;
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    scene->WaitForNextFrame();
    const unsigned before = frames.GetPaintCount();
    const auto start = Clock::now();
    step(*scene, i);
    const bool shown = scene->PumpUntilShown(before);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    if (!shown) {
      state.SkipWithError("the input painted no frame");
      break;
    }
    undo(*scene, i++);
  }
  if (!times.empty()) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
  }
}

void TypedKey(benchmark::State& state, Kind kind) {
  Scene* scene = GetScene(kind);
  if (scene != nullptr && !scene->Dialog().edit->IsEditFocused()) {
    // Opening selects everything: the caret goes to the end before typing.
    scene->Dialog().edit->ShowEdit();
    scene->WaitForNextFrame();
    const unsigned before = scene->Dialog().paint_manager.GetPaintCount();
    scene->PressKey(VK_END);
    scene->PumpUntilShown(before);
  }
  TimeSteps(
      state, kind, [](Scene& s, int i) { s.TypeChar(static_cast<char>('A' + i % 26)); },
      [](Scene& s, int) {
        const unsigned before = s.Dialog().paint_manager.GetPaintCount();
        s.WaitForNextFrame();
        s.PressKey(VK_BACK);
        s.PumpUntilShown(before);
      });
  if (scene != nullptr && scene->Dialog().edit->GetEditText().size() != 100)
    state.SkipWithError("the field did not keep its 100 characters");
}

void HoverChange(benchmark::State& state, Kind kind) {
  TimeSteps(
      state, kind,
      [](Scene& s, int) {
        const bool over = s.Dialog().button->GetState() == BUTTON_HOVER;
        s.MoveTo(over ? kOutsideButton : kInsideButton);
      },
      [](Scene&, int) {});
  Scene* scene = GetScene(kind);
  if (scene != nullptr && scene->Dialog().button->GetState() == BUTTON_PRESSED)
    state.SkipWithError("the button was pressed");
}

void BM_EditTypedKeyHeadless(benchmark::State& state) { TypedKey(state, Kind::kHeadless); }
void BM_ButtonHoverChangeHeadless(benchmark::State& state) { HoverChange(state, Kind::kHeadless); }
void BM_EditTypedKeySdl(benchmark::State& state) { TypedKey(state, Kind::kSdl); }
void BM_ButtonHoverChangeSdl(benchmark::State& state) { HoverChange(state, Kind::kSdl); }

BENCHMARK(BM_EditTypedKeyHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonHoverChangeHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond);
// On the X server every step waits out the frame cap untimed: a fixed count keeps the run short.
BENCHMARK(BM_EditTypedKeySdl)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonHoverChangeSdl)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
