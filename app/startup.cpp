#include "app/startup.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "app/main_window/program_session.h"
#include "app/settings/language_choice.h"
#include "app/software_name.h"
#include "base/text_utf.h"
#include "platform/display_name.h"
#include "platform/folders.h"
#include "platform/language_text.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/ui_language.h"
#include "tessel/core/manager.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int RunVantor(int, char**) {
  // Before any thread starts: log-out, shutdown and Ctrl+C reach the main window as an exit
  // request (see the session) instead of cutting the program off mid-write.
  BlockTerminationSignals();

  // The display name names the lock, the socket, the settings and the data folder,
  // so it is settled first: the platform layer and the toolkit both learn it here.
  if (const auto name = ReadSoftwareName()) {
    SetDisplayName(*name);
    Manager::SetDeviceName(*name);
  }

  // Settings and recorded macros belong in the user's own folders; there is no shared
  // place that another user could not prepare for us.
  const std::wstring data_folder = GetDataFolder();
  if (data_folder.empty()) {
    std::fprintf(stderr,
                 "vantor: no home folder: set HOME (or XDG_DATA_HOME) to an absolute path "
                 "of a folder of your own.\n");
    return 1;
  }

  // What the environment asks for (a simulated keyboard, the test commands): a request that
  // is not understood stops here, before a running instance is disturbed.
  const SessionRequest request = ReadSessionRequest();
  if (!request.error.empty()) {
    std::fputs(request.error.c_str(), stderr);
    return 2;
  }

  // One instance per user: a second start raises the first one's window and ends.
  // The first instance keeps `instance` for its whole life; the commands it receives
  // ("show", "exit", "apply language") wait in its queue for the main window.
  SingleInstance instance(DisplayName());
  const SingleInstance::Role role = instance.Acquire();
  if (role == SingleInstance::Role::kAnother) return 0;

  // Debug privileges and a drawing-library start-up have no counterpart here.

  CurrentLanguage = UsableLanguage(StartupLanguage());

  // The module handle of the executable stands in for the instance handle.
  Manager::SetInstance(dlopen(nullptr, RTLD_LAZY));

  // The database folder: private (0700), and refused when another user can change it.
  if (!EnsureDirectory(data_folder + L"db")) {
    std::fprintf(stderr,
                 "vantor: the data folder %s is not usable: it must be a folder of your own "
                 "that no other user can change.\n",
                 Utf8FromWide(data_folder).c_str());
    return 1;
  }

  // No COM or OLE to initialise.

  // The window needs a desktop to be shown on.
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "vantor: no display to show the window on: run it on a desktop session "
                 "(DISPLAY or WAYLAND_DISPLAY set).\n");
    return 1;
  }

  // The desktop matches the window to vantor.desktop (StartupWMClass, the Wayland app id)
  // by its class, which SDL takes from these variables; a class the user set is kept.
  setenv("SDL_VIDEO_X11_WMCLASS", "vantor", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "vantor", 0);

  // The main window runs until one of its exit paths closes it; a normal run ends with 0.
  return RunMainWindow(role == SingleInstance::Role::kFirst ? &instance : nullptr, request.options);
}
