// MRichEdit: the text operations (selection, text, lines, scrolling, undo, clipboard,
// formats, zoom and streams).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "base/text_utf.h"
#include "tessel/controls/mrich_edit.h"

namespace {

// A position of the program: negative means the end of the text.
size_t ClampPos(long pos, size_t size) {
  // Maps a program-supplied position into the text: a negative position means the end, and
  // anything past the end is cut to it. With a size of 10, -1 gives 10, 4 gives 4 and 15 gives 10.
  return pos < 0 ? size : std::min(static_cast<size_t>(pos), size);
}

}  // namespace

// ---- Changes and undo ---------------------------------------------------------------------------

MRichEdit::Snapshot MRichEdit::Capture() const {
  // Records the anchor and the caret separately, not just the selection bounds, so a restored
  // snapshot also brings back which end of the selection the caret was on.
  const EditEngine& e = field_.Engine();
  return Snapshot{e.Text(), e.Anchor(), e.Caret()};
}

void MRichEdit::Restore(const Snapshot& snapshot) {
  EditEngine& e = field_.Engine();
  // The text goes in before the selection because the saved positions refer to the restored text.
  e.SetText(snapshot.text);
  e.SetSel(snapshot.anchor, snapshot.caret);
}

void MRichEdit::PushUndo(Snapshot snapshot) {
  // A limit of 0 turns recording off. Otherwise the newest snapshot is appended and the oldest
  // ones are dropped from the front until the limit holds.
  if (undo_limit_ <= 0) return;
  undo_.push_back(std::move(snapshot));
  while (undo_.size() > static_cast<size_t>(undo_limit_)) undo_.pop_front();
}

template <typename Change>
bool MRichEdit::Edit(bool can_undo, Change&& change) {
  // The state is captured before the change runs so the undo entry reflects the text as it was. It
  // is simply discarded when the change reports that nothing happened.
  Snapshot before = Capture();
  const bool changed = change(field_.Engine());
  if (changed) {
    // Any real change ends the redo chain, since the redo snapshots were taken from a text that no
    // longer exists.
    redo_.clear();
    // When the change may not be undone, the whole undo history is dropped as well: stepping back
    // over an unrecorded change would silently lose it.
    if (can_undo) PushUndo(std::move(before));
    else undo_.clear();
    TextChanged();
  }
  // Runs whether or not the text changed, so a moved caret is still brought into view.
  field_.Reposition();
  return changed;
}

void MRichEdit::TextChanged() {
  // Keeps the inherited title in step with the text, marks the control modified, drops the cached
  // picture and fires the change notification.
  MControlFont::SetControlTitle(field_.GetText());
  modified_ = true;
  cache_valid_ = 0;
  OnTextChanged();
}

void MRichEdit::OnTextChanged() {
  // The notification is sent only when the event mask asks for change events.
  if (event_mask_ & kEventChange) SendMessageW(FSN_TEXTCHANGE, 0, 0);
}

// These two handlers work as a pair around a change the field makes itself. The state captured
// here becomes the undo entry once the change is reported.
void MRichEdit::OnEditFieldWillChange(EditField&) { pending_ = Capture(); }

void MRichEdit::OnEditFieldChanged(EditField&) {
  redo_.clear();
  PushUndo(std::move(pending_));
  // Resets the pending snapshot so a stale one is never pushed twice.
  pending_ = Snapshot();
  TextChanged();
}

bool MRichEdit::Undo() { return StepHistory(undo_, redo_); }

bool MRichEdit::Redo() { return StepHistory(redo_, undo_); }

bool MRichEdit::StepHistory(std::deque<Snapshot>& from, std::deque<Snapshot>& to) {
  // With nothing to step to, nothing changes and false is returned.
  if (from.empty()) return false;
  // The current state goes onto the opposite history before restoring, so Undo and Redo reverse
  // each other. That history is trimmed to the same limit as PushUndo uses.
  to.push_back(Capture());
  while (to.size() > static_cast<size_t>(undo_limit_)) to.pop_front();
  Restore(from.back());
  from.pop_back();
  // A step counts as a change: the title, modified flag, cache and notification are all updated.
  TextChanged();
  field_.Reposition();
  return true;
}

void MRichEdit::EmptyUndoBuffer() {
  undo_.clear();
  redo_.clear();
}

int MRichEdit::SetUndoLimit(int limit) {
  // A negative limit is treated as 0, which also empties both histories. Lowering the limit drops
  // the oldest entries first.
  undo_limit_ = std::max(limit, 0);
  while (undo_.size() > static_cast<size_t>(undo_limit_)) undo_.pop_front();
  while (redo_.size() > static_cast<size_t>(undo_limit_)) redo_.pop_front();
  return undo_limit_;
}

void MRichEdit::SetControlTitle(const std::wstring& title) {
  // Setting the title loads fresh text rather than editing it. The histories are emptied, the
  // modified flag is cleared and no change notification is sent.
  field_.Engine().SetText(title);
  MControlFont::SetControlTitle(title);
  EmptyUndoBuffer();
  modified_ = false;
  cache_valid_ = 0;
  field_.Reposition();
}

// ---- Selection and text -------------------------------------------------------------------------

void MRichEdit::SetSel(long start, long end) {
  EditEngine& e = field_.Engine();
  // A negative start collapses the selection onto the caret. Otherwise the selection runs from
  // start to end, where a negative end means the end of the text.
  if (start < 0) e.MoveCaret(e.Caret(), false);
  else e.SetSel(static_cast<size_t>(start), ClampPos(end, e.Text().size()));
  field_.Reposition();
}

void MRichEdit::GetSel(long& start, long& end) const {
  start = static_cast<long>(field_.Engine().SelStart());
  end = static_cast<long>(field_.Engine().SelEnd());
}

std::wstring MRichEdit::GetSelText() const { return field_.Engine().SelectedText(); }

int MRichEdit::GetSelectionType() const {
  const size_t n = field_.Engine().SelEnd() - field_.Engine().SelStart();
  // Measures the selection length: 0 is empty, exactly 1 is plain text, and 2 or more adds the
  // multi-character flag.
  return n == 0 ? kSelEmpty : n == 1 ? kSelText : (kSelText | kSelMultiChar);
}

void MRichEdit::HideSelection(bool hide, bool) {
  field_.SetSelectionAlwaysShown(!hide);
  Redraw();
}

bool MRichEdit::ReplaceSel(const std::wstring& text, bool can_undo) {
  return Edit(can_undo, [&](EditEngine& e) { return e.InsertText(text); });
}

bool MRichEdit::InsertText(long pos, const std::wstring& text, bool can_undo) {
  EditEngine& e = field_.Engine();
  // A negative position keeps the caret where it is, but the selection still collapses, so the
  // text is inserted there instead of replacing the selection.
  e.MoveCaret(pos < 0 ? e.Caret() : ClampPos(pos, e.Text().size()), false);
  return ReplaceSel(text, can_undo);
}

bool MRichEdit::AppendText(const std::wstring& text, bool can_undo) {
  // Inserts at the current length, which is the end of the text.
  return InsertText(GetTextLength(), text, can_undo);
}

std::wstring MRichEdit::GetTextRange(long start, long end) const {
  const std::wstring& text = field_.GetText();
  // A negative start means 0, while a negative end means the end of the text. Reversed bounds are
  // swapped, so (8, 3) on a 10-character text gives the five characters from 3.
  size_t a = start < 0 ? 0 : ClampPos(start, text.size());
  size_t b = ClampPos(end, text.size());
  if (a > b) std::swap(a, b);
  return text.substr(a, b - a);
}

long MRichEdit::GetTextLength() const { return static_cast<long>(field_.GetText().size()); }

// ---- Lines --------------------------------------------------------------------------------------

int MRichEdit::GetLineCount() const {
  const std::wstring& text = field_.GetText();
  // Counts newlines plus one, so an empty text has one line and a trailing newline adds an empty
  // last line.
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
}

long MRichEdit::LineIndex(int line) const {
  if (line < 0) line = LineFromChar(static_cast<long>(field_.Engine().Caret()));
  const std::wstring& text = field_.GetText();
  size_t pos = 0;
  for (int i = 0; i < line; ++i) {
    const size_t brk = text.find(L'\n', pos);
    if (brk == std::wstring::npos) return -1;
    pos = brk + 1;
  }
  return static_cast<long>(pos);
}

std::wstring MRichEdit::GetLine(int line) const {
  if (line < 0) return std::wstring();
  const long start = LineIndex(line);
  // A line past the last one yields an empty string, the same as a negative line.
  if (start < 0) return std::wstring();
  const EditEngine& e = field_.Engine();
  return e.Text().substr(start, e.LineEnd(start) - start);
}

long MRichEdit::LineLength(long char_index) const {
  const EditEngine& e = field_.Engine();
  // A negative index measures the caret's line. The length excludes the line break.
  const size_t pos = char_index < 0 ? e.Caret() : ClampPos(char_index, e.Text().size());
  return static_cast<long>(e.LineEnd(pos) - e.LineStart(pos));
}

int MRichEdit::LineFromChar(long char_index) const {
  const EditEngine& e = field_.Engine();
  // A negative index uses the selection start, not the caret as LineLength does. The line number
  // is the count of newlines before the position.
  const size_t pos = char_index < 0 ? e.SelStart() : ClampPos(char_index, e.Text().size());
  const auto begin = e.Text().begin();
  return static_cast<int>(std::count(begin, begin + static_cast<std::ptrdiff_t>(pos), L'\n'));
}

MPoint MRichEdit::PosFromChar(long char_index) const {
  const size_t size = field_.GetText().size();
  // Unlike the other position helpers, a negative index here means the first character.
  return field_.GetCharRect(char_index < 0 ? 0 : ClampPos(char_index, size)).TopLeft();
}

long MRichEdit::CharFromPos(MPoint point) const { return static_cast<long>(field_.IndexAt(point)); }

// ---- Scrolling ----------------------------------------------------------------------------------

int MRichEdit::CharWidth() const {
  // Uses the width of "x" as the character width, at least 1 pixel so horizontal scrolling by
  // characters always moves.
  return std::max(MRender::GetTextExtent(L"x", field_.GetFont()).cx, 1);
}

MPoint MRichEdit::GetScrollPos() const { return MPoint(field_.GetScrollX(), field_.GetScrollY()); }

void MRichEdit::LineScroll(int lines, int chars) {
  const MPoint at = GetScrollPos();
  // Converts lines and characters into pixels: 3 lines at a line height of 16 scroll down by 48.
  field_.ScrollTo(at.x + chars * CharWidth(), at.y + lines * field_.GetLineHeight());
}

void MRichEdit::ScrollCaret() { field_.Reposition(); }

void MRichEdit::PageUp() {
  // A page is the height of the field's visible rectangle. PageLeft and PageRight use its width in
  // the same way.
  field_.ScrollTo(field_.GetScrollX(), field_.GetScrollY() - field_.GetRect().Height());
}

void MRichEdit::PageDown() {
  field_.ScrollTo(field_.GetScrollX(), field_.GetScrollY() + field_.GetRect().Height());
}

void MRichEdit::HomeUp() { field_.ScrollTo(field_.GetScrollX(), 0); }

void MRichEdit::EndDown() { field_.ScrollTo(field_.GetScrollX(), INT_MAX); }

void MRichEdit::PageLeft() {
  field_.ScrollTo(field_.GetScrollX() - field_.GetRect().Width(), field_.GetScrollY());
}

void MRichEdit::PageRight() {
  field_.ScrollTo(field_.GetScrollX() + field_.GetRect().Width(), field_.GetScrollY());
}

void MRichEdit::HomeLeft() { field_.ScrollTo(0, field_.GetScrollY()); }

void MRichEdit::EndRight() { field_.ScrollTo(INT_MAX, field_.GetScrollY()); }

// ---- Clipboard ----------------------------------------------------------------------------------

bool MRichEdit::CanPaste() const {
  // Pasting is offered only when the control is editable, has a host, and the host's clipboard
  // holds text.
  return !read_only_ && manager_ != nullptr && !manager_->GetClipboardText().empty();
}

void MRichEdit::Copy() {
  const EditEngine& e = field_.Engine();
  // Nothing is copied from a password control or when no text is selected.
  if (manager_ != nullptr && e.HasSelection() && !password_)
    manager_->SetClipboardText(e.SelectedText());
}

void MRichEdit::Cut() {
  // Cut is refused in read-only and password modes. Otherwise it copies and then deletes through
  // Clear, so the deletion can be undone.
  if (read_only_ || password_) return;
  Copy();
  Clear();
}

void MRichEdit::Paste() {
  if (manager_ == nullptr) return;
  const std::wstring text = manager_->GetClipboardText();
  // The change counts only when the engine reports that pasting altered the text, and it is
  // recorded for undo.
  Edit(true, [&](EditEngine& e) { return e.Paste(text); });
}

void MRichEdit::Clear() {
  Edit(true, [](EditEngine& e) { return e.DeleteSelection(); });
}

// ---- Formats and zoom ---------------------------------------------------------------------------

RichCharFormat MRichEdit::GetDefaultCharFormat() const {
  RichCharFormat f;
  // The default format always reports face, size, colour and effects as valid, and builds the
  // effects from the current font style bits.
  f.mask = RichCharFormat::kFace | RichCharFormat::kSize | RichCharFormat::kColour |
           RichCharFormat::kEffects;
  f.face = font_face_;
  f.size = font_size_;
  f.colour = text_colour_;
  f.effects = ((font_style_ & MFONT_BOLD) ? RichCharFormat::kBold : 0u) |
              ((font_style_ & MFONT_ITALIC) ? RichCharFormat::kItalic : 0u) |
              ((font_style_ & MFONT_UNDERLINE) ? RichCharFormat::kUnderline : 0u);
  return f;
}

bool MRichEdit::SetDefaultCharFormat(const RichCharFormat& format) {
  // A size of zero or less is rejected before anything is touched, so a failed call leaves the
  // font unchanged.
  if ((format.mask & RichCharFormat::kSize) && format.size <= 0) return false;
  std::wstring face = font_face_;
  int size = font_size_;
  int style = font_style_;
  // An empty face is ignored even when the mask includes it.
  if (format.mask & RichCharFormat::kFace && !format.face.empty()) face = format.face;
  if (format.mask & RichCharFormat::kSize) size = format.size;
  if (format.mask & RichCharFormat::kEffects) {
    // Effects replace the whole style rather than merging into it, so unset effect bits clear
    // bold, italic or underline.
    style = ((format.effects & RichCharFormat::kBold) ? MFONT_BOLD : 0) |
            ((format.effects & RichCharFormat::kItalic) ? MFONT_ITALIC : 0) |
            ((format.effects & RichCharFormat::kUnderline) ? MFONT_UNDERLINE : 0);
  }
  if (format.mask & RichCharFormat::kColour) SetTextColor(format.colour);
  SetFont(face, size, style);
  return true;
}

bool MRichEdit::SetParaFormat(const RichParaFormat& format) {
  // Alignment must be 0, 1 or 2. The check comes first so a rejected format changes nothing.
  if ((format.mask & RichParaFormat::kAlignment) && (format.alignment < 0 || format.alignment > 2))
    return false;
  if (format.mask & RichParaFormat::kAlignment) {
    para_format_.alignment = format.alignment;
    field_.SetAlignment(format.alignment);
  }
  if (format.mask & RichParaFormat::kIndents) {
    para_format_.start_indent = format.start_indent;
    para_format_.right_indent = format.right_indent;
  }
  // After any accepted call, the stored format reports both alignment and indents as held.
  para_format_.mask = RichParaFormat::kAlignment | RichParaFormat::kIndents;
  field_.Reposition();
  Redraw();
  return true;
}

bool MRichEdit::GetZoom(int& numerator, int& denominator) const {
  numerator = zoom_numerator_;
  denominator = zoom_denominator_;
  // A numerator of 0 means no zoom is set, which is reported as false.
  return zoom_numerator_ > 0;
}

bool MRichEdit::SetZoom(int numerator, int denominator) {
  // Both values zero switches zoom off. Otherwise both must be positive and the ratio must lie
  // between 1/64 and 64, so 1/64 passes and 1/65 fails. The check uses 64-bit products so a large
  // value times 64 cannot overflow.
  if (numerator != 0 || denominator != 0) {
    if (numerator <= 0 || denominator <= 0) return false;
    const int64_t n = numerator;
    const int64_t d = denominator;
    if (n * 64 < d || n > d * 64) return false;
  }
  zoom_numerator_ = numerator;
  zoom_denominator_ = denominator;
  // Rebuilds the font so the new ratio takes effect.
  ApplyFont();
  return true;
}

bool MRichEdit::SetAutoURLDetect(bool on) {
  auto_url_ = on;
  return true;
}

unsigned MRichEdit::SetEventMask(unsigned mask) {
  const unsigned old = event_mask_;
  event_mask_ = mask;
  return old;
}

// ---- Streams and files --------------------------------------------------------------------------

long MRichEdit::StreamIn(unsigned format, const std::wstring& text) {
  EditEngine& e = field_.Engine();
  // Without the selection flag the whole text is selected first, so the incoming text replaces
  // everything. The insertion can be undone.
  if (!(format & kStreamSelection)) e.SelectAll();
  const size_t start = e.SelStart();
  ReplaceSel(text, true);
  // Answers how far the caret ended past the old selection start. The min keeps that from going
  // below zero.
  return static_cast<long>(e.Caret() - std::min(e.Caret(), start));
}

std::wstring MRichEdit::StreamOut(unsigned format) const {
  return (format & kStreamSelection) ? GetSelText() : field_.GetText();
}

bool MRichEdit::LoadRtf(const std::wstring& path) {
  // Reads the whole file as raw bytes, decodes them as UTF-8 and streams the result in. It fails
  // only when the file cannot be opened or the read breaks.
  std::ifstream in(Utf8FromWide(path), std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  StreamIn(kStreamRtf, WideFromUtf8(bytes));
  return true;
}

bool MRichEdit::SaveRtf(const std::wstring& path) const {
  std::ofstream out(Utf8FromWide(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // Writes the plain text as UTF-8 bytes, replacing any existing file.
  const std::string bytes = Utf8FromWide(field_.GetText());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream is closed before the check, so errors raised while flushing are reported too.
  return !out.fail();
}
