#pragma once
// The buttons of the exchange files: export and import of a profile (the profile list's
// buttons) and of one macro (the macro page's), with their file dialogs and messages.
#include <functional>
#include <optional>
#include <string>

#include "keys/profile_exchange.h"

class DataStore;
class KeysRules;
class MacroRules;

// What a file dialog is asked for.
struct FileRequest {
  bool save = false;
  int titleText = 0;             // the dialog's title (a language text)
  std::wstring filterName;       // "Profile (*.xml)"
  std::wstring pattern = L"*.xml";
  std::wstring proposedName;     // the save dialog's proposed file name
};

struct ExchangeDeps {
  DataStore& store;
  KeysRules& keys;
  MacroRules& macros;
  // The chosen path; nothing on cancel.
  std::function<std::optional<std::wstring>(const FileRequest&)> choose_file;
  std::function<void(int textId, int titleId)> show_message;
};

// The buttons of the profile list and of the macro page.
class ExchangeRules {
 public:
  explicit ExchangeRules(ExchangeDeps deps) : deps_(std::move(deps)) {}

  void ExportProfile();
  void ImportProfile();
  void ExportMacro();
  void ImportMacro();

 private:
  // The save dialog, then `write` to the chosen path; a failed write is said.
  void SaveTo(int title, const std::wstring& filter, const std::wstring& name,
              const std::function<bool(const std::wstring&)>& write);

  ExchangeDeps deps_;
};
