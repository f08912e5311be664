#pragma once
// The file dialogs of the exchange files: the desktop's file chooser (the XDG portal) when
// the session offers one, else the program's own dialog. The main window stays disabled, and
// keeps painting, while either is open.
#include <optional>
#include <string>

#include "keys/exchange_rules.h"
#include "tessel/core/native_messages.h"

// The chosen path; nothing on cancel.
std::optional<std::wstring> ChooseExchangeFile(HWND owner, const FileRequest& request);
