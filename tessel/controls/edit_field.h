#pragma once
// A windowless editor over a rectangle of an owner control: the text model (EditEngine) laid
// out with Pango, drawn by the owner into its own picture, with the window's caret, selection
// by mouse and keys, the desktop clipboard, sideways scrolling that keeps the caret in view,
// and the input method's box at the caret. While open it is the window's text input target,
// so it gets every key and typed character first. One line, or several wrapped at the width
// and scrolled up and down to keep the caret in view.
#include <cairo.h>

#include <string>

#include "tessel/controls/edit_engine.h"
#include "tessel/core/colour.h"
#include "tessel/core/export.h"
#include "tessel/core/geometry.h"
#include "tessel/core/render.h"
#include "tessel/core/text_input_target.h"

class MControl;

class TESSEL_API EditField : public TextInputTarget {
 public:
  // Told what the user did to the text.
  class Listener {
   public:
    // The text changed by typing, deleting, cutting or pasting.
    virtual void OnEditFieldChanged(EditField& field) = 0;
    // Enter on a one-line editor.
    virtual void OnEditFieldEnter(EditField& field) {}
    // A key press before the editor acts on it; true when the listener took it.
    virtual bool OnEditFieldKey(EditField& field, int key, const EditKeyState& keys) {
      return false;
    }
    // A key or character that may change the text is about to be applied: the text and the
    // selection are still those before it.
    virtual void OnEditFieldWillChange(EditField& field) {}

   protected:
    ~Listener() = default;
  };

  // No background fill (a COLORREF of -1).
  static constexpr COLORREF kNoBackground = 0xFFFFFFFF;

  // owner: the control that draws the editor and owns the caret (not owned).
  EditField(MControl* owner, Listener* listener);
  ~EditField();
  EditField(const EditField&) = delete;
  EditField& operator=(const EditField&) = delete;

  EditEngine& Engine() { return engine_; }
  const EditEngine& Engine() const { return engine_; }

  // ---- Look --------------------------------------------------------------------------------
  // The text area, in the owner's coordinates (those of its rectangle).
  void SetRect(const MRect& rect);
  MRect GetRect() const { return rect_; }
  void SetFont(const MFont& font);
  const MFont& GetFont() const { return font_; }
  // 0 left, 1 centre, 2 right (one line, while the text fits).
  void SetAlignment(int horizontal);
  void SetTextColor(ARGB colour) { text_colour_ = colour; }
  ARGB GetTextColor() const { return text_colour_; }
  // COLORREF filled behind the text, or kNoBackground.
  void SetBackColor(COLORREF colour) { back_colour_ = colour; }
  COLORREF GetBackColor() const { return back_colour_; }
  void SetSelectionColor(ARGB colour) { selection_colour_ = colour; }
  // Typed characters are taken only while on (keys still work).
  void SetCharMessages(bool on) { char_messages_ = on; }
  bool GetCharMessages() const { return char_messages_; }
  // The selection is drawn while closed too (by default only while open).
  void SetSelectionAlwaysShown(bool on) { selection_always_shown_ = on; }
  bool IsSelectionAlwaysShown() const { return selection_always_shown_; }

  // ---- Life --------------------------------------------------------------------------------
  // Starts editing the text: everything selected, caret shown, keys and characters taken.
  void Open(const std::wstring& text);
  // Starts editing the text as it is, caret and selection kept.
  void Open();
  // Stops editing: the caret goes and keys return to the controls. The text stays.
  void Close();
  bool IsOpen() const { return open_; }
  // The user has pressed, typed or moved in the editor since it opened.
  bool IsTouched() const { return touched_; }
  // Replaces the text while open or closed (caret at the end), without telling the listener.
  void SetText(const std::wstring& text);
  const std::wstring& GetText() const { return engine_.Text(); }
  // After the program changed the text or moved the caret through Engine(): the caret is
  // scrolled into view and placed, and the owner repainted (the listener is not told).
  void Reposition();

  // ---- Mouse (owner's coordinates) -----------------------------------------------------------
  // A press puts the caret at the point (with extend: selects from the anchor to it) and
  // starts a drag selection; moves while dragging extend it; a double click selects the word.
  void OnButtonDown(MPoint point, bool extend);
  void OnDrag(MPoint point);
  void OnButtonUp() { dragging_ = false; }
  void OnDoubleClick(MPoint point);
  bool IsDragging() const { return dragging_; }

  // ---- Drawing -----------------------------------------------------------------------------
  // Background, selection and text, clipped to the text area; origin is the point of the
  // owner's coordinates that lies at (0, 0) of cr (the owner's top-left when it draws into
  // its cache).
  void Draw(cairo_t* cr, MPoint origin) const;
  // The caret in the owner's coordinates.
  MRect GetCaretRect() const;
  // The caret's cell before a character position (clamped), in the owner's coordinates.
  MRect GetCharRect(size_t index) const;
  // How far the text is scrolled to the left and up, in pixels.
  int GetScrollX() const { return scroll_x_; }
  int GetScrollY() const { return scroll_y_; }
  // Scrolls to the given offsets, kept within the text; the caret stays where it is (and is
  // hidden while scrolled out of view). Typing or moving the caret brings it back into view.
  void ScrollTo(int x, int y);
  // The size of the laid-out text (wrapped at the width with several lines).
  MSize GetTextSize() const;
  // The height of one line of the font.
  int GetLineHeight() const;
  // The character position nearest to a point of the owner's coordinates.
  size_t IndexAt(MPoint point) const;

  // ---- TextInputTarget -----------------------------------------------------------------------
  bool IsTextInputOpen() const override { return open_; }
  int OnTextInputKey(int key, const EditKeyState& keys) override;
  int OnTextInputChar(wchar_t ch) override;

 private:
  // The clipboard of the owner's window.
  class WindowClipboard : public EditClipboard {
   public:
    explicit WindowClipboard(MControl* owner) : owner_(owner) {}
    std::wstring GetText() override;
    void SetText(const std::wstring& text) override;

   private:
    MControl* owner_;
  };

  int WrapWidth() const;
  // Top-left of the laid-out text in the owner's coordinates.
  MPoint TextOrigin() const;
  void KeepCaretVisible();
  // The largest scroll offsets that still show text.
  int MaxScrollX() const;
  int MaxScrollY() const;
  void WillChange();
  // After the caret, selection or text moved: caret placed, owner repainted, and the listener
  // told when the text changed.
  void Refresh(bool changed);
  void PlaceCaret();
  bool MoveLine(int direction, bool extend);

  MControl* owner_;
  Listener* listener_;
  EditEngine engine_;
  WindowClipboard clipboard_;
  MRect rect_;
  MFont font_;
  int h_align_ = 0;
  ARGB text_colour_ = 0xFFFFFFFF;
  COLORREF back_colour_ = kNoBackground;
  ARGB selection_colour_ = 0xFF10A8FD;
  bool char_messages_ = true;
  bool open_ = false;
  bool dragging_ = false;
  bool touched_ = false;
  bool selection_always_shown_ = false;
  int scroll_x_ = 0;
  int scroll_y_ = 0;
};
