/*
 * Builds trees of game objects from JSON text. The text is first checked for nesting depth and
 * parsed, then Reader creates each root and its descendants recursively, cloning templates where
 * an entry names one. References between objects cannot be bound while the targets may not exist
 * yet, so they are collected along with the ids and resolved once all roots are built. Bad input
 * ends the whole load with a LoadError that names the file and, where known, the object, component
 * and field.
 */
#include "engine/assets/scene_file.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

namespace {
/// Rejects text nested deeper than kMaxJsonDepth before anything is built: the reader walks the
/// hierarchy recursively, so its depth must be bounded (the parser itself keeps its own stack).
class DepthCheck final : public nlohmann::json_sax<Json> {
 public:
  int deepest = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;  // reported by the real parse below, with line and column
  }

 private:
  bool Open() {
    // The level is counted before it is refused, so input that is too deep leaves deepest at
    // kMaxJsonDepth + 1. That is how the caller tells it from a syntax error, which also stops the
    // scan.
    deepest = std::max(deepest, ++depth_);
    return depth_ <= kMaxJsonDepth;
  }
  bool Close() {
    --depth_;
    return true;
  }
  int depth_ = 0;
};
}  // namespace

Json ParseJsonWithComments(const std::string& text, const std::string& fileLabel) {
  DepthCheck depth;
  // The result is ignored because false can mean either excess depth or bad syntax; deepest
  // settles the first and the parse below reports the second.
  Json::sax_parse(text, &depth, nlohmann::detail::input_format_t::json, true, /*ignore_comments=*/true);
  if (depth.deepest > kMaxJsonDepth)
    throw LoadError(fileLabel + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                    " levels of objects and lists");
  try {
    return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    throw LoadError(fileLabel + ": bad JSON: " + e.what());
  }
}

namespace {

class Reader final : public LoadContext {
 public:
  Reader(Engine* engine, std::string file) : engine_(engine), file_(std::move(file)) {}

  void DeferRef(long id, std::function<bool(Object*)> bind) override {
    // Keeps a copy of where_, because by the time ResolveAll reports a bad reference the reader
    // has moved on and cleared it.
    deferred_.push_back({id, std::move(bind), where_});
  }
  GameObject* LoadTemplate(const std::string& path) override {
    std::string error;
    GameObject* t = engine_->resources().LoadTemplate(path, &error);
    // Turns the null result into an exception, so a failure in a nested template unwinds every
    // enclosing build and carries its message outward.
    if (!t) throw LoadError(error);
    return t;
  }
  Engine* engine() override { return engine_; }

  // Creates one object and, recursively, its children. The parent path is used only for error
  // messages and is empty for a root. The base object comes first, either new or cloned, and the
  // entry's properties are then applied over it, so whatever the entry omits keeps the template's
  // value.
  std::unique_ptr<GameObject> Build(const Json& j, const std::string& parentPath) {
    if (!j.is_object()) Fail(parentPath, "", "", "an object entry must be a JSON object");
    std::string name;
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(parentPath.empty() ? "?" : parentPath + "/?", "", "name", "expected a string");
      name = j["name"].get<std::string>();
    }
    std::unique_ptr<GameObject> go;
    if (j.contains("template")) {
      if (!j["template"].is_string()) Fail(parentPath, "", "template", "expected a template path");
      std::string path = j["template"].get<std::string>();
      GameObject* tpl;
      try {
        tpl = LoadTemplate(path);
      } catch (const LoadError& e) {
        // The object's final name is not known yet, so an unnamed entry is reported by its
        // template path: under "Level", template "bat" shows as "Level/bat".
        const std::string self = name.empty() ? path : name;
        Fail(parentPath.empty() ? self : parentPath + "/" + self, "", "template", e.what());
      }
      CloneContext ctx;
      go.reset(engine_->CloneTreeInternal(tpl, ctx));
      // An empty "name" counts as absent here, and the clone takes the template's name.
      if (name.empty()) name = tpl->name;
    } else {
      go = std::make_unique<GameObject>(engine_, name);
    }
    go->name = name;
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    auto ctxFail = [&](const std::string& comp, const std::string& field, const std::string& why) {
      Fail(path, comp, field, why);
    };
    if (j.contains("id")) {
      if (!j["id"].is_number_integer()) ctxFail("", "id", "expected an integer id");
      Register(j["id"].get<long>(), go.get(), path);
    }
    // Every key that Build reads must be listed here, or files using it are rejected; in return, a
    // misspelt key is an error rather than silently ignored.
    static const char* kKnown[] = {"id",       "name",  "tag",        "layer",    "active",   "position",
                                   "rotation", "scale", "components", "children", "template", "set"};
    for (auto& [key, value] : j.items()) {
      bool known = false;
      for (auto* k : kKnown) known = known || key == k;
      if (!known) ctxFail("", key, "unknown object property");
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) ctxFail("", "tag", "expected a string");
      go->tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) {
      if (!j["layer"].is_number_integer()) ctxFail("", "layer", "expected an integer");
      go->layer = j["layer"].get<int>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) ctxFail("", "active", "expected true or false");
      go->SetActive(j["active"].get<bool>());
    }
    Transform* t = go->transform();
    auto readVec3 = [&](const char* key, Vec3& v) {
      try {
        // Treats x as the start of an array of three floats, so Vec3 must keep its components
        // contiguous and in order.
        detail::ReadFloats(&v.x, 3, j[key]);
      } catch (const LoadError& e) {
        ctxFail("Transform", key, e.what());
      }
    };
    Vec3 v;
    if (j.contains("position")) {
      readVec3("position", v);
      t->SetLocalPosition(v);
    }
    if (j.contains("rotation")) {
      readVec3("rotation", v);
      t->SetLocalEulerAngles(v);
    }
    if (j.contains("scale")) {
      // A single number means uniform scale: 2 becomes (2, 2, 2).
      if (j["scale"].is_number()) {
        float s = j["scale"].get<float>();
        t->SetLocalScale({s, s, s});
      } else {
        readVec3("scale", v);
        t->SetLocalScale(v);
      }
    }
    if (j.contains("set")) {
      if (!j["set"].is_object()) ctxFail("", "set", "expected {\"Type\": {\"field\": value}}");
      for (auto& [typeName, fields] : j["set"].items()) {
        Component* target = nullptr;
        // The first component with the name wins, so a second one of the same type cannot be
        // reached through "set". This step runs before "components", so components added by the
        // same entry are not found here either.
        for (auto& c : go->components())
          if (c->typeName() == typeName) {
            target = c.get();
            break;
          }
        if (!target) ctxFail(typeName, "", "the template has no such component to set");
        ReadFields(target, fields, path, typeName);
      }
    }
    if (j.contains("components")) {
      if (!j["components"].is_array()) ctxFail("", "components", "expected a list");
      for (auto& cj : j["components"]) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          ctxFail("", "components", "each component needs a \"type\" name");
        std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) ctxFail(typeName, "", ComponentRegistry::UnknownTypeMessage(typeName));
        // A type can be registered without a create function; such a type is known by name but
        // cannot be added from a file.
        if (!type->create) ctxFail(typeName, "", "component type cannot be created from a file");
        Component* c = go->AddComponentInternal(type->create(), type, false);
        if (cj.contains("id")) {
          if (!cj["id"].is_number_integer()) ctxFail(typeName, "id", "expected an integer id");
          // Component ids share one table with object ids, so a component and an object in the
          // same file cannot use the same number.
          Register(cj["id"].get<long>(), c, path + " (" + typeName + ")");
        }
        if (cj.contains("enabled")) {
          if (!cj["enabled"].is_boolean()) ctxFail(typeName, "enabled", "expected true or false");
          c->SetEnabledSilentlyInternal(cj["enabled"].get<bool>());
        }
        for (auto& [key, value] : cj.items())
          if (key != "type" && key != "id" && key != "enabled" && key != "fields")
            ctxFail(typeName, key, "unknown component property (field values go under \"fields\")");
        if (cj.contains("fields")) ReadFields(c, cj["fields"], path, typeName);
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) ctxFail("", "children", "expected a list");
      for (auto& ch : j["children"]) {
        // Each generation costs two nesting levels, a list and an object. Under {"objects": [...]}
        // a root sits at level 3, its child at 5 and a grandchild at 7, so kMaxJsonDepth also
        // bounds this recursion.
        go->AdoptChildInternal(Build(ch, path));
      }
    }
    return go;
  }

  void ReadFields(Component* c, const Json& fields, const std::string& path, const std::string& typeName) {
    if (!fields.is_object()) Fail(path, typeName, "fields", "expected an object of field values");
    for (auto& [key, value] : fields.items()) {
      const FieldInfo* f = c->type() ? c->type()->FindField(key) : nullptr;
      if (!f) Fail(path, typeName, key, "no such serialized field");
      // Must be set before read, which may call DeferRef and record this location with the
      // reference.
      where_ = Where(path, typeName, key);
      try {
        f->read(c, value, *this);
      } catch (const LoadError& e) {
        Fail(path, typeName, key, e.what());
      } catch (const std::exception& e) {
        // Covers errors that are not LoadError, such as a JSON type mismatch inside read, so they
        // too gain the field's location.
        Fail(path, typeName, key, e.what());
      }
    }
    where_.clear();
  }

  // Has to run after all roots are built: references may then point forward in the file or into
  // another root.
  void ResolveAll() {
    for (auto& d : deferred_) {
      auto it = ids_.find(d.id);
      if (it == ids_.end())
        throw LoadError(file_ + ": " + d.where + ": dangling reference to id " + std::to_string(d.id));
      // The bind function reports false when the object found is not of the kind the field needs.
      if (!d.bind(it->second))
        throw LoadError(file_ + ": " + d.where + ": id " + std::to_string(d.id) + " is not of the referenced kind");
    }
  }

  // Never returns, which callers depend on: Build uses the template and component pointers
  // straight after checks that end here.
  [[noreturn]] void Fail(const std::string& path, const std::string& comp, const std::string& field,
                         const std::string& why) {
    throw LoadError(file_ + ": " + Where(path, comp, field) + ": " + why);
  }

 private:
  // Empty parts are left out, giving for example: object 'Level/Door' component 'Hinge' field
  // 'speed'.
  static std::string Where(const std::string& path, const std::string& comp, const std::string& field) {
    std::string w = "object '" + path + "'";
    if (!comp.empty()) w += " component '" + comp + "'";
    if (!field.empty()) w += " field '" + field + "'";
    return w;
  }
  void Register(long id, Object* o, const std::string& path) {
    // emplace leaves an existing entry alone and reports false, which exposes a repeated id.
    if (!ids_.emplace(id, o).second)
      throw LoadError(file_ + ": object '" + path + "': duplicate id " + std::to_string(id));
  }
  struct Deferred {
    long id;
    std::function<bool(Object*)> bind;
    std::string where;
  };
  Engine* engine_;
  std::string file_;
  std::string where_;
  // Holds plain pointers into the trees being built, which own the objects. Each Read makes its
  // own Reader, so ids are local to one file and two templates may both use id 1.
  std::unordered_map<long, Object*> ids_;
  std::vector<Deferred> deferred_;
};

}  // namespace

std::vector<std::unique_ptr<GameObject>> SceneFileReader::Read(const std::string& text, const std::string& fileLabel) {
  Json doc = ParseJsonWithComments(text, fileLabel);
  Reader reader(engine_, fileLabel);
  std::vector<std::unique_ptr<GameObject>> roots;
  const Json* list = nullptr;
  // Declared out here because list may point to it after the branch ends.
  Json single;
  if (doc.is_object() && doc.contains("objects")) {
    list = &doc["objects"];
  } else if (doc.is_object() && doc.contains("object")) {
    // Wraps the lone object in a list so both forms share the loop below; if both keys are
    // present, "objects" is used.
    single = Json::array({doc["object"]});
    list = &single;
  } else {
    throw LoadError(fileLabel + ": expected {\"objects\": [...]} or {\"object\": {...}}");
  }
  if (!list->is_array()) throw LoadError(fileLabel + ": \"objects\" must be a list");
  try {
    for (auto& o : *list) roots.push_back(reader.Build(o, ""));
    reader.ResolveAll();
  } catch (const Json::exception& e) {
    // A value of the wrong JSON kind somewhere the reader did not check by hand.
    throw LoadError(fileLabel + ": " + e.what());
  }
  return roots;
}

}  // namespace engine
