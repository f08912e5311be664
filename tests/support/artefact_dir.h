#pragma once
// Where tests leave pictures for a reviewer: build/tests/artefacts/ (created on first use).
#include <filesystem>
#include <string>

namespace test_support {

inline std::string ArtefactPath(const std::string& file_name) {
  const std::filesystem::path dir =
      std::filesystem::path(VANTOR_PROGRAM_DIR) / ".." / "tests" / "artefacts";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / file_name).lexically_normal().string();
}

}  // namespace test_support
