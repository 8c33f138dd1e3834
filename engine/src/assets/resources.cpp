/*
 * Turns resource names into files under a root folder and caches the templates built from them, so
 * a repeated request returns the same object. LoadTemplate checks the cache, resolves the name and
 * hands the text to SceneFileReader, which may call back into LoadTemplate for nested templates.
 * Asynchronous requests wait in pending_ until ProcessAsyncInternal loads them the same way. The
 * cache owns the templates, so returned pointers last only until ClearInternal.
 */
#include "engine/assets/resources.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/scene_file.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Paths are resource names, never a way out of the resources folder.
bool SafeRelative(const std::string& p) {
  if (p.empty() || p[0] == '/') return false;
  fs::path rel(p);
  // Parts are compared whole: "ui/../x" is refused even though it stays inside the root, while
  // "ui/..x" passes.
  for (auto& part : rel)
    if (part == "..") return false;
  return true;
}
}  // namespace

Resources::Resources(Engine* engine, std::string root) : engine_(engine), root_(std::move(root)) {}
Resources::~Resources() {
  ClearInternal();
}

std::string Resources::ResolveFile(const std::string& path, const std::vector<std::string>& exts) const {
  // Without a resources folder nothing resolves (never the working directory).
  if (!SafeRelative(path) || root_.empty()) return {};
  std::error_code ec;
  for (auto& e : exts) {
    // The extension is appended, not substituted, and list order decides ties: with a.json and
    // a.prefab both present, LoadTemplate gets a.json.
    fs::path p = fs::path(root_) / (path + e);
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

bool Resources::TemplateExists(const std::string& path) const {
  return templates_.count(path) > 0 || !ResolveFile(path, {".json", ".prefab"}).empty();
}

GameObject* Resources::LoadTemplate(const std::string& path) {
  std::string error;
  GameObject* t = LoadTemplate(path, &error);
  if (!t) Log::Error("[Resources] " + error);
  return t;
}

GameObject* Resources::LoadTemplate(const std::string& path, std::string* error) {
  auto it = templates_.find(path);
  if (it != templates_.end()) {
    // A null entry means this template is still being built further up the call stack. If a uses b
    // and b uses a, the inner request for a fails here, and each outer load then erases its own
    // marker.
    if (!it->second && error) *error = "template '" + path + "' refers to itself";
    return it->second.get();
  }
  std::string file = ResolveFile(path, {".json", ".prefab"});
  if (file.empty()) {
    if (error) *error = "template '" + path + "' not found under " + root_;
    return nullptr;
  }
  templates_[path] = nullptr;  // marks "loading" so a cycle fails instead of recursing
  try {
    auto roots = SceneFileReader(engine_).Read(ReadFile(file), file);
    if (roots.size() != 1)
      throw LoadError(file + ": a template holds exactly one root object, found " + std::to_string(roots.size()));
    templates_[path] = std::move(roots.front());
    return templates_[path].get();
  } catch (const LoadError& e) {
    templates_.erase(path);
    if (error) *error = e.what();
    return nullptr;
  }
}

std::vector<GameObject*> Resources::LoadSeries(const std::string& prefix) {
  std::vector<GameObject*> out;
  for (int i = 0;; ++i) {
    std::string p = prefix + std::to_string(i);
    // Numbering starts at 0 and stops at the first gap: with coin0, coin1 and coin3 present,
    // prefix "coin" gives two templates.
    if (!TemplateExists(p)) break;
    GameObject* t = LoadTemplate(p);
    if (!t) break;
    out.push_back(t);
  }
  return out;
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
  // The empty extension comes last, so a name may also carry its own, as in "notes.md".
  std::string file = ResolveFile(path, {".json", ".txt", ""});
  if (file.empty()) return std::nullopt;
  return ReadFile(file);
}

std::vector<std::string> Resources::ListFolder(const std::string& folder, const std::vector<std::string>& exts) const {
  std::set<std::string> names;
  if (!SafeRelative(folder) || root_.empty()) return {};
  std::error_code ec;
  fs::path dir = fs::path(root_) / folder;
  if (!fs::is_directory(dir, ec)) return {};
  for (auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (!exts.empty() && std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
    // The set sorts the names and merges equal stems: a.json and a.txt are listed once, as "a".
    names.insert(entry.path().stem().string());
  }
  return {names.begin(), names.end()};
}

void Resources::UnloadUnusedAssets() {
  for (auto& [type, table] : assets_)
    for (auto it = table.begin(); it != table.end();)
      if (it->second.use_count() <= 1)
        it = table.erase(it);
      else
        ++it;
}

void Resources::AsyncLoad::OnCompleted(std::function<void(AsyncLoad&)> fn) {
  if (done)
    fn(*this);
  else
    callbacks.push_back(std::move(fn));
}

std::shared_ptr<Resources::AsyncLoad> Resources::LoadTemplateAsync(const std::string& path) {
  auto op = std::make_shared<AsyncLoad>();
  pending_.emplace_back(path, op);
  return op;
}

void Resources::ProcessAsyncInternal() {
  if (pending_.empty()) return;
  // The queue is emptied first, so requests made by callbacks below join pending_ for a later call
  // instead of changing the list being walked.
  auto batch = std::move(pending_);
  pending_.clear();
  for (auto& [path, op] : batch) {
    // The test uses the value before the decrement: with framesLeft at 2, two calls put the
    // request back and the third loads it.
    if (op->framesLeft-- > 0) {
      pending_.emplace_back(path, op);
      continue;
    }
    std::string error;
    op->result = LoadTemplate(path, &error);
    op->ok = op->result != nullptr;
    op->error = error;
    // Set before the callbacks run, so a callback that registers another through OnCompleted has
    // it called at once.
    op->done = true;
    auto cbs = std::move(op->callbacks);
    op->callbacks.clear();
    for (auto& cb : cbs) cb(*op);
  }
}

void Resources::ClearInternal() {
  templates_.clear();
  assets_.clear();
  // Requests still waiting are dropped without their callbacks being run.
  pending_.clear();
}

}  // namespace engine
