#pragma once
// MRichEdit: a windowless editor on a panel, with the operations of a rich-text editor over
// plain text (one engine with MEdit: EditField). It shows its text, or its tip in grey while
// the text is empty, over an optional skin frame and icon; a click notifies 1 and 2, the
// keyboard focus gives it the caret and the keys, and a change of the text notifies 26 while
// the event mask holds kEventChange.
//
// What the rich-text operations mean on plain text:
// - Positions are characters (each wchar_t one). Lines are the text's hard lines, split at
//   line breaks; wrapped lines of a multi-line editor are not counted separately.
// - One character format and one paragraph format cover the whole text: the default and the
//   selection formats are the same; face, size, colour and bold/italic/underline are applied,
//   the alignment too (one line), indents are kept and answered.
// - RTF streams and files are read and written as plain text (files in UTF-8). The stream
//   format bits other than kStreamSelection change nothing.
// - Zoom scales the font size by numerator / denominator (1/64 to 64).
// - URL detection, the event mask bits other than kEventChange, want-tab (Tab always moves
//   the focus), rich, word wrap (several lines always wrap at the width), accumulate-DBCS
//   and drop-file acceptance are stored and answered.
// - Undo keeps snapshots of the text and selection, one per change, at most the undo limit
//   of them. Setting the whole text (SetControlTitle) empties the undo buffer and clears
//   the modified flag; a change made with can_undo false empties it too.
// - The program's own changes (ReplaceSel, InsertText, AppendText, StreamIn) ignore
//   read-only and digits-only but keep the text limit; the user's (typing, Cut, Paste, Clear)
//   obey every rule.
// It is meant for the UI thread only.
#include <deque>
#include <string>

#include "tessel/controls/edit_field.h"
#include "tessel/core/mpanel.h"

// The whole text's character format.
struct RichCharFormat {
  enum Mask : unsigned { kFace = 0x1, kSize = 0x2, kColour = 0x4, kEffects = 0x8 };
  enum Effects : unsigned { kBold = 0x1, kItalic = 0x2, kUnderline = 0x4 };
  unsigned mask = 0;  // the fields a setter applies (a getter answers them all)
  std::wstring face;
  int size = 14;  // pixels
  ARGB colour = 0xFFFFFFFF;
  unsigned effects = 0;
};

// The whole text's paragraph format.
struct RichParaFormat {
  enum Mask : unsigned { kAlignment = 0x1, kIndents = 0x2 };
  unsigned mask = 0;
  int alignment = 0;  // 0 left, 1 centre, 2 right
  int start_indent = 0;
  int right_indent = 0;
};

class TESSEL_API MRichEdit : public MPanel, private EditField::Listener {
 public:
  // Window-style bits (SetWinStyle) with a meaning here.
  enum Style : unsigned {
    kStyleCenter = 0x1,
    kStyleRight = 0x2,
    kStyleMultiLine = 0x4,
    kStylePassword = 0x20,
    kStyleAutoHScroll = 0x80,
    kStyleReadOnly = 0x800,
    kStyleWantReturn = 0x1000,
    kStyleNumber = 0x2000,
  };
  static constexpr unsigned kDefaultStyle = 0x100080;
  // GetSelectionType.
  enum SelectionType : int { kSelEmpty = 0, kSelText = 1, kSelMultiChar = 4 };
  // Event mask bits; a new editor has all three.
  enum EventMask : unsigned {
    kEventChange = 0x1,
    kEventDropFiles = 0x00100000,
    kEventLink = 0x04000000,
  };
  // Stream formats (StreamIn/StreamOut).
  enum StreamFormat : unsigned {
    kStreamText = 0x1,
    kStreamRtf = 0x2,
    kStreamUnicode = 0x10,
    kStreamSelection = 0x8000,
  };
  static constexpr int kDefaultLimit = 32767;
  static constexpr int kDefaultUndoLimit = 100;
  // Frame pictures of the skin: normal, pointer over it, focused, disabled.
  enum FrameState : int {
    kFrameNormal = 0,
    kFrameHover = 1,
    kFrameFocused = 2,
    kFrameDisabled = 3
  };

  // text: the initial text.
  MRichEdit(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text = L"",
            int visible = 1, int enabled = 1);
  ~MRichEdit() override;

  // ---- MControl ----------------------------------------------------------------------------
  void InitControl(ControlHost* manager) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void SetControlRect(const MRect& rect) override;
  void SetControlFocus(int focus) override;
  void SetControlEnabled(int enabled) override;
  void SetControlVisible(int visible) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  int OnControlLButtonDblClk(unsigned flags, MPoint point) override;
  int OnControlScroll(int type, unsigned direction, MPoint point) override;
  // Replaces the whole text: caret at the end, undo emptied, not modified. The title always
  // holds the text.
  void SetControlTitle(const std::wstring& title) override;

  // ---- Selection -----------------------------------------------------------------------------
  // start < 0 removes the selection (the caret stays); end < 0 is the end of the text.
  void SetSel(long start, long end);
  void GetSel(long& start, long& end) const;
  void SetSelAll() { SetSel(0, -1); }
  void SetSelNone() { SetSel(-1, 0); }
  std::wstring GetSelText() const;
  // kSelEmpty, kSelText (one character) or kSelText | kSelMultiChar.
  int GetSelectionType() const;
  // hide: the selection is shown only while focused (the default); else always.
  void HideSelection(bool hide, bool permanent = false);

  // ---- Text ----------------------------------------------------------------------------------
  // Replaces the selection. Answers whether the text changed.
  bool ReplaceSel(const std::wstring& text, bool can_undo = true);
  // At a position (clamped; < 0 the caret), then the caret after it.
  bool InsertText(long pos, const std::wstring& text, bool can_undo = true);
  bool AppendText(const std::wstring& text, bool can_undo = true);
  // end < 0 is the end of the text.
  std::wstring GetTextRange(long start, long end) const;
  long GetTextLength() const;

  // ---- Lines ---------------------------------------------------------------------------------
  int GetLineCount() const;
  // The line's text without its line break; empty past the last line.
  std::wstring GetLine(int line) const;
  // The first character of the line (< 0: the caret's line); -1 past the last line.
  long LineIndex(int line = -1) const;
  // The length of the line holding the character (< 0: the caret's line).
  long LineLength(long char_index = -1) const;
  // The line holding the character (< 0: the selection start's line; past the end: the last).
  int LineFromChar(long char_index = -1) const;
  // Top-left of the character's cell, in the coordinates of the control's rectangle.
  MPoint PosFromChar(long char_index) const;
  // The character position nearest to a point of the control's coordinates.
  long CharFromPos(MPoint point) const;

  // ---- Scrolling -----------------------------------------------------------------------------
  // Scrolls by lines (several lines) and characters (one line, by the width of "x").
  void LineScroll(int lines, int chars = 0);
  // Scrolls the caret into view.
  void ScrollCaret();
  void LineUp() { LineScroll(-1); }
  void LineDown() { LineScroll(1); }
  void PageUp();
  void PageDown();
  void HomeUp();
  void EndDown();
  void LineLeft() { LineScroll(0, -1); }
  void LineRight() { LineScroll(0, 1); }
  void PageLeft();
  void PageRight();
  void HomeLeft();
  void EndRight();
  MPoint GetScrollPos() const;

  // ---- Undo and clipboard --------------------------------------------------------------------
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void EmptyUndoBuffer();
  // Most changes kept (0 turns undo off); answers the limit now in force.
  int SetUndoLimit(int limit);
  // Not read-only and the clipboard holds text.
  bool CanPaste() const;
  // Under the user's rules: nothing is copied or cut from a password.
  void Cut();
  void Copy();
  void Paste();
  // Deletes the selection.
  void Clear();
  bool GetModify() const { return modified_; }
  void SetModify(bool modified) { modified_ = modified; }

  // ---- Formats, zoom, streams ----------------------------------------------------------------
  RichCharFormat GetDefaultCharFormat() const;
  bool SetDefaultCharFormat(const RichCharFormat& format);
  RichCharFormat GetSelectionCharFormat() const { return GetDefaultCharFormat(); }
  bool SetSelectionCharFormat(const RichCharFormat& format) { return SetDefaultCharFormat(format); }
  bool SetWordCharFormat(const RichCharFormat& format) { return SetDefaultCharFormat(format); }
  RichParaFormat GetParaFormat() const { return para_format_; }
  bool SetParaFormat(const RichParaFormat& format);
  // Answers false with 0/0 while the zoom is off.
  bool GetZoom(int& numerator, int& denominator) const;
  // 0/0 turns it off; a ratio outside 1/64 to 64 is refused.
  bool SetZoom(int numerator, int denominator);
  bool SetZoomOff() { return SetZoom(0, 0); }
  bool SetAutoURLDetect(bool on);
  bool GetAutoURLDetect() const { return auto_url_; }
  // Answers the previous mask.
  unsigned SetEventMask(unsigned mask);
  unsigned GetEventMask() const { return event_mask_; }
  // Replaces the whole text (or the selection with kStreamSelection); answers the number of
  // characters taken.
  long StreamIn(unsigned format, const std::wstring& text);
  // The whole text, or the selection with kStreamSelection.
  std::wstring StreamOut(unsigned format) const;
  // The text from (to) a UTF-8 file; false when it cannot be read (written). A failed load
  // leaves the text as it was.
  bool LoadRtf(const std::wstring& path);
  bool SaveRtf(const std::wstring& path) const;

  // ---- Properties ----------------------------------------------------------------------------
  void SetMultiLine(bool on);
  bool IsMultiLine() const { return multi_line_; }
  void SetWantTab(bool on) { want_tab_ = on; }
  bool GetWantTab() const { return want_tab_; }
  // Several lines: Enter (Ctrl+Enter) types a line break only while on (default on; off).
  void SetWantReturn(bool on) { want_return_ = on; }
  bool GetWantReturn() const { return want_return_; }
  void SetWantCtrlReturn(bool on) { want_ctrl_return_ = on; }
  bool GetWantCtrlReturn() const { return want_ctrl_return_; }
  void SetRich(bool on) { rich_ = on; }
  bool IsRich() const { return rich_; }
  void SetReadOnly(bool on);
  bool IsReadOnly() const { return read_only_; }
  void SetWordWrap(bool on) { word_wrap_ = on; }
  bool GetWordWrap() const { return word_wrap_; }
  void SetPassword(bool on);
  bool IsPassword() const { return password_; }
  void SetPassWordChar(wchar_t ch);
  wchar_t GetPassWordChar() const { return password_char_; }
  // Applies the multi-line, password, read-only, digits-only and alignment bits (Style).
  void SetWinStyle(unsigned style);
  unsigned GetWinStyle() const { return win_style_; }
  // Most characters (0 or less: kDefaultLimit). Text already longer is kept.
  void SetLimitText(int limit);
  int GetLimitText() const { return limit_; }
  // Space between the control's edges (less any icon or button area) and the text.
  void SetTextPadding(int left, int top, int right, int bottom);
  MRect GetTextPadding() const { return padding_; }
  void SetAccumulateDBCMode(bool on) { accumulate_dbc_ = on; }
  bool GetAccumulateDBCMode() const { return accumulate_dbc_; }
  // Face, size in pixels and style bits of the text.
  void SetFont(const std::wstring& face, int size, int style);
  void SetTextFont(const std::wstring& face) override;
  void SetTextColor(ARGB colour) override;
  void SetTipInfo(const std::wstring& tip);
  const std::wstring& GetTipInfo() const { return tip_; }
  // A skin file of count pictures side by side; the first is drawn. Answers 1 when it loaded.
  int SetIconImage(const std::wstring& file, int count = 1);
  const MImage* GetIconImage() const { return icon_; }
  int GetIconCount() const { return icon_count_; }
  void SetDropAcceptFile(bool on) { drop_files_ = on; }
  bool GetDropAcceptFile() const { return drop_files_; }

  // ---- State ---------------------------------------------------------------------------------
  // The area the text is laid out in, relative to the control's top-left.
  MRect GetTextRect() const { return CalcTextRect(); }
  MRect GetIconRect() const { return CalcIconRect(); }
  int GetFrameState() const { return frame_state_; }
  bool IsEditing() const { return field_.IsOpen(); }
  const EditField& Field() const { return field_; }

 protected:
  // Layout: the text area and the icon (relative to the control's top-left).
  virtual MRect CalcTextRect() const;
  virtual MRect CalcIconRect() const;
  // The frame under the text: the skin picture of the state as a nine-grid, when set.
  virtual void DrawFrame(cairo_t* cache, const MRect& local);
  void BuildCache(cairo_t* cache, cairo_t* target) override;
  // Lays the text area out again (after a change of size, padding, font or icon).
  void Relayout();
  void Redraw();
  // The change notification (26) is sent (CSpinButton follows its text there first).
  virtual void OnTextChanged();

  int frame_size_ = 4;

 private:
  struct Snapshot {
    std::wstring text;
    size_t anchor = 0;
    size_t caret = 0;
  };

  // EditField::Listener
  void OnEditFieldChanged(EditField& field) override;
  bool OnEditFieldKey(EditField& field, int key, const EditKeyState& keys) override;
  void OnEditFieldWillChange(EditField& field) override;

  Snapshot Capture() const;
  void Restore(const Snapshot& snapshot);
  void PushUndo(Snapshot snapshot);
  // Undo (from the undo stack to the redo stack) or redo (the other way).
  bool StepHistory(std::deque<Snapshot>& from, std::deque<Snapshot>& to);
  // Runs a change of the program or of an operation: the snapshot before it goes on the undo
  // stack (or the stack is emptied without can_undo) when the text changed.
  template <typename Change>
  bool Edit(bool can_undo, Change&& change);
  // After the text changed: title, modified flag, redraw, notification.
  void TextChanged();
  void ApplyFont();
  void SetFrameState(int state);
  int CharWidth() const;

  EditField field_;
  std::wstring tip_;
  std::deque<Snapshot> undo_;
  std::deque<Snapshot> redo_;
  Snapshot pending_;  // before the user's key or character being applied
  int undo_limit_ = kDefaultUndoLimit;
  bool modified_ = false;
  unsigned win_style_ = kDefaultStyle;
  bool multi_line_ = false;
  bool want_tab_ = false;
  bool want_return_ = true;
  bool want_ctrl_return_ = false;
  bool rich_ = false;
  bool read_only_ = false;
  bool word_wrap_ = true;
  bool password_ = false;
  wchar_t password_char_ = L'\u25CF';
  int limit_ = kDefaultLimit;
  MRect padding_;  // left, top, right, bottom
  bool accumulate_dbc_ = false;
  bool drop_files_ = false;
  bool auto_url_ = false;
  unsigned event_mask_ = kEventChange | kEventDropFiles | kEventLink;
  RichParaFormat para_format_;
  int zoom_numerator_ = 0;
  int zoom_denominator_ = 0;
  std::wstring icon_file_;
  int icon_count_ = 1;
  MImage* icon_ = nullptr;
  int frame_state_ = kFrameNormal;
  bool pressed_ = false;
};
