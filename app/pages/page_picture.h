#pragma once
// The keyboard picture of a page as the description files give it (image, drawn size, keys)
// and its placement in the page's keyboard control: the picture shrinks to the control's
// area, and the keys with it.
#include <string>
#include <vector>

#include "device/keyboard_model.h"

class KeyboardCtrl;

class PagePicture {
 public:
  void Clear();
  void Set(const std::wstring& image, int width, int height);
  // Keeps the key and adds it to the control (at the current scale) when there is one.
  void AddKey(const LayoutKey& key, KeyboardCtrl* control);
  // Puts the picture and every key into the control again, scaled to its area.
  void Rebuild(KeyboardCtrl& control);
  const std::vector<LayoutKey>& Keys() const { return keys_; }

 private:
  std::wstring image_;
  int width_ = 0;
  int height_ = 0;
  std::vector<LayoutKey> keys_;
  double scale_ = 1.0;
};
