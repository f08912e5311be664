#include "app/file_choice.h"

#include <atomic>
#include <memory>
#include <thread>

#include "app/dialogs/dialog_support.h"
#include "app/dialogs/file_dlg.h"
#include "base/text_utf.h"
#include "platform/file_chooser_portal.h"
#include "platform/folders.h"
#include "tessel/core/backend/window_system.h"

namespace {

// Extension of a "*.xml" pattern.
std::wstring ExtensionOf(const std::wstring& pattern) {
  return pattern.rfind(L"*", 0) == 0 ? pattern.substr(1) : std::wstring();
}

// Asks the portal on a thread of its own while this thread goes on dispatching the window's
// messages (the owner disabled but painting).
PortalAnswer AskPortal(HWND owner, const PortalFileRequest& request) {
  auto& ws = WindowSystem::Get();
  struct Shared {
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    PortalAnswer answer;
  };
  auto shared = std::make_shared<Shared>();
  std::thread asker([shared, request, owner] {
    shared->answer = AskPortalFileChooser(request, &shared->cancel);
    shared->done = true;
    // Wakes the loop below: a posted task runs inside the queue and would not end its wait.
    WindowSystem::Get().PostMessageW(owner, WM_NULL, 0, 0);
  });
  const bool wasDisabled = owner != nullptr && ws.EnableWindow(owner, false);
  MSG msg;
  bool quit = false;
  while (!shared->done) {
    if (!ws.GetMessageW(&msg)) {
      quit = true;
      shared->cancel = true;
      break;
    }
    WindowProcTarget* target = ws.GetTarget(msg.hwnd);
    if (target != nullptr && target->PreTranslate(&msg)) continue;
    ws.DispatchMessageW(msg);
  }
  asker.join();
  if (owner != nullptr && !wasDisabled) ws.EnableWindow(owner, true);
  if (quit) ws.PostQuitMessage(static_cast<int>(msg.wParam));
  return shared->answer;
}

}  // namespace

std::optional<std::wstring> ChooseExchangeFile(HWND owner, const FileRequest& request) {
  const std::wstring title = DialogText(request.titleText);
  {
    PortalFileRequest portal;
    portal.save = request.save;
    portal.title = Utf8FromWide(title);
    portal.filter_name = Utf8FromWide(request.filterName);
    portal.pattern = Utf8FromWide(request.pattern);
    portal.current_name = Utf8FromWide(request.proposedName);
    // The portal's dialog belongs to the program's main window.
    HWND top = owner;
    for (HWND up = top; up != nullptr; up = WindowSystem::Get().GetParent(up)) top = up;
    portal.parent_window = WindowSystem::Get().NativeWindowName(top);
    const PortalAnswer answer = AskPortal(owner, portal);
    if (answer.outcome == PortalOutcome::kChosen) return WideFromUtf8(answer.path);
    if (answer.outcome == PortalOutcome::kCancelled) return std::nullopt;
  }
  FileDlgRequest dialog;
  dialog.save = request.save;
  dialog.title = title;
  dialog.filterName = request.filterName;
  dialog.extension = ExtensionOf(request.pattern);
  if (const char* home = std::getenv("HOME")) dialog.folder = WideFromUtf8(home);
  dialog.proposedName = request.proposedName;
  return RunFileDlg(owner, dialog);
}
