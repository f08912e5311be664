/*
 * Decides and carries out updates of the program, the keyboard firmware and the receiver (dongle)
 * firmware. The Check methods fetch a version text through http_ and store it per kind in remote_
 * under lock_. When the result is newer than the installed software or the device firmware, they
 * mark the matching button available and queue an update through deps_. Update downloads the
 * archive named after the version into the data folder's temp/, extracts it, makes the unpacked
 * updater executable, asks the user and starts it, ending the program only when the start
 * succeeds.
 */
#include "update/update_rules.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text_utf.h"
#include "device/keyboard_hid.h"
#include "platform/private_folder.h"
#include "update/extract_archive.h"
#include "update/version_text.h"

extern char** environ;

namespace {

// The kind's numeric value indexes both kFiles and remote_, so kFiles rows must follow the enum
// order.
int Index(UpdateKind kind) { return static_cast<int>(kind); }

// What each kind fetches and unpacks.
struct KindFiles {
  // Appended to the kind's base URL to fetch the version text. archive_prefix plus the version
  // names both the archive and the updater.
  const wchar_t* version_file;
  const wchar_t* archive_prefix;
  int message;
  int title;
};
const KindFiles& FilesOf(UpdateKind kind) {
  static const KindFiles kFiles[] = {
      {L"version", L"Keyboard-Software-", kSoftwareUpdateMessage, kSoftwareUpdateTitle},
      {L"version", L"FirmwareUpdateTool-", kFirmwareUpdateMessage, kFirmwareUpdateTitle},
      {L"dongle_version", L"DongleFirmwareUpdateTool-", kDongleUpdateMessage, kDongleUpdateTitle},
  };
  return kFiles[Index(kind)];
}

std::wstring BaseOf(const UpdateSources& sources, UpdateKind kind) {
  switch (kind) {
    case UpdateKind::kSoftware: return sources.softwareUrl;
    case UpdateKind::kFirmware: return sources.firmwareUrl;
    case UpdateKind::kDongle: return sources.dongleUrl;
  }
  // Only reached for a value outside the three kinds. The empty result makes Update give up.
  return L"";
}

// The unpacked updater, made executable for this user only; false when it is not a regular
// file of its own (a link, a folder, missing).
bool MakeExecutable(const std::string& program) {
  // O_NOFOLLOW refuses a link at the final name. fstat and fchmod act on the same descriptor, so
  // the file checked is the file changed.
  const int fd = ::open(program.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// Spawns the program in a new session (POSIX_SPAWN_SETSID) with an empty signal mask and only its
// own path as argument. It returns true only when posix_spawn succeeded, and the child is not
// waited for.
bool StartDetached(const std::string& program) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  return started == 0;
}

// http_ is built from deps_.http after deps_ was moved in. This relies on deps_ being initialised
// first, which C++ does only if it is declared before http_.
UpdateRules::UpdateRules(UpdateDeps deps, UpdateView& view)
    : deps_(std::move(deps)), view_(view), http_(deps_.http) {}

std::wstring UpdateRules::RemoteVersion(UpdateKind kind) const {
  std::lock_guard guard(lock_);
  return remote_[Index(kind)];
}

void UpdateRules::SetRemote(UpdateKind kind, const std::wstring& version) {
  std::lock_guard guard(lock_);
  remote_[Index(kind)] = version;
}

bool UpdateRules::Available(UpdateButton button) const {
  return button == UpdateButton::kSoftware ? software_available_.load()
                                           : firmware_available_.load();
}

void UpdateRules::MarkAvailable(UpdateButton button) {
  (button == UpdateButton::kSoftware ? software_available_ : firmware_available_) = true;
  view_.ShowUpdateAvailable(button);
}

std::string UpdateRules::TempFolder() const {
  // With no data_folder callback or an empty folder the result is "", and Update then stops.
  const std::wstring data = deps_.data_folder ? deps_.data_folder() : L"";
  return data.empty() ? "" : Utf8FromWide(data) + "temp/";
}

std::wstring UpdateRules::FetchVersion(const std::wstring& base, const wchar_t* file) {
  if (base.empty()) return L"";
  std::string text;
  // Any outcome other than complete gives "", as may AcceptVersionText for text it rejects.
  if (http_.FetchText(Utf8FromWide(base + file), text) != kHttpComplete) return L"";
  return AcceptVersionText(WideFromUtf8(text));
}

int UpdateRules::DeviceVersion(UpdateKind kind) const {
  // -1 when there is no HID access or the read fails, and that value goes on to FirmwareOutdated.
  uint16_t version = 0;
  if (!deps_.hid) return -1;
  const bool read = kind == UpdateKind::kDongle ? deps_.hid->ReceiverVersion(version)
                                                : deps_.hid->KeyboardVersion(version);
  return read ? version : -1;
}

void UpdateRules::CheckSoftware() {
  const UpdateSources sources = deps_.sources();
  const std::wstring remote = FetchVersion(sources.softwareUrl, L"version");
  if (remote.empty()) return;
  SetRemote(UpdateKind::kSoftware, remote);
  if (!UpdateOffered(CompareVersions(sources.softwareVersion, remote))) return;
  MarkAvailable(UpdateButton::kSoftware);
  if (deps_.queue_update) deps_.queue_update(UpdateKind::kSoftware);
}

void UpdateRules::CheckFirmware(UpdateKind kind) {
  // Cleared first so a failed fetch leaves no stale version for this kind, unlike CheckSoftware.
  SetRemote(kind, L"");
  const std::wstring remote =
      FetchVersion(BaseOf(deps_.sources(), kind), FilesOf(kind).version_file);
  if (remote.empty()) return;
  SetRemote(kind, remote);
  if (!FirmwareOutdated(DeviceVersion(kind), remote)) return;
  MarkAvailable(UpdateButton::kFirmware);
  if (deps_.queue_update) deps_.queue_update(kind);
}

void UpdateRules::Update(UpdateKind kind) {
  const KindFiles& files = FilesOf(kind);
  const std::wstring base = BaseOf(deps_.sources(), kind);
  std::wstring version;
  // Software reuses the version stored by CheckSoftware (empty, and so no update, if none was
  // stored). Firmware kinds fetch it again.
  if (kind == UpdateKind::kSoftware) {
    version = RemoteVersion(kind);
  } else {
    version = FetchVersion(base, files.version_file);
    if (!version.empty()) SetRemote(kind, version);
  }
  const std::string temp = TempFolder();
  if (version.empty() || base.empty() || temp.empty() || !EnsureDirectory(WideFromUtf8(temp)))
    return;

  // Example: firmware version "1.2.3" gives temp/FirmwareUpdateTool-1.2.3.zip and the updater
  // temp/FirmwareUpdateTool-1.2.3.
  const std::wstring name = files.archive_prefix + version;
  const std::string archive = temp + Utf8FromWide(name + L".zip");
  const std::string program = temp + Utf8FromWide(name);
  ::unlink(archive.c_str());
  // An updater left by an earlier, declined update must not pass for this one.
  ::unlink(program.c_str());

  const int downloaded =
      http_.DownloadFile(Utf8FromWide(base + L"//" + name + L".zip"), archive,
                         [this](int percent) { view_.ShowDownloadProgress(percent); });
  if (downloaded != kHttpComplete) {
    view_.HideDownloadProgress();
    return;
  }
  // Extracts straight into temp/. The archive is deleted whatever the result.
  const ExtractReport report = ExtractArchive(archive, temp);
  ::unlink(archive.c_str());
  // Proceeds only when every entry was extracted and the updater is a regular file.
  if (!report.Complete() || !MakeExecutable(program)) return;
  if (!view_.AskUser(files.message, files.title, true)) return;
  // The program ends only when the updater was actually started.
  if (deps_.start_updater && deps_.start_updater(program)) view_.EndProgram();
}

void UpdateRules::OnSoftwareButton() {
  // When an update is known, the button queues it. Otherwise it only tells the user the software
  // is current.
  if (software_available_) {
    if (deps_.queue_update) deps_.queue_update(UpdateKind::kSoftware);
    return;
  }
  view_.AskUser(kSoftwareUpToDateMessage, kSoftwareButtonTitle, false);
}

void UpdateRules::OnFirmwareButton() {
  // Always asks first, and on consent queues kFirmware, never kDongle.
  const int message = firmware_available_ ? kFirmwareNewerMessage : kFirmwareAskMessage;
  if (view_.AskUser(message, kFirmwareButtonTitle, true) && deps_.queue_update)
    deps_.queue_update(UpdateKind::kFirmware);
}
