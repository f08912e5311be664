#pragma once
// Hands the lighting page its keyboard picture as the main window does when the description
// files are read.
#include "app/pages/light_page.h"
#include "device/keyboard_model.h"
#include "device/model_load_observer.h"

struct LightPictureForwarder : ModelLoadObserver {
  explicit LightPictureForwarder(LightPage& p) : page(p) {}
  void ClearKeyboardPicture(int which) override {
    if (which == kPageLighting) page.ClearPicture();
  }
  void SetKeyboardPicture(int which, const KeyRect&, const std::wstring& image, int width,
                          int height) override {
    if (which == kPageLighting) page.SetPicture(image, width, height);
  }
  void AddPictureKey(int which, const LayoutKey& key) override {
    if (which == kPageLighting) page.AddPictureKey(key);
  }
  LightPage& page;
};
