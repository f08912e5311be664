#pragma once
// A private temporary folder for the fuzz targets that read files, removed with its
// contents at exit. It lies in /dev/shm when that exists (no disk writes per input),
// else in $TMPDIR or /tmp.
#include <string>
#include <string_view>

class TempFolder {
 public:
  explicit TempFolder(const char* prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Creates the folder (its parent must exist); true when it exists afterwards.
bool MakeFolder(const std::string& path);
// Replaces the file's contents; aborts when it cannot (the harness is broken then).
void WriteFileOrDie(const std::string& path, std::string_view bytes);
