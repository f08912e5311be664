#pragma once
// Keeping the program and the keyboard's and receiver's firmware up to date: the version
// checks against the update server, the downloads, the unpacking into the temp folder and the
// hand-over to the updater that the archive carries.
//
// The checks and updates run on the worker (they block on the network); the two buttons of
// the settings page are answered on the UI thread. The screen is reached through UpdateView,
// the worker's queue through the QueueUpdate callback.
//
// Server layout below each base address: "version" (software: a dotted version; firmware: a
// decimal number), "dongle_version", and the archives "Keyboard-Software-<v>.zip",
// "FirmwareUpdateTool-<v>.zip" and "DongleFirmwareUpdateTool-<v>.zip", each carrying the
// updater under the archive's name without ".zip".
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "platform/http_client.h"

class KeyboardHid;

enum class UpdateKind { kSoftware, kFirmware, kDongle };
enum class UpdateButton { kSoftware, kFirmware };

// Language texts of the update boxes.
inline constexpr int kSoftwareUpdateMessage = 193, kSoftwareUpdateTitle = 194;
inline constexpr int kFirmwareUpdateMessage = 191, kFirmwareUpdateTitle = 192;
inline constexpr int kDongleUpdateMessage = 195, kDongleUpdateTitle = 196;
inline constexpr int kSoftwareButtonTitle = 156, kSoftwareUpToDateMessage = 175;
inline constexpr int kFirmwareButtonTitle = 157, kFirmwareNewerMessage = 176,
                     kFirmwareAskMessage = 177;

class UpdateView {
 public:
  virtual ~UpdateView() = default;
  // The button shows that an update is available.
  virtual void ShowUpdateAvailable(UpdateButton button) = 0;
  // A message box of language texts, with one button or two; true when the first button
  // closed it. Called from the worker or the UI thread; waits for the answer.
  virtual bool AskUser(int messageText, int titleText, bool twoButtons) = 0;
  // The download's progress in percent; 100 ends the display.
  virtual void ShowDownloadProgress(int percent) = 0;
  // A failed or stopped download: the progress display goes away without reaching 100.
  virtual void HideDownloadProgress() = 0;
  // The updater runs: the program ends (as its exit command does).
  virtual void EndProgram() = 0;
};

// Where the versions come from: the selected model's description.
struct UpdateSources {
  std::wstring softwareVersion;  // installed
  std::wstring softwareUrl;      // base addresses, ending in "/"
  std::wstring firmwareUrl;
  std::wstring dongleUrl;
};

// Starts the updater program detached from this process (its own session), so that it
// outlives it; answers whether it started.
using UpdaterStarter = std::function<bool(const std::string& program)>;
bool StartDetached(const std::string& program);

struct UpdateDeps {
  std::function<UpdateSources()> sources;
  KeyboardHid* hid = nullptr;  // the device versions; none: every device check is skipped
  std::function<void(UpdateKind)> queue_update;
  // The per-user data folder with its trailing "/"; downloads go to its "temp/".
  std::function<std::wstring()> data_folder;
  HttpOptions http;
  UpdaterStarter start_updater = StartDetached;
};

class UpdateRules {
 public:
  UpdateRules(UpdateDeps deps, UpdateView& view);

  // ---- worker tasks ----
  // The installed software against the server's "version": a newer one marks the software
  // button and queues its update.
  void CheckSoftware();
  // The keyboard's (receiver's) firmware against the server's "version" ("dongle_version"):
  // a newer one marks the firmware button and queues its update. A failed version read skips
  // the comparison.
  void CheckFirmware(UpdateKind kind);
  // Downloads and unpacks the update of `kind`, asks the user, and hands over to the updater.
  // Firmware versions are fetched again first. Every failure ends the task quietly.
  void Update(UpdateKind kind);

  // ---- the settings page's buttons (UI thread) ----
  void OnSoftwareButton();
  void OnFirmwareButton();

  // Stops a transfer in progress (any thread).
  void StopTransfer() { http_.Stop(); }
  // The server's version last accepted for `kind`, "" when none.
  std::wstring RemoteVersion(UpdateKind kind) const;
  // The temp folder downloads go to, "" without a data folder.
  std::string TempFolder() const;
  // Whether a button shows an update.
  bool Available(UpdateButton button) const;

 private:
  // The server's accepted version text at base + file, "" when none.
  std::wstring FetchVersion(const std::wstring& base, const wchar_t* file);
  void SetRemote(UpdateKind kind, const std::wstring& version);
  void MarkAvailable(UpdateButton button);
  int DeviceVersion(UpdateKind kind) const;

  UpdateDeps deps_;
  UpdateView& view_;
  HttpClient http_;
  mutable std::mutex lock_;
  std::wstring remote_[3];
  std::atomic<bool> software_available_{false};
  std::atomic<bool> firmware_available_{false};
};
