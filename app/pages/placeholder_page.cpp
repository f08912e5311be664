/*
 * Creates a title text and a note text on the page panel, stacks them around the panel's vertical
 * middle and fills both from the language texts.
 */
#include "app/pages/placeholder_page.h"

#include "platform/language_text.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/controls/mtext.h"

void PlaceholderPage::Build(MDialog&, MTabLayout& layout) {
  title_ = new MText(&layout, title_id_, MRect());
  title_->SetAlignment(1);
  title_->SetFontWidth(22);
  title_->SetTextColor(0xFFDCDCDC);
  layout.AddControl(title_);
  note_ = new MText(&layout, title_id_ + 1, MRect());
  note_->SetAlignment(1);
  note_->SetTextColor(0xFF969696);
  layout.AddControl(note_);
  // Filled at once so the texts show before any language change.
  ApplyLanguage();
}

void PlaceholderPage::Layout(const MRect& area) {
  // Example: top 100, bottom 500 gives middle 300, so the title spans 240 to 280 and the note 290
  // to 320.
  const int middle = (area.top + area.bottom) / 2;
  // Null checks let Layout run before Build without effect.
  if (title_) title_->SetRect(MRect(area.left + 20, middle - 60, area.right - 20, middle - 20));
  if (note_) note_->SetRect(MRect(area.left + 20, middle - 10, area.right - 20, middle + 20));
}

void PlaceholderPage::ApplyLanguage() {
  if (title_) title_->SetTitle(LoadText(kDialogTexts, title_text_));
  if (note_) note_->SetTitle(LoadText(kDialogTexts, kTextComingLater));
}
