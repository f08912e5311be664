#pragma once
// The home page: the title line (text 60 "supported devices" while a keyboard is connected,
// text 61 when none is), the list of supported models (control 56) with the connected ones
// marked, and, with no keyboard, the offer to try a simulated one (control 950).
//
// A click on a model row is passed to the window (which opens the pages or switches models);
// the page itself holds no rule.
#include <functional>
#include <string>

#include "app/pages/page.h"
#include "app/pages/simulated_keyboard_choice.h"

class CDeviceCtrl;
class MButton;
class MPicture;
class MText;

inline constexpr unsigned kHomeTitleId = 55;
inline constexpr unsigned kDeviceListId = 56;
inline constexpr unsigned kTrySimulatedId = 950;
inline constexpr unsigned kHomeStatusId = 951;
inline constexpr unsigned kHomePictureId = 952;

inline constexpr int kTextSupportedDevices = 60;
inline constexpr int kTextNoKeyboard = 61;
inline constexpr int kTextTrySimulated = 950;

class HomePage final : public Page {
 public:
  // Answers whether the click on a row of this device_type was handled (0: no row).
  using DeviceChosen = std::function<bool(int deviceType)>;

  // The offer may be null: no button then.
  HomePage(DeviceChosen chosen, SimulatedKeyboardChoice* offer)
      : chosen_(std::move(chosen)), offer_(offer) {}

  void Build(MDialog& dialog, MTabLayout& layout) override;
  void Layout(const MRect& area) override;
  std::vector<PageRoute> Routes() const override;
  bool OnNotify(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  void ApplyLanguage() override;

  // ---- what the connection display shows here ----
  void ShowTitleText(int textId);
  void ShowStatusText(int textId);
  void ShowPicture(const std::wstring& image);
  void AddDevice(const std::wstring& name, int deviceType);
  void ClearDeviceStates();
  void SetDeviceState(int deviceType, int state);
  int TitleText() const { return title_text_; }
  CDeviceCtrl* DeviceList() const { return list_; }
  // Shows the offer when no keyboard is connected and the offer can be made now.
  void RefreshOffer();

 private:
  void PlacePicture();

  DeviceChosen chosen_;
  SimulatedKeyboardChoice* offer_;
  MText* title_ = nullptr;
  MText* status_ = nullptr;
  MPicture* picture_ = nullptr;
  CDeviceCtrl* list_ = nullptr;
  MButton* try_simulated_ = nullptr;
  int title_text_ = kTextNoKeyboard;
  int status_text_ = 0;
  std::wstring picture_image_;
  int centre_x_ = 0;
};
