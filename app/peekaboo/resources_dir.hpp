// Where the game's resources are: the folder given on the command line, else the installed folder
// beside the binary (PREFIX/bin/peekaboo -> PREFIX/share/peekaboo-house), else the source folder the
// build came from.
#pragma once
#include <string>
#include <vector>

namespace peekaboo {

/// A folder holds the game's resources when its main scene is there.
bool HoldsResources(const std::string& dir);

/// The folder the running binary is in ("" when it cannot be told).
std::string ExecutableDir(const char* argv0);

/// The folders looked at, in order, when no folder is given: installed beside the binary, then the
/// build's source folder.
std::vector<std::string> ResourceCandidates(const std::string& exeDir, const std::string& builtIn);

/// The resources folder to run on. `given` (from --resources) wins and must hold resources; else the
/// first candidate that does. On failure returns "" and says why in `error`.
std::string FindResources(const std::string& given, const std::string& exeDir, const std::string& builtIn,
                          std::string& error);

}  // namespace peekaboo
