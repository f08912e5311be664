// MEdit on a real X server with the SDL back end, driven with xdotool and no input method:
// Latin, Cyrillic and CJK typing, selection by Shift+arrows, by drag and by double click,
// copy and paste through the X clipboard (read and written with xclip), and Tab out of the
// field committing it with one 29. Missing tools fail the test.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "../sdl_test_support.h"
#include "../window_test_support.h"
#include "base/text_utf.h"
#include "tessel/controls/medit.h"
#include "tessel/core/backend/sdl_backend.h"

using namespace window_test;

namespace {

constexpr unsigned kEditId = 40;
const MRect kWindow(200, 150, 600, 350);

bool HasTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class EditSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != 0) << "no DISPLAY: run under Xvfb";
    ASSERT_TRUE(HasTool("xdotool")) << "xdotool missing (scripts/install-deps)";
    ASSERT_TRUE(HasTool("xclip")) << "xclip missing (scripts/install-deps)";
    WindowSystem::Get().Reset();
    auto b = std::make_unique<SdlBackend>();
    ASSERT_TRUE(b->IsReady()) << "SDL video unavailable: " << SDL_GetError();
    sdl = b.get();
    WindowSystem::Get().SetBackend(std::move(b));
  }
  void TearDown() override { WindowSystem::Get().Reset(); }

  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    return sdl_test::PumpUntil(done, ms);
  }
  // Runs a shell command while the UI thread keeps dispatching (the clipboard owner must
  // answer xclip), then dispatches until the expected effect arrives. Answers its output.
  std::string Run(const std::string& command, const std::function<bool()>& arrived) {
    std::atomic<bool> finished{false};
    std::string output;
    std::thread t([&] {
      FILE* p = popen(command.c_str(), "r");
      EXPECT_NE(p, nullptr) << command;
      if (p != nullptr) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        EXPECT_EQ(pclose(p), 0) << command;
      }
      finished = true;
    });
    PumpUntil([&] { return finished.load(); }, 15000);
    t.join();
    EXPECT_TRUE(PumpUntil(arrived)) << command;
    return output;
  }
  void Xdo(const std::string& args, const std::function<bool()>& arrived) {
    Run("xdotool " + args + " 2>&1", arrived);
  }
  // Types `text` one character at a time, each once it is in. xdotool types a character that
  // the keymap lacks (Cyrillic, CJK) through a keycode it maps for the moment and restores right
  // after: a program slowed down (a sanitizer build on a busy machine) may read the key after
  // the restore and lose it, so a character that does not arrive is typed again.
  void TypeEach(const std::wstring& text) {
    std::wstring expected = edit->GetEditText();
    for (const wchar_t c : text) {
      expected += c;
      for (int attempt = 0; attempt < 3; ++attempt) {
        Run("xdotool type --delay 40 '" + Utf8FromWide(std::wstring(1, c)) + "' 2>&1",
            [] { return true; });
        if (PumpUntil([&] { return edit->GetEditText() == expected; }, 2000)) break;
      }
    }
  }
  size_t Count(unsigned code) const {
    size_t n = 0;
    for (const Note& note : dlg.notes) n += note.id == kEditId && note.code == code;
    return n;
  }
  // The screen point in the middle of the line at character index i of the edit's text.
  std::string At(size_t i) const {
    EditField* f = edit->GetEditWindow();
    const MRect caret = f->GetCaretRect();
    const MRect r = MRender::TextIndexToRect(f->GetText(), f->GetFont(), i);
    const MRect now = MRender::TextIndexToRect(f->GetText(), f->GetFont(), f->Engine().Caret());
    const int x = caret.left - now.left + r.left;  // the text's origin plus the index's x
    const int y = caret.top + caret.Height() / 2;
    return std::to_string(kWindow.left + x) + " " + std::to_string(kWindow.top + y);
  }
  std::wstring Selected() const { return edit->GetEditWindow()->Engine().SelectedText(); }

  SdlBackend* sdl = nullptr;
  RecordingDialog dlg;
  MEdit* edit = nullptr;
};

TEST_F(EditSdlTest, TypeSelectCopyPasteAndTabOutWithXdotool) {
  SetTesselProgramFolder(WideFromUtf8(VANTOR_PROGRAM_DIR));
  dlg.on_init = [&](RecordingDialog& d) {
    edit = new MEdit(&d, kEditId, MRect(20, 20, 380, 56), L"Name");
    d.paint_manager.AddControl(edit);
    d.AddProbe(41, MRect(20, 100, 120, 140))->SetTabStop(1);
  };
  HWND h = dlg.Create(nullptr, L"EditSdl", WS_POPUP, 0, kWindow);
  ASSERT_NE(h, nullptr);
  dlg.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > 0; }));

  // A click opens the field; typing goes in through SDL's text input.
  Xdo("mousemove 400 186 click 1", [&] { return edit->IsEditFocused(); });
  const std::wstring typed = L"Hello Привет 你好";
  TypeEach(typed);
  EXPECT_EQ(edit->GetEditText(), typed);

  // Shift+arrows select; Ctrl+C puts the selection on the X clipboard.
  Xdo("key Home shift+Right shift+Right shift+Right shift+Right shift+Right",
      [&] { return Selected() == L"Hello"; });
  EXPECT_EQ(Selected(), L"Hello");
  Xdo("key ctrl+c", [] { return true; });
  EXPECT_EQ(Run("xclip -o -selection clipboard", [] { return true; }), "Hello");

  // A drag over the second word selects it.
  Xdo("mousemove " + At(6) + " mousedown 1 mousemove " + At(9) + " mousemove " + At(12) +
          " mouseup 1",
      [&] { return Selected() == L"Привет"; });
  EXPECT_EQ(Selected(), L"Привет");

  // A double click selects the CJK word; a paste from the X clipboard replaces it.
  Xdo("mousemove " + At(14) + " click --repeat 2 --delay 60 1",
      [&] { return Selected() == L"你好"; });
  EXPECT_EQ(Selected(), L"你好");
  Run("printf '粘贴' | xclip -selection clipboard -i -loops 1 >/dev/null 2>&1",
      [] { return true; });
  Xdo("key ctrl+v", [&] { return edit->GetEditText() == L"Hello Привет 粘贴"; });
  EXPECT_EQ(edit->GetEditText(), L"Hello Привет 粘贴");

  // Tab moves on and commits the field with one 29.
  const std::string shot = std::string(VANTOR_PROGRAM_DIR) + "/../tests/edit_sdl_typed.bmp";
  EXPECT_TRUE(sdl->SaveWindowSurface(h, shot.c_str()));
  Xdo("key Tab", [&] { return !edit->IsEditFocused(); });
  EXPECT_FALSE(edit->IsEditFocused());
  EXPECT_EQ(Count(FSN_EDITOPEN), 1u);
  EXPECT_EQ(Count(FSN_EDITCLOSE), 1u);
  ASSERT_NE(dlg.paint_manager.GetFocusControl(), nullptr);
  EXPECT_EQ(dlg.paint_manager.GetFocusControl()->GetControlID(), 41u);
  EXPECT_EQ(edit->GetTitle(), L"Hello Привет 粘贴");
  SetTesselProgramFolder(L"");
}

}  // namespace
