#include "app/file_choice.h"

std::optional<std::wstring> ChooseExchangeFile(HWND, const FileRequest&) { return std::nullopt; }
