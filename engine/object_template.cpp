#include "engine/object_template.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/type_name.h"

namespace engine {

using Json = nlohmann::json;

namespace detail {

struct TypeEntry {
    std::string name;
    std::type_index type;
    bool is_behaviour;
    Component& (*create)(Object&);
    void (*apply)(Component&, const TemplateProperties&);
};

struct ComponentSpec {
    std::shared_ptr<const TypeEntry> type;
    // Top-level references (and references in top-level lists) are resolved to {"$node": n} or
    // {"$node": n, "$component": c}: indices into the node list and that node's components.
    Json properties = Json::object();
    std::optional<bool> enabled;
    std::string where;  // for messages: the node and the type
};

struct NodeSpec {
    std::string name;
    std::string path;  // below the root; "" for the root itself
    int parent = -1;
    bool active = true;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale = Vector3::One();
    std::vector<ComponentSpec> components;
};

// The parts of one copy under construction, by the template's node and component positions.
struct TemplateInstance {
    std::vector<Object*> nodes;
    std::vector<std::vector<Component*>> components;
};

}  // namespace detail

struct ObjectTemplate::Data {
    std::vector<detail::NodeSpec> nodes;  // depth first; the root comes first
};

namespace {

using detail::ComponentSpec;
using detail::NodeSpec;
using detail::TypeEntry;

constexpr int kMaxDepth = 100;  // deeper trees are refused instead of exhausting the stack
// A node takes two levels of JSON (its object, its "children") and its properties a few more; a text
// far deeper than any tree that may be built is refused while it is read, before it is built in memory
// (copying such a value would exhaust the stack), and a tree just too deep still says so.
constexpr int kMaxJsonDepth = 4 * kMaxDepth + 32;
constexpr const char* kRef = "$ref";
constexpr const char* kNode = "$node";
constexpr const char* kComponent = "$component";

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const TypeEntry>, std::less<>> types;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<const TypeEntry> find_type(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.types.find(name);
    return it == r.types.end() ? nullptr : it->second;
}

// "a//b/" and "/a/b" both name "a/b", as Object::Find reads them.
std::string normalize_path(std::string_view path) {
    std::string out;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        if (!out.empty()) out += '/';
        out += name;
    }
    return out;
}

// The most containers open at once in the text, counting brackets outside texts. Up to the first
// fault the parser meets, it reads the text's texts and brackets as this count does, so the count is
// never below the depth the parser reaches.
int most_open_containers(std::string_view json) {
    int open = 0, most = 0;
    bool in_text = false;
    for (std::size_t at = 0; at < json.size(); ++at) {
        const char c = json[at];
        if (in_text) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '{' || c == '[') {
            most = std::max(most, ++open);
        } else if (c == '}' || c == ']') {
            --open;
        }
    }
    return most;
}

bool is_reference(const Json& value) { return value.is_object() && value.contains(kRef); }
// The resolved form must never come from the text itself: it would index the copy unchecked.
bool is_reserved(const Json& value) {
    return value.is_object() && !value.contains(kRef) &&
           (value.contains(kNode) || value.contains(kComponent));
}

bool read_numbers(const Json& value, size_t count, float* out) {
    if (!value.is_array() || value.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

// Reads the JSON tree into the flat node list, checking the form as it goes.
class Parser {
public:
    std::vector<NodeSpec> nodes;
    std::string error;

    // The document is read once and dropped: properties are moved out of it rather than copied.
    bool node(Json& json, int parent, int depth) {
        // Named only for a message: most nodes never need it.
        const auto where = [&] {
            return parent < 0 ? std::string("the root") : "a child of " + label(parent);
        };
        if (depth > kMaxDepth) return fail("nodes are nested deeper than " + std::to_string(kMaxDepth));
        if (!json.is_object()) return fail(where() + " is not an object");
        for (const auto& [key, value] : json.items())
            if (key != "name" && key != "active" && key != "transform" && key != "components" &&
                key != "children")
                return fail(where() + " has an unknown key \"" + key + "\"");
        const auto name = json.find("name");
        if (name == json.end() || !name->is_string()) return fail(where() + " has no \"name\" text");
        NodeSpec spec;
        spec.name = name->get<std::string>();
        if (spec.name.empty() || spec.name.find('/') != std::string::npos)
            return fail(where() + " has the name \"" + spec.name + "\": names are not empty and hold no '/'");
        spec.parent = parent;
        if (parent >= 0) {
            const std::string& above = nodes[static_cast<size_t>(parent)].path;
            spec.path = above.empty() ? spec.name : above + "/" + spec.name;
        }
        const int index = static_cast<int>(nodes.size());
        nodes.push_back(std::move(spec));
        NodeSpec& self = nodes.back();

        if (auto it = json.find("active"); it != json.end()) {
            if (!it->is_boolean()) return fail(label(index) + ": \"active\" is not true or false");
            self.active = it->get<bool>();
        }
        if (auto it = json.find("transform"); it != json.end() && !transform(*it, self, index)) return false;
        if (auto it = json.find("components"); it != json.end() && !components(*it, index)) return false;
        if (auto it = json.find("children"); it != json.end()) {
            if (!it->is_array()) return fail(label(index) + ": \"children\" is not a list");
            for (Json& child : *it)
                if (!node(child, index, depth + 1)) return false;
        }
        return true;
    }

    // Runs once every node is known, so a reference may point forward in the tree.
    bool resolve_references() {
        for (NodeSpec& node : nodes)
            for (ComponentSpec& component : node.components)
                for (auto& [key, value] : component.properties.items()) {
                    bool reserved = is_reserved(value);
                    if (value.is_array())
                        for (const Json& element : value) reserved = reserved || is_reserved(element);
                    if (reserved)
                        return fail(component.where + "." + key +
                                    ": \"$node\" and \"$component\" are reserved");
                    if (is_reference(value)) {
                        if (!resolve(value, component, key)) return false;
                    } else if (value.is_array()) {
                        for (Json& element : value)
                            if (is_reference(element) && !resolve(element, component, key)) return false;
                    }
                }
        return true;
    }

private:
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    std::string label(int index) const {
        const NodeSpec& n = nodes[static_cast<size_t>(index)];
        return n.path.empty() ? "the root \"" + n.name + "\"" : "node \"" + n.path + "\"";
    }

    bool transform(const Json& json, NodeSpec& self, int index) {
        if (!json.is_object()) return fail(label(index) + ": \"transform\" is not an object");
        for (const auto& [key, value] : json.items()) {
            float v[4] = {};
            if (key == "position" && read_numbers(value, 3, v)) {
                self.position = {v[0], v[1], v[2]};
            } else if (key == "scale" && read_numbers(value, 3, v)) {
                self.scale = {v[0], v[1], v[2]};
            } else if (key == "rotation" && read_numbers(value, 4, v)) {
                self.rotation = {v[0], v[1], v[2], v[3]};
            } else if (key == "position" || key == "scale" || key == "rotation") {
                return fail(label(index) + ": transform \"" + key + "\" is not a list of " +
                            (key == "rotation" ? "4" : "3") + " numbers");
            } else {
                return fail(label(index) + ": transform has an unknown key \"" + key + "\"");
            }
        }
        return true;
    }

    bool components(Json& json, int index) {
        if (!json.is_array()) return fail(label(index) + ": \"components\" is not a list");
        for (Json& entry : json) {
            if (!entry.is_object()) return fail(label(index) + ": a component is not an object");
            for (const auto& [key, value] : entry.items())
                if (key != "type" && key != "enabled" && key != "properties")
                    return fail(label(index) + ": a component has an unknown key \"" + key + "\"");
            const auto type = entry.find("type");
            if (type == entry.end() || !type->is_string())
                return fail(label(index) + ": a component has no \"type\" text");
            ComponentSpec spec;
            const std::string type_name = type->get<std::string>();
            spec.type = find_type(type_name);
            if (!spec.type) return fail(label(index) + ": unknown component type \"" + type_name + "\"");
            spec.where = label(index) + " " + type_name;
            if (auto it = entry.find("enabled"); it != entry.end()) {
                if (!it->is_boolean()) return fail(spec.where + ": \"enabled\" is not true or false");
                if (!spec.type->is_behaviour)
                    return fail(spec.where + ": \"enabled\" is given but the type has no enabled flag");
                spec.enabled = it->get<bool>();
            }
            if (auto it = entry.find("properties"); it != entry.end()) {
                if (!it->is_object()) return fail(spec.where + ": \"properties\" is not an object");
                spec.properties = std::move(*it);
            }
            nodes[static_cast<size_t>(index)].components.push_back(std::move(spec));
        }
        return true;
    }

    bool resolve(Json& value, const ComponentSpec& owner, const std::string& key) {
        const std::string where = owner.where + "." + key;
        for (const auto& [k, v] : value.items())
            if (k != kRef && k != "component")
                return fail(where + ": a reference has an unknown key \"" + k + "\"");
        const Json& path_json = value[kRef];
        if (!path_json.is_string()) return fail(where + ": \"$ref\" is not a text");
        const std::string path = normalize_path(path_json.get<std::string>());
        int found = -1;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].path != path) continue;
            if (found >= 0) return fail(where + ": the reference \"" + path + "\" names more than one node");
            found = static_cast<int>(i);
        }
        if (found < 0) return fail(where + ": no node \"" + path + "\" for the reference");
        Json resolved = {{kNode, found}};
        if (auto it = value.find("component"); it != value.end()) {
            if (!it->is_string()) return fail(where + ": \"component\" is not a text");
            const std::string type_name = it->get<std::string>();
            const auto& list = nodes[static_cast<size_t>(found)].components;
            int position = -1;
            for (size_t c = 0; c < list.size() && position < 0; ++c)
                if (list[c].type->name == type_name) position = static_cast<int>(c);
            if (position < 0)
                return fail(where + ": " + label(found) + " has no " + type_name + " for the reference");
            resolved[kComponent] = position;
        }
        value = std::move(resolved);
        return true;
    }
};

// The object's path from `root`, root included, for messages.
std::string path_of(const Object& object, const Object& root) {
    std::string path = object.Name();
    for (const Object* at = &object; at != &root && at->Parent();) {
        at = at->Parent();
        path = at->Name() + "/" + path;
    }
    return path;
}

}  // namespace

// --- CopyMap

Object* CopyMap::Map(Object* source) const {
    if (!source) return nullptr;
    auto it = _objects.find(source);
    return it == _objects.end() ? source : it->second;
}

Component* CopyMap::Map(Component* source) const {
    if (!source) return nullptr;
    auto it = _components.find(source);
    return it == _components.end() ? source : it->second;
}

// --- ComponentFactory

bool ComponentFactory::add(std::string type_name, std::type_index type, bool is_behaviour,
                           Component& (*create)(Object&), Read apply) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.types.find(type_name);
    if (it != r.types.end() && it->second->type != type) {
        ReportMessage(LogSeverity::Error, "ComponentFactory: \"" + type_name + "\" is already the name of " +
                                              TypeName(it->second->type) + ", not of " + TypeName(type));
        return false;
    }
    auto entry = std::make_shared<const TypeEntry>(TypeEntry{type_name, type, is_behaviour, create, apply});
    r.types.insert_or_assign(std::move(type_name), std::move(entry));
    return true;
}

bool ComponentFactory::IsRegistered(std::string_view type_name) { return find_type(type_name) != nullptr; }

// --- TemplateProperties

TemplateProperties::TemplateProperties(const ObjectTemplate& owner, const detail::ComponentSpec& spec,
                                       const detail::TemplateInstance& instance)
    : _owner(owner), _spec(spec), _instance(instance) {}

namespace {
const Json* find_value(const Json& properties, std::string_view key) {
    auto it = properties.find(std::string(key));
    return it == properties.end() ? nullptr : &*it;
}
}  // namespace

void TemplateProperties::report(std::string_view key, std::string_view expected) const {
    ReportMessage(LogSeverity::Warning, "ObjectTemplate " + _owner.Name() + ": " + _spec.where + "." +
                                            std::string(key) + " is not " + std::string(expected) +
                                            "; the default is used");
}

bool TemplateProperties::Has(std::string_view key) const { return find_value(_spec.properties, key); }

template <>
std::optional<bool> TemplateProperties::Find<bool>(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    report(key, "true or false");
    return std::nullopt;
}

template <>
std::optional<int> TemplateProperties::Find<int>(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(n);
    } else if (v->is_number_integer()) {
        const auto n = v->get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return static_cast<int>(n);
    }
    report(key, "a 32-bit whole number");
    return std::nullopt;
}

template <>
std::optional<float> TemplateProperties::Find<float>(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<float>();
    report(key, "a number");
    return std::nullopt;
}

template <>
std::optional<std::string> TemplateProperties::Find<std::string>(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    report(key, "a text");
    return std::nullopt;
}

template <>
std::optional<Vector2> TemplateProperties::Find<Vector2>(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    float n[2] = {};
    if (read_numbers(*v, 2, n)) return Vector2{n[0], n[1]};
    report(key, "a list of 2 numbers");
    return std::nullopt;
}

template <>
std::optional<Vector3> TemplateProperties::Find<Vector3>(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    float n[3] = {};
    if (read_numbers(*v, 3, n)) return Vector3{n[0], n[1], n[2]};
    report(key, "a list of 3 numbers");
    return std::nullopt;
}

template <>
std::optional<std::vector<std::string>> TemplateProperties::Find<std::vector<std::string>>(
    std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    std::vector<std::string> out;
    if (v->is_array()) {
        for (const Json& element : *v) {
            if (!element.is_string()) break;
            out.push_back(element.get<std::string>());
        }
        if (out.size() == v->size()) return out;
    }
    report(key, "a list of texts");
    return std::nullopt;
}

namespace {
// A resolved reference's node, or -1 when the value is not one.
int node_index(const Json& value) {
    if (!value.is_object()) return -1;
    auto it = value.find(kNode);
    return it == value.end() ? -1 : it->get<int>();
}
}  // namespace

template <>
std::optional<Object*> TemplateProperties::Find<Object*>(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    const int node = node_index(*v);
    if (node >= 0) return _instance.nodes[static_cast<size_t>(node)];
    report(key, "a node reference");
    return std::nullopt;
}

template <>
std::optional<std::vector<Object*>> TemplateProperties::Find<std::vector<Object*>>(
    std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    std::vector<Object*> out;
    if (v->is_array()) {
        for (const Json& element : *v) {
            const int node = node_index(element);
            if (node < 0) break;
            out.push_back(_instance.nodes[static_cast<size_t>(node)]);
        }
        if (out.size() == v->size()) return out;
    }
    report(key, "a list of node references");
    return std::nullopt;
}

std::optional<Component*> TemplateProperties::find_component(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    if (!v) return std::nullopt;
    const int node = node_index(*v);
    if (node >= 0 && v->contains(kComponent)) {
        const int position = (*v)[kComponent].get<int>();
        return _instance.components[static_cast<size_t>(node)][static_cast<size_t>(position)];
    }
    report(key, "a component reference");
    return std::nullopt;
}

std::string TemplateProperties::GetString(std::string_view key, std::string_view fallback) const {
    if (auto value = Find<std::string>(key)) return std::move(*value);
    return std::string(fallback);
}

bool TemplateProperties::GetBool(std::string_view key, bool fallback) const {
    return Find<bool>(key).value_or(fallback);
}

int TemplateProperties::GetInt(std::string_view key, int fallback) const {
    return Find<int>(key).value_or(fallback);
}

float TemplateProperties::GetFloat(std::string_view key, float fallback) const {
    return Find<float>(key).value_or(fallback);
}

Vector2 TemplateProperties::GetVector2(std::string_view key, Vector2 fallback) const {
    return Find<Vector2>(key).value_or(fallback);
}

Vector3 TemplateProperties::GetVector3(std::string_view key, Vector3 fallback) const {
    return Find<Vector3>(key).value_or(fallback);
}

std::vector<std::string> TemplateProperties::GetStringList(std::string_view key) const {
    return Find<std::vector<std::string>>(key).value_or(std::vector<std::string>{});
}

std::string TemplateProperties::GetJson(std::string_view key) const {
    const Json* v = find_value(_spec.properties, key);
    return v ? v->dump() : std::string();
}

Object* TemplateProperties::GetObject(std::string_view key) const {
    return Find<Object*>(key).value_or(nullptr);
}

std::vector<Object*> TemplateProperties::GetObjects(std::string_view key) const {
    return Find<std::vector<Object*>>(key).value_or(std::vector<Object*>{});
}

// --- ObjectTemplate

ObjectTemplate::ObjectTemplate(Private) : _data(std::make_unique<Data>()) {}
ObjectTemplate::~ObjectTemplate() = default;

std::shared_ptr<const ObjectTemplate> ObjectTemplate::Parse(std::string_view json, std::string name,
                                                            std::string* error) {
    auto fail = [&](const std::string& reason) -> std::shared_ptr<const ObjectTemplate> {
        std::string message = "ObjectTemplate " + name + ": " + reason;
        if (error)
            *error = std::move(message);
        else
            ReportMessage(LogSeverity::Error, message);
        return nullptr;
    };
    Parser parser;
    try {
        // The parser's watch on the depth costs a call per value; a text that never opens more
        // containers than the limit cannot trip it, so only deeper ones are read under watch.
        Json document =
            most_open_containers(json) <= kMaxJsonDepth
                ? Json::parse(json.begin(), json.end())
                : Json::parse(json.begin(), json.end(), [](int depth, Json::parse_event_t, const Json&) {
                      if (depth > kMaxJsonDepth)
                          throw std::length_error("JSON nested deeper than " + std::to_string(kMaxJsonDepth));
                      return true;
                  });
        if (!parser.node(document, -1, 0) || !parser.resolve_references()) return fail(parser.error);
    } catch (const Json::exception& e) {
        return fail(std::string("malformed JSON: ") + e.what());
    } catch (const std::length_error& e) {
        return fail(e.what());
    }
    auto result = std::make_shared<ObjectTemplate>(Private{});
    result->_name = std::move(name);
    result->_data->nodes = std::move(parser.nodes);
    if (error) error->clear();
    return result;
}

const std::string& ObjectTemplate::RootName() const { return _data->nodes.front().name; }

int ObjectTemplate::NodeCount() const { return static_cast<int>(_data->nodes.size()); }

bool ObjectTemplate::HasNode(std::string_view path) const {
    const std::string wanted = normalize_path(path);
    for (const NodeSpec& node : _data->nodes)
        if (node.path == wanted) return true;
    return false;
}

// --- Instantiate

Object& detail::BuildFromTemplate(const ObjectTemplate& source, Object* parent,
                                  const Vector3* local_position) {
    const std::vector<NodeSpec>& nodes = source._data->nodes;
    Engine& engine = parent ? parent->GetEngine() : Engine::Current();
    TemplateInstance instance;
    instance.nodes.resize(nodes.size());
    instance.components.resize(nodes.size());
    Object* root = nullptr;
    try {
        for (size_t i = 0; i < nodes.size(); ++i) {
            const NodeSpec& spec = nodes[i];
            Object* under = i == 0 ? parent : instance.nodes[static_cast<size_t>(spec.parent)];
            Object& made = engine.CreateObject(i == 0 ? spec.name + "(Clone)" : spec.name, under);
            if (i == 0) root = &made;
            // The root stays inactive while the copy is assembled, so no component is enabled before it
            // has its properties.
            made.SetActive(i == 0 ? false : spec.active);
            Transform& t = made.GetTransform();
            t.SetLocalPosition(spec.position);
            t.SetLocalRotation(spec.rotation);
            t.SetLocalScale(spec.scale);
            instance.nodes[i] = &made;
        }
        for (size_t i = 0; i < nodes.size(); ++i)
            for (const ComponentSpec& spec : nodes[i].components) {
                Component& made = spec.type->create(*instance.nodes[i]);
                if (spec.enabled) static_cast<Behaviour&>(made).SetEnabled(*spec.enabled);
                instance.components[i].push_back(&made);
            }
        for (size_t i = 0; i < nodes.size(); ++i)
            for (size_t c = 0; c < nodes[i].components.size(); ++c) {
                const ComponentSpec& spec = nodes[i].components[c];
                if (spec.type->apply)
                    spec.type->apply(*instance.components[i][c], TemplateProperties(source, spec, instance));
            }
    } catch (...) {
        if (root) engine.Destroy(*root);  // no half-built copy stays behind
        throw;
    }
    if (local_position) root->GetTransform().SetLocalPosition(*local_position);
    root->SetActive(nodes.front().active);
    return *root;
}

Object& Instantiate(const ObjectTemplate& source, Object* parent) {
    return detail::BuildFromTemplate(source, parent, nullptr);
}

Object& Instantiate(const ObjectTemplate& source, Object* parent, Vector3 local_position) {
    return detail::BuildFromTemplate(source, parent, &local_position);
}

Object& Instantiate(const Object& source, Object* parent) {
    Engine& engine = source.GetEngine();
    // Take the whole shape first: `parent` may lie inside the source, and the copy must not copy itself.
    struct Item {
        const Object* source;
        int parent;
    };
    std::vector<Item> order{{&source, -1}};
    for (size_t i = 0; i < order.size(); ++i) {
        // Breadth first keeps parents before their children, which is all the build needs.
        const Object& at = *order[i].source;
        for (int c = 0; c < at.ChildCount(); ++c)
            if (const Object* child = at.Child(c); !child->IsDestroyed())
                order.push_back({child, static_cast<int>(i)});
    }
    std::unordered_map<const Object*, std::vector<Component*>> components;
    for (Component* c : source.GetComponentsInChildren<Component>(true))
        components[&c->GetObject()].push_back(c);

    CopyMap map;
    std::vector<Object*> made(order.size());
    std::vector<Component*> copies;
    Object* root = nullptr;
    try {
        for (size_t i = 0; i < order.size(); ++i) {
            const Object& from = *order[i].source;
            Object* under = i == 0 ? parent : made[static_cast<size_t>(order[i].parent)];
            Object& copy = engine.CreateObject(i == 0 ? from.Name() + "(Clone)" : from.Name(), under);
            if (i == 0) root = &copy;
            copy.SetActive(i == 0 ? false : from.ActiveSelf());  // as for templates: enable once complete
            const Transform& t = from.GetTransform();
            copy.GetTransform().SetLocalPosition(t.LocalPosition());
            copy.GetTransform().SetLocalRotation(t.LocalRotation());
            copy.GetTransform().SetLocalScale(t.LocalScale());
            made[i] = &copy;
            map.Add(from, copy);
        }
        for (size_t i = 0; i < order.size(); ++i) {
            auto it = components.find(order[i].source);
            if (it == components.end()) continue;
            for (Component* from : it->second) {
                const ComponentType* type = from->TypeFields();
                if (!type || !type->add_copy) {
                    ReportMessage(LogSeverity::Warning,
                                  "Instantiate: " + TypeName(typeid(*from)) + " on " +
                                      path_of(*order[i].source, source) +
                                      " cannot copy itself and is left out of the copy");
                    continue;
                }
                Component& copy = type->add_copy(*made[i]);
                type->copy(*from, copy);
                const auto* from_behaviour = dynamic_cast<const Behaviour*>(from);
                if (auto* copy_behaviour = dynamic_cast<Behaviour*>(&copy); copy_behaviour && from_behaviour)
                    copy_behaviour->SetEnabled(from_behaviour->Enabled());
                map.Add(*from, copy);
                copies.push_back(&copy);
            }
        }
        for (Component* copy : copies) copy->TypeFields()->remap(*copy, map);
    } catch (...) {
        if (root) engine.Destroy(*root);
        throw;
    }
    root->SetActive(source.ActiveSelf());
    return *root;
}

Component* CopyComponent(const Component& source, Object& target) {
    const ComponentType* type = source.TypeFields();
    if (!type || !type->add_copy) {
        ReportMessage(LogSeverity::Warning,
                      "CopyComponent: " + TypeName(typeid(source)) + " lists no fields and cannot be copied");
        return nullptr;
    }
    Component& copy = type->add_copy(target);
    type->copy(source, copy);
    return &copy;
}

}  // namespace engine
