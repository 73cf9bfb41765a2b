// Where a test keeps the pictures of what it checked, so that they can be looked at.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder the environment variable names, else the test's own temporary folder: under CTest the
// launcher keeps that folder, pictures and all, when the test fails, and removes it when it passes.
// Never the working folder, which may be the checkout.
inline std::string TestPictureFolder(const char* variable) {
  const char* dir = std::getenv(variable);
  if (dir != nullptr && *dir != '\0') return dir;
  return std::filesystem::temp_directory_path().string();
}
