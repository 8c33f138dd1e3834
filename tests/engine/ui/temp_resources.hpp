#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace uitest {

/// A throw-away resources folder for scene files and pictures written by a test.
struct TempResources {
  std::filesystem::path dir;
  TempResources() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("peekaboo_ui_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir / "Scenes");
    std::filesystem::create_directories(dir / "Sprites");
  }
  ~TempResources() { std::filesystem::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) const {
    std::ofstream(dir / rel, std::ios::binary) << text;
  }
  /// Just the start of a PNG file: signature and header chunk with the picture's size.
  void WritePngHeader(const std::string& rel, std::uint32_t w, std::uint32_t h) const {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (std::uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);
    Write(rel, s);
  }
};

}  // namespace uitest
