/*
 * Picks the folder the game loads its resources from. FindResources either accepts the folder it
 * was given or fails, without falling back; with none given it tries the places from
 * ResourceCandidates in order. HoldsResources is the test in both cases.
 */
#include "peekaboo/resources_dir.hpp"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace peekaboo {

// The error_code overload makes an unreadable path count as "no" instead of throwing.
bool HoldsResources(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(fs::path(dir) / "Scenes" / "Main.json", ec);
}

std::string ExecutableDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 && *argv0) {
    // No /proc: a path on the command line still tells (a bare name found on PATH does not).
    exe = fs::absolute(argv0, ec);
  }
  // A successful fs::absolute clears ec, so an error here means neither way worked.
  if (ec || exe.empty()) return "";
  return exe.parent_path().string();
}

std::vector<std::string> ResourceCandidates(const std::string& exeDir, const std::string& builtIn) {
  std::vector<std::string> out;
  // For example, /opt/game/bin gives /opt/game/share/peekaboo-house.
  if (!exeDir.empty())
    out.push_back((fs::path(exeDir) / ".." / "share" / "peekaboo-house").lexically_normal().string());
  if (!builtIn.empty()) out.push_back(builtIn);
  return out;
}

std::string FindResources(const std::string& given, const std::string& exeDir, const std::string& builtIn,
                          std::string& error) {
  error.clear();
  if (!given.empty()) {
    std::error_code ec;
    if (!fs::is_directory(given, ec)) {
      error = "--resources " + given + ": no such folder";
      return "";
    }
    if (!HoldsResources(given)) {
      error = "--resources " + given + ": no Scenes/Main.json in it (give a copy of the game's resources folder)";
      return "";
    }
    // Made absolute so that a later change of working directory doesn't matter.
    return fs::absolute(given, ec).lexically_normal().string();
  }
  const std::vector<std::string> candidates = ResourceCandidates(exeDir, builtIn);
  for (const std::string& c : candidates)
    if (HoldsResources(c)) return c;
  error = "no resources found (looked in";
  for (const std::string& c : candidates) error += " " + c;
  error += "); give --resources DIR";
  return "";
}

}  // namespace peekaboo
