#pragma once
// The home page: the title line (text 60 "supported devices" while a keyboard is connected,
// text 61 when none is), the list of supported models (control 56) with the connected ones
// marked, and, with no keyboard, the offer to try a simulated one (control 950) and, when a
// keyboard is there but this user may not open it, a note saying so with the command that
// gives access (control 953, text 952; the command itself on a line of its own, control 954).
//
// A click on a model row is passed to the window (which opens the pages or switches models);
// the page itself holds no rule.
#include <functional>
#include <string>
#include <vector>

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
inline constexpr unsigned kHomeAccessId = 953;
inline constexpr unsigned kHomeAccessCommandId = 954;
inline constexpr wchar_t kAccessCommand[] = L"sudo make install-udev-rules";

inline constexpr int kTextSupportedDevices = 60;
inline constexpr int kTextNoKeyboard = 61;
inline constexpr int kTextTrySimulated = 950;
inline constexpr int kTextAccessDenied = 952;  // %s: the interface paths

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
  // Interfaces found but not permitted; the note shows while no keyboard is connected.
  void ShowDeniedInterfaces(const std::vector<std::string>& paths);
  int TitleText() const { return title_text_; }
  CDeviceCtrl* DeviceList() const { return list_; }
  // Shows the offer when no keyboard is connected and the offer can be made now.
  void RefreshOffer();

 private:
  void PlacePicture();
  void RefreshAccessNote();

  DeviceChosen chosen_;
  SimulatedKeyboardChoice* offer_;
  MText* title_ = nullptr;
  MText* status_ = nullptr;
  MPicture* picture_ = nullptr;
  CDeviceCtrl* list_ = nullptr;
  MButton* try_simulated_ = nullptr;
  MText* access_ = nullptr;
  MText* access_command_ = nullptr;
  std::vector<std::string> denied_paths_;
  int title_text_ = kTextNoKeyboard;
  int status_text_ = 0;
  std::wstring picture_image_;
  int centre_x_ = 0;
};
