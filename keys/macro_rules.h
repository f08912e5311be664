#pragma once
// The rules of the macro page on plain state: the macro list (load, new, delete, rename,
// duplicate and copy again), the settings of the selected macro, the editing of its events
// (move, delete, delay) and the recording of key events from the keyboard.
//
// Everything runs on the UI thread. Keys arrive as the window system reports them (SDL
// scancode, press or release, the event's own millisecond timestamp from a monotonic clock),
// so the delays are the time between the key events, not between their handling.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keys/macro_view.h"
#include "protocol/recorded_key.h"

class DataStore;
struct KeyboardModel;

// Language texts (section "KB.DIALOG") of the macro page.
namespace macrotext {
inline constexpr int kInvalidNameTitle = 33;
inline constexpr int kInvalidName = 330;
inline constexpr int kMacroWord = 331;
inline constexpr int kMacroFull = 369;
inline constexpr int kMacroFullTitle = 370;
inline constexpr int kBlockedName = 621;
}  // namespace macrotext

// The longest pause a recording or an edited row keeps, in milliseconds.
inline constexpr int kMaxRecordedDelayMs = 31000;
// The fixed delay of delay mode 3 when its edit holds no number.
inline constexpr int kDefaultFixedDelayMs = 10;
// The most digits the event list's delay editor takes.
inline constexpr int kDelayEditDigits = 5;

struct MacroDeps {
  DataStore& store;
  MacroView& view;
  // The selected model's description (its event limit).
  std::function<const KeyboardModel&()> model;
  // A language text of section "KB.DIALOG" by number.
  std::function<std::wstring(int)> text;
  // The interface language id (2052, 1033, 1049, 1041).
  std::function<int()> language;
  // A macro was deleted: its keys are reset and its assignments removed by the worker.
  std::function<void(int macroId)> macro_deleted;
  // A macro was renamed: the keys that play it show the new name.
  std::function<void()> macro_renamed;
};

class MacroRules {
 public:
  explicit MacroRules(MacroDeps deps);

  // ---- the macro list ----
  // Empties the list and the events, then fills the list from the database and shows the
  // first macro.
  void LoadMacroList();
  // The list's selection changed to `index` (-1 none).
  void SelectMacro(int index);
  void ShowMacro(int macroId);
  void NewMacro();
  void DeleteMacro();
  // The in-place edit of item `index` finished with `text`.
  void RenameMacro(int index, const std::wstring& text);
  // Copies the selected macro and remembers it as the copy source.
  void DuplicateMacro();
  // The context menu's item: the copy source once more; the selection stays.
  void CopyAgain();
  // Whether a right click on the list opens the context menu (a copy source is remembered).
  bool OffersCopyAgain() const { return copy_source_ > 0; }
  // Adds a macro made elsewhere (an import) to the list; with `select` it is selected and
  // shown.
  void AppendMacro(int macroId, const std::wstring& name, bool select);

  // ---- settings ----
  void SaveMacroSettings();

  // ---- events ----
  // Operations on the event list's row `row`; each saves the events.
  void MoveEventUp(int row);
  void MoveEventDown(int row);
  void DeleteEvent(int row);
  // The delay editor of row `row` committed `delayMs` (at most 31000, at least 0 are kept).
  void CommitRowDelay(int row, int delayMs);
  void SaveMacroEvents();

  // ---- recording ----
  void StartRecording();
  void StopRecording();
  // A key event while recording: true when it was taken (every key is while recording).
  bool OnRecordingKey(int scancode, bool released, uint32_t timestampMs);
  // The window lost the keyboard focus: no more keys can arrive, so recording stops.
  void OnFocusLost();
  bool Recording() const { return recording_; }

  // ---- state ----
  const std::vector<MacroItem>& Items() const { return items_; }
  int SelectedIndex() const { return selected_; }
  // The selected macro's id (0 none).
  int SelectedMacro() const;
  const std::vector<MacroRow>& Rows() const { return rows_; }
  int SelectedRow() const { return selected_row_; }

 private:
  std::wstring Text(int id) const;
  std::wstring Displayed(const std::wstring& stored) const;
  int Limit() const;
  void ClearShown();
  void ShowRowsAndSave(int selected);
  int CopyMacro(int sourceId);

  MacroDeps deps_;
  std::vector<MacroItem> items_;
  int selected_ = -1;
  std::vector<MacroRow> rows_;
  int selected_row_ = -1;
  int copy_source_ = 0;

  // Recording.
  bool recording_ = false;
  RecordedKeyDecoder decoder_;
  int delay_mode_ = 1;
  int fixed_delay_ = kDefaultFixedDelayMs;
  int event_count_ = 0;
  std::optional<uint32_t> previous_time_;
};
