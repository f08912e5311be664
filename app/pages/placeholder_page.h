#pragma once
// A page whose features come later: it shows its title and a line saying so, nothing else.
#include "app/pages/page.h"

class MText;

inline constexpr int kTextComingLater = 951;

class PlaceholderPage final : public Page {
 public:
  // The title is the language text `titleText`; `titleId` is the id of the title control
  // (the line below it takes the next id).
  PlaceholderPage(unsigned titleId, int titleText) : title_id_(titleId), title_text_(titleText) {}

  void Build(MDialog& dialog, MTabLayout& layout) override;
  void Layout(const MRect& area) override;
  std::vector<PageRoute> Routes() const override { return {}; }
  bool OnNotify(unsigned, unsigned, WPARAM, LPARAM) override { return false; }
  void ApplyLanguage() override;

 private:
  unsigned title_id_;
  int title_text_;
  MText* title_ = nullptr;
  MText* note_ = nullptr;
};
