// What the plan tests share: editing a fixture plan, finding things in the compiled scene, and
// checking where a broken plan's error lands.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "house.hpp"

namespace house_test {

/// The fixture with its first `from` replaced; a `from` that is not there fails the test.
inline std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

/// The object called `name` in a compiled scene, searched depth first from `o`; null when absent.
inline const house::Json* Find(const house::Json& o, const std::string& name) {
  if (o.value("name", "") == name) return &o;
  if (o.contains("children"))
    for (auto& c : o["children"])
      if (auto* f = Find(c, name)) return f;
  return nullptr;
}

/// The first component of `type` on a compiled object; null when it has none.
inline const house::Json* ComponentOf(const house::Json& o, const std::string& type) {
  if (o.contains("components"))
    for (auto& c : o["components"])
      if (c["type"] == type) return &c;
  return nullptr;
}

/// A plan broken in one way, and the error it must give.
struct BadCase {
  const char* what;
  std::string text;
  int line;
  int column;
  const char* fragment;
};

/// Compiles each case as Map3.txt: it must fail with an error at its line and column holding its
/// fragment, and every error must start with the file name.
inline void ExpectErrorsAt(const std::vector<BadCase>& cases) {
  for (auto& c : cases) {
    auto r = house::Compile(c.text, "Map3.txt", 3);
    EXPECT_FALSE(r.ok) << c.what;
    bool found = false;
    std::string all;
    for (auto& d : r.errors) {
      all += d.ToString() + "\n";
      if (d.line == c.line && d.column == c.column && d.message.find(c.fragment) != std::string::npos) found = true;
      EXPECT_EQ(d.ToString().rfind("Map3.txt:", 0), 0u) << c.what << ": errors start with the file name";
    }
    EXPECT_TRUE(found) << c.what << ": expected Map3.txt:" << c.line << ":" << c.column << ": ..." << c.fragment
                       << "\ngot:\n"
                       << all;
  }
}

}  // namespace house_test
