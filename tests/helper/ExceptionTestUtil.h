// Shared by the exception recorder's suites: a fresh storage root per test
// and readers for what the recorder leaves there.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "helper/exception/ExceptionRecorder.h"
#include "helper/exception/ExceptionReport.h"

namespace ExceptionTest {

namespace fs = std::filesystem;

inline fs::path FreshRoot() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  fs::path root = fs::path(GAPSTRIDE_TEST_TMP) / "exception" / name;
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Report number -> text, for every report file in the folder.
inline std::map<long long, std::string> Reports(const fs::path& root) {
  std::map<long long, std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root / VoGameFrameworkHelper::ExceptionRecorder::kFolderName, ec)) {
    auto n = VoGameFrameworkHelper::ExceptionReport::NumberOf(entry.path().filename().string(), "test_win");
    if (n) out[*n] = ReadAll(entry.path());
  }
  return out;
}

inline std::string Counter(const fs::path& root) {
  return ReadAll(root / VoGameFrameworkHelper::ExceptionRecorder::kCountFileName);
}

}  // namespace ExceptionTest
