// A fresh folder per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/content_dir.h"
#include "platform/engine/log.h"

namespace sbtest {

inline std::string ReadFile(const std::filesystem::path& p) {
  // Binary mode keeps the bytes unchanged, so damaged files can be compared exactly.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // caller goes on.
  std::ofstream(p, std::ios::binary) << bytes;
}

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Log::Clear(); }

  static bool LoggedError(const std::string& fragment) {
    for (const auto& line : platform::Log::Lines())
      if (line.level == platform::LogLevel::Error && line.text.find(fragment) != std::string::npos) return true;
    return false;
  }

  // Must stay declared before dir_, whose initialiser reads it.
  testing_support::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
};

}  // namespace sbtest
