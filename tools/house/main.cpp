// peekaboo-house: compiles floor plans into map scene files, or checks that they are up to date.
//   peekaboo-house [--check] [--out DIR] resources/Maps/src/Map0.txt ...
// Output goes next to the src folder (resources/Maps/Map0.json) unless --out is given.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "house.hpp"

namespace {

// Reads the whole file as raw bytes. Binary mode matters because `main` compares the result byte
// for byte with the generated scene, so no newline translation may happen. An empty file still
// returns true with an empty string; false means that it could not be opened.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// A folder named exactly "src" is dropped, any other is kept: "resources/Maps/src/Map0.txt" gives
// "resources/Maps/Map0.json", "src/Map0.txt" gives "./Map0.json" and "plans/Map0.txt" gives
// "plans/Map0.json". With `outDir` set, only the base name of the source counts.
std::string OutputPath(const std::string& src, const std::string& outDir) {
  size_t slash = src.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : src.substr(0, slash);
  std::string base = slash == std::string::npos ? src : src.substr(slash + 1);
  base = base.substr(0, base.find('.')) + ".json";
  if (!outDir.empty()) return outDir + "/" + base;
  size_t up = dir.find_last_of('/');
  std::string parent = dir.substr(up == std::string::npos ? 0 : up + 1) == "src"
                           ? (up == std::string::npos ? "." : dir.substr(0, up))
                           : dir;
  return parent + "/" + base;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string outDir;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::puts(
          "peekaboo-house [--check] [--out DIR] MapN.txt...\n"
          "  compiles floor plans into map scene files MapN.json (next to the src folder by default)\n"
          "  --check  only verify that every plan is valid and its scene file is up to date");
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "peekaboo-house: unknown option %s\n", a.c_str());
      return 2;
    } else {
      inputs.push_back(a);
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "peekaboo-house: no floor plan given (see --help)\n");
    return 2;
  }
  // A bad plan is counted and the loop goes on, so one run reports on every input. The exit code
  // is 1 if any failed; 2 is kept for a wrong command line.
  int failures = 0;
  for (auto& src : inputs) {
    std::string text;
    if (!ReadFile(src, text)) {
      std::fprintf(stderr, "%s:1:1: cannot read the file\n", src.c_str());
      ++failures;
      continue;
    }
    int index = house::IndexFromFileName(src);
    if (index < 0) {
      std::fprintf(stderr, "%s:1:1: a floor plan file is named MapN.txt\n", src.c_str());
      ++failures;
      continue;
    }
    house::Result r = house::Compile(text, src, index);
    for (auto& d : r.errors) std::fprintf(stderr, "%s\n", d.ToString().c_str());
    // Warnings are printed for failed and good plans alike and do not count as failures.
    for (auto& d : r.warnings)
      std::fprintf(stderr, "%s:%d:%d: warning: %s\n", d.file.c_str(), d.line, d.column, d.message.c_str());
    if (!r.ok) {
      ++failures;
      continue;
    }
    const std::string out = OutputPath(src, outDir);
    const std::string scene = house::SceneText(r.scene);
    // Check mode writes nothing. A missing scene file counts as out of date, just like one that
    // differs in a single byte.
    if (check) {
      std::string existing;
      if (!ReadFile(out, existing) || existing != scene) {
        std::fprintf(stderr, "%s: out of date with %s (run peekaboo-house %s)\n", out.c_str(), src.c_str(),
                     src.c_str());
        ++failures;
      }
      continue;
    }
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << scene;
    // Flushing here brings out write errors while they can still be reported. A stream that failed
    // to open also ends up in this branch.
    if (!o.flush()) {
      std::fprintf(stderr, "%s: cannot write\n", out.c_str());
      ++failures;
      continue;
    }
    std::printf("%s: %d spots, %d kid markers, %d rooms -> %s\n", src.c_str(), r.spotCount, r.markerCount, r.roomCount,
                out.c_str());
  }
  return failures ? 1 : 0;
}
