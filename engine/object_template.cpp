#include "engine/object_template.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/json_scan.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/template_reader_checks.h"
#include "engine/thread_owned.h"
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
    std::size_t size;  // of the component type
};

// A template's JSON held in three flat lists: every value, the members and elements of containers (each
// container's own run, an object's members sorted by name as the general parser's objects are), and
// every text and name. Copies read their properties from it without a lookup that allocates.
class TemplateJson {
public:
    // Integer holds what the text wrote with a minus sign, Unsigned the other whole numbers, as the
    // general parser tells them. A Reference is a resolved {"$ref": ...}: a node and a component on it.
    enum class Kind : std::uint8_t { Null, Bool, Unsigned, Integer, Float, String, Array, Object, Reference };
    struct Value {
        Kind kind = Kind::Null;
        bool flag = false;
        std::uint32_t first = 0;  // a text: where it starts in `texts`; a container: its first item
        std::uint32_t size = 0;   // a text's length; a container's count
        union {
            std::uint64_t unsigned_integer;
            std::int64_t integer;
            double real;
            struct {
                std::int32_t node;
                std::int32_t component;  // -1: the node itself
            } ref;
        };
        Value() : unsigned_integer(0) {}
    };
    struct Item {
        std::uint32_t name_first = 0;
        std::uint32_t name_size = 0;
        std::uint32_t value = 0;
    };
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    std::vector<Value> values;  // the root first
    std::vector<Item> items;
    std::string texts;

    const Value& At(std::uint32_t index) const { return values[index]; }
    std::string_view Text(const Value& value) const { return {texts.data() + value.first, value.size}; }
    std::string_view Name(const Item& item) const { return {texts.data() + item.name_first, item.name_size}; }
    const Item* begin(const Value& container) const { return items.data() + container.first; }
    const Item* end(const Value& container) const { return items.data() + container.first + container.size; }

    // The member named `name` of an object, or null.
    const Value* Find(const Value& object, std::string_view name) const {
        if (object.kind != Kind::Object) return nullptr;
        const Item* low = begin(object);
        const Item* high = end(object);
        // Most objects (a component's properties, a reference) hold a few members, and most names
        // asked for are missing: a pass that compares lengths first settles those without a compare
        // of texts. Names in an object are unique, so the pass finds what the search would.
        if (object.size <= 8) {
            for (const Item* it = low; it != high; ++it)
                if (it->name_size == name.size() &&
                    (name.empty() ||
                     std::memcmp(texts.data() + it->name_first, name.data(), name.size()) == 0))
                    return &values[it->value];
            return nullptr;
        }
        while (low < high) {
            const Item* middle = low + (high - low) / 2;
            const int order = Name(*middle).compare(name);
            if (order == 0) return &values[middle->value];
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return nullptr;
    }
    bool IsNumber(const Value& v) const {
        return v.kind == Kind::Unsigned || v.kind == Kind::Integer || v.kind == Kind::Float;
    }
    // As the general parser converts a number to a float: from its own kind, a fraction through its double.
    static float AsFloat(const Value& v) {
        switch (v.kind) {
            case Kind::Unsigned:
                return static_cast<float>(v.unsigned_integer);
            case Kind::Integer:
                return static_cast<float>(v.integer);
            default:
                return static_cast<float>(v.real);
        }
    }

    // The value written as the general parser writes a document (names in order, no blanks).
    Json ToJson(const Value& value) const {
        switch (value.kind) {
            case Kind::Null:
                return nullptr;
            case Kind::Bool:
                return value.flag;
            case Kind::Unsigned:
                return value.unsigned_integer;
            case Kind::Integer:
                return value.integer;
            case Kind::Float:
                return value.real;
            case Kind::String:
                return std::string(Text(value));
            case Kind::Array: {
                Json out = Json::array();
                for (const Item* it = begin(value); it != end(value); ++it)
                    out.push_back(ToJson(values[it->value]));
                return out;
            }
            case Kind::Object: {
                Json out = Json::object();
                for (const Item* it = begin(value); it != end(value); ++it)
                    out[std::string(Name(*it))] = ToJson(values[it->value]);
                return out;
            }
            case Kind::Reference: {
                Json out = {{"$node", value.ref.node}};
                if (value.ref.component >= 0) out["$component"] = value.ref.component;
                return out;
            }
        }
        return nullptr;
    }
};

struct ComponentSpec {
    std::shared_ptr<const TypeEntry> type;
    // The "properties" object in the template's JSON (kNone without one). Top-level references (and
    // references in top-level lists) are resolved in place to Reference values.
    std::uint32_t properties = TemplateJson::kNone;
    std::optional<bool> enabled;
    int node = 0;             // the node it belongs to, for messages
    std::uint64_t names = 0;  // PropertyNameBit of every member of its properties
};

struct NodeSpec {
    std::string name;
    // Its path below the root ("" for the root itself), in the template's list of paths.
    std::size_t path_first = 0;
    std::size_t path_size = 0;
    int parent = -1;
    bool active = true;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale = Vector3::One();
    std::uint32_t first_component = 0;  // where its components start among the template's
    std::uint32_t component_count = 0;
    int child_count = 0;
};

// The parts of one copy under construction, by the template's node and component positions.
struct TemplateInstance {
    std::vector<Object*> nodes;
    std::vector<Component*> components;  // every node's in turn (NodeSpec::first_component)
    // Resources the copy's components loaded by name (TemplateProperties::LoadOncePerCopy).
    struct Kept {
        const void* kind;
        std::string name;
        std::shared_ptr<const void> resource;
    };
    mutable std::vector<Kept> kept;
};

}  // namespace detail

struct ObjectTemplate::Data {
    std::vector<detail::NodeSpec> nodes;  // depth first; the root comes first
    // Every node's components in turn, in one list rather than a list per node.
    std::vector<detail::ComponentSpec> components;
    std::string paths;  // every node's path, one after another
    detail::TemplateJson json;
};

namespace {

using detail::ComponentSpec;
using detail::NodeSpec;
using detail::TemplateJson;
using detail::TypeEntry;
using Kind = TemplateJson::Kind;
using Value = TemplateJson::Value;

constexpr int kMaxDepth = 100;  // deeper trees are refused instead of exhausting the stack
// A node takes two levels of JSON (its object, its "children") and its properties a few more; a text
// far deeper than any tree that may be built is refused while it is read, before it is built in memory
// (copying such a value would exhaust the stack), and a tree just too deep still says so.
constexpr int kMaxJsonDepth = 4 * kMaxDepth + 32;
constexpr std::string_view kRef = "$ref";
constexpr std::string_view kNode = "$node";
constexpr std::string_view kComponent = "$component";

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

// The registry's entries for the types one template names, each looked up once however often the
// template names it. The names are views into the template's text, which outlives the read.
class TypesNamed {
public:
    std::shared_ptr<const TypeEntry> Find(std::string_view name) {
        for (const auto& [known, entry] : _found)
            if (known == name) return entry;
        auto entry = find_type(name);
        if (entry) _found.emplace_back(name, entry);
        return entry;
    }

private:
    std::vector<std::pair<std::string_view, std::shared_ptr<const TypeEntry>>> _found;
};

// The keys a node and a component may have.
constexpr std::array<std::string_view, 5> kNodeKeys{"name", "active", "transform", "components", "children"};
constexpr std::array<std::string_view, 3> kComponentKeys{"type", "enabled", "properties"};
constexpr std::array<std::string_view, 3> kTransformKeys{"position", "scale", "rotation"};
// A node's members as tape positions of their values, in the slots of kNodeKeys (0: absent).
using NodeMembers = std::array<std::size_t, kNodeKeys.size()>;

// A node and a component as messages name them; made only when a message needs them.
std::string_view node_path(const std::string& paths, const NodeSpec& node) {
    return std::string_view(paths).substr(node.path_first, node.path_size);
}
std::string label_of(const std::string& paths, const NodeSpec& node) {
    return node.path_size == 0 ? "the root \"" + node.name + "\""
                               : "node \"" + std::string(node_path(paths, node)) + "\"";
}
std::string label_of(const std::string& paths, const std::vector<NodeSpec>& nodes,
                     const ComponentSpec& component) {
    return label_of(paths, nodes[static_cast<size_t>(component.node)]) + " " + component.type->name;
}

// A node added to the list with its path: its parent's, a '/' and its name. Paths are kept one after
// another in one text, not each in a text of its own, each placed with one growth of the text.
NodeSpec& add_node(std::vector<NodeSpec>& nodes, std::string& paths, std::string_view name, int parent,
                   std::uint32_t first_component) {
    NodeSpec& spec = nodes.emplace_back();
    spec.name = name;
    spec.parent = parent;
    spec.path_first = paths.size();
    if (parent >= 0) {
        const NodeSpec& above = nodes[static_cast<size_t>(parent)];
        const std::size_t prefix = above.path_size > 0 ? above.path_size + 1 : 0;
        paths.resize(spec.path_first + prefix + name.size());
        char* out = paths.data() + spec.path_first;
        if (prefix > 0) {
            std::memcpy(out, paths.data() + above.path_first, above.path_size);
            out[above.path_size] = '/';
        }
        std::memcpy(out + prefix, name.data(), name.size());
    }
    spec.path_size = paths.size() - spec.path_first;
    spec.first_component = first_component;
    if (parent >= 0) ++nodes[static_cast<size_t>(parent)].child_count;
    return spec;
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

// The value read as `count` numbers: a list of exactly so many.
bool read_numbers(const TemplateJson& json, const Value& value, size_t count, float* out) {
    if (value.kind != Kind::Array || value.size != count) return false;
    for (size_t i = 0; i < count; ++i) {
        const Value& element = json.At(json.begin(value)[i].value);
        if (!json.IsNumber(element)) return false;
        out[i] = TemplateJson::AsFloat(element);
    }
    return true;
}
// An object's members in name order, as the general parser's objects hold them, their names read
// from `texts`; true when a name is met twice. Objects are small: insertion sort, comparing each name
// once against its place, so a run already in order costs one compare per member.
bool sort_members(const char* texts, TemplateJson::Item* items, std::size_t count) {
    // Names are short and mostly differ in their first bytes: a loop over the bytes they share
    // decides without a call. Bytes compare unsigned, as the general parser orders names.
    const auto compare = [texts](const TemplateJson::Item& a, const TemplateJson::Item& b) {
        const auto* x = reinterpret_cast<const unsigned char*>(texts + a.name_first);
        const auto* y = reinterpret_cast<const unsigned char*>(texts + b.name_first);
        const std::uint32_t shared = std::min(a.name_size, b.name_size);
        for (std::uint32_t i = 0; i < shared; ++i)
            if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
        return a.name_size == b.name_size ? 0 : a.name_size < b.name_size ? -1 : 1;
    };
    bool repeated = false;
    if (count > 32) {
        std::sort(items, items + count, [&](const TemplateJson::Item& a, const TemplateJson::Item& b) {
            return compare(a, b) < 0;
        });
        for (std::size_t i = 1; i < count; ++i)
            if (compare(items[i - 1], items[i]) == 0) repeated = true;
        return repeated;
    }
    for (std::size_t i = 1; i < count; ++i) {
        const TemplateJson::Item moving = items[i];
        std::size_t at = i;
        for (; at > 0; --at) {
            const int order = compare(items[at - 1], moving);
            if (order == 0) repeated = true;
            if (order <= 0) break;
            items[at] = items[at - 1];
        }
        items[at] = moving;
    }
    return repeated;
}

// Fills a TemplateJson from values met in document order: a container's items gather while it is
// open and take their place, sorted for an object, when it closes.
class TreeBuilder {
public:
    // `depth_limit`: the most containers open at once it takes (0: no limit); one more fails the read.
    TreeBuilder(TemplateJson& out, int depth_limit) : _out(out), _depth_limit(depth_limit) {}

    // True when an object named a member twice: the general parser keeps the last of them, and is
    // left to read such a text.
    bool Repeated() const { return _repeated; }

    bool Open(bool object, std::string_view name) {
        if (_depth_limit > 0 && static_cast<int>(_open.size()) >= _depth_limit) return false;
        Value value;
        value.kind = object ? Kind::Object : Kind::Array;
        const std::uint32_t index = add(name, value);
        _open.push_back({index, static_cast<std::uint32_t>(_pending.size()), object});
        return true;
    }
    void Close() {
        const OpenContainer open = _open.back();
        _open.pop_back();
        const auto first = _pending.begin() + open.pending;
        if (open.object &&
            sort_members(_out.texts.data(), _pending.data() + open.pending, _pending.size() - open.pending))
            _repeated = true;
        Value& value = _out.values[open.value];
        value.first = static_cast<std::uint32_t>(_out.items.size());
        value.size = static_cast<std::uint32_t>(_pending.end() - first);
        _out.items.insert(_out.items.end(), first, _pending.end());
        _pending.resize(open.pending);
    }
    std::string_view Keep(std::string_view text, bool) { return text; }
    void String(std::string_view name, std::string_view text) {
        Value value;
        value.kind = Kind::String;
        value.first = keep(text);
        value.size = static_cast<std::uint32_t>(text.size());
        add(name, value);
    }
    void Number(std::string_view name, const json_scan::Number& number) {
        switch (number.kind) {
            case json_scan::Number::Kind::Integer:
                Integer(name, number.integer);
                break;
            case json_scan::Number::Kind::Unsigned:
                Unsigned(name, number.unsigned_integer);
                break;
            case json_scan::Number::Kind::Float:
                Float(name, number.real);
                break;
        }
    }
    void Integer(std::string_view name, std::int64_t n) {
        Value value;
        value.kind = Kind::Integer;
        value.integer = n;
        add(name, value);
    }
    void Unsigned(std::string_view name, std::uint64_t n) {
        Value value;
        value.kind = Kind::Unsigned;
        value.unsigned_integer = n;
        add(name, value);
    }
    void Float(std::string_view name, double n) {
        Value value;
        value.kind = Kind::Float;
        value.real = n;
        add(name, value);
    }
    void Bool(std::string_view name, bool flag) {
        Value value;
        value.kind = Kind::Bool;
        value.flag = flag;
        add(name, value);
    }
    void Null(std::string_view name) { add(name, Value{}); }

private:
    static constexpr std::size_t kNameSlots = 64;
    struct NameSlot {
        std::uint32_t first = 0;
        std::uint32_t size = 0;
    };

    struct OpenContainer {
        std::uint32_t value;
        std::uint32_t pending;  // where its items start in _pending
        bool object;
    };

    std::uint32_t keep(std::string_view text) {
        const auto at = static_cast<std::uint32_t>(_out.texts.size());
        _out.texts.append(text);
        return at;
    }
    // A member name: the same few names come back all through a template, so each is kept once.
    TemplateJson::Item name_item(std::string_view name) {
        TemplateJson::Item item;
        item.name_size = static_cast<std::uint32_t>(name.size());
        if (name.empty()) return item;
        const std::size_t slot = (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 +
                                  static_cast<unsigned char>(name.back())) %
                                 kNameSlots;
        NameSlot& known = _names[slot];
        if (known.size == name.size() && known.size > 0 &&
            std::memcmp(_out.texts.data() + known.first, name.data(), name.size()) == 0) {
            item.name_first = known.first;
            return item;
        }
        item.name_first = keep(name);
        known = {item.name_first, item.name_size};
        return item;
    }

    std::uint32_t add(std::string_view name, const Value& value) {
        const auto index = static_cast<std::uint32_t>(_out.values.size());
        _out.values.push_back(value);
        if (!_open.empty()) {
            TemplateJson::Item item = _open.back().object ? name_item(name) : TemplateJson::Item{};
            item.value = index;
            _pending.push_back(item);
        }
        return index;
    }

    TemplateJson& _out;
    int _depth_limit;
    std::vector<OpenContainer> _open;
    std::vector<TemplateJson::Item> _pending;
    NameSlot _names[kNameSlots];
    bool _repeated = false;
};

// The fast parser, kept per thread with its buffers between templates.
struct FastReader {
    simdjson::ondemand::parser parser;
    std::string padded;
    json_scan::Scan scan;
    bool busy = false;
};

// Two forms that the document parser reads otherwise than the stream reader: "-0", an integer for the
// general parser that the document cannot tell from 0; and a negative exponent, which may underflow,
// a case the stream reader leaves to the general parser. Texts holding either (even inside a text)
// take the stream reader's way.
bool document_reads_alike(std::string_view json) {
    const char* const begin = json.data();
    const char* const end = begin + json.size();
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '-', end - at))); ++at) {
        if (at > begin && (at[-1] == 'e' || at[-1] == 'E')) return false;
        if (at + 1 < end && at[1] == '0') {
            const char next = at + 2 < end ? at[2] : ' ';
            if (next != '.' && next != 'e' && next != 'E' && (next < '0' || next > '9')) return false;
        }
    }
    return true;
}

// The tape's kind of the value in `word` (its top byte).
char tape_kind(std::uint64_t word) { return static_cast<char>(word >> 56); }

// The tape position after the value at `at`.
std::size_t tape_after(const std::uint64_t* tape, std::size_t at) {
    const std::uint64_t word = tape[at];
    switch (tape_kind(word)) {
        case '{':
        case '[':
            return static_cast<std::uint32_t>(word);
        case 'l':
        case 'u':
        case 'd':
            return at + 2;
        default:
            return at + 1;
    }
}

// Copies a parsed document, or values of it, into the flat lists, reading the parser's tape (its
// documented layout: one 64-bit word per value, the kind in the top byte; a container's opening word
// holds its count and the position past its closing word; a number's value in the next word; a text's
// payload its place in the string buffer, a 32-bit length there before its bytes). The tape holds the
// values in the order the flat list does, so one walk along it with a stack of open containers copies
// them, with no call per value. The document knows each container's count, so a container's run of
// items is placed when it is met and filled as its values follow. Names and texts keep their places in
// the parser's string buffer, which is copied whole at the end (a single copy rather than one per text
// and a lookup per name); until then names are compared where they lie. Its names and texts are valid
// UTF-8 as they stand: the parser checks the text as UTF-8 and refuses an escape of half a surrogate
// pair.
class DocumentCopy {
public:
    struct Open {
        std::uint32_t close;  // the tape position of its closing word
        std::uint32_t first;  // its run of items
        std::uint32_t next;
        std::uint32_t end;
        bool object;
    };

    // `open`: room for the walk's stack, kept by the caller between documents.
    DocumentCopy(const simdjson::dom::document& document, TemplateJson& out, std::vector<Open>& open)
        : _tape(document.tape.get()),
          _strings(document.string_buf.get()),
          _out(out),
          _open(open),
          _values(out.values),
          _items(out.items) {}

    // The document's root copied into the lists; false when it is refused: a tape this copy does not
    // know, nesting deeper than the stream reader takes, a number that reader leaves to the general
    // parser, or an object that names a member twice (the general parser keeps the last of them).
    bool Copy() {
        std::size_t at = 1;  // the root value sits after the tape's opening word
        return CopyValue(at, 0) && Finish();
    }

    // The value at tape position `at` appended to the lists as the next value (ValueCount() before
    // the call), and `at` moved past it; refused as Copy refuses a document. `outer`: the containers
    // open around it in the document, which count towards the depth the stream reader takes.
    bool CopyValue(std::size_t& at, std::size_t outer) {
        const std::uint64_t* const tape = _tape;
        std::vector<Open>& open = _open;
        open.clear();
        // Worked on through copies, which stay in registers: the lists are the members' own.
        Growing<Value> values = _values;
        Growing<TemplateJson::Item> items = _items;
        std::uint64_t used = _used;
        bool marked = false;
        const auto text = [&](std::uint64_t word, std::uint32_t& first, std::uint32_t& size) {
            const std::uint64_t place = word & 0x00FFFFFFFFFFFFFFu;
            std::memcpy(&size, _strings + place, sizeof size);
            first = static_cast<std::uint32_t>(place + sizeof size);
            used = std::max(used, place + sizeof size + size);
        };
        for (;;) {
            if (!open.empty()) {
                Open& top = open.back();
                if (top.next == top.end) return false;  // more values than its count
                TemplateJson::Item& item = items.data[top.next++];
                if (top.object) {
                    const std::uint64_t key = tape[at++];
                    if (tape_kind(key) != '"') return false;
                    text(key, item.name_first, item.name_size);
                    marked = marked || (item.name_size > 0 && _strings[item.name_first] == '$');
                }
                item.value = values.filled;
            }
            Value& value = values.Next();
            const std::uint64_t word = tape[at];
            switch (tape_kind(word)) {
                case '{':
                case '[': {
                    if (outer + open.size() >= static_cast<std::size_t>(kMaxJsonDepth)) return false;
                    const bool object = tape_kind(word) == '{';
                    const auto close =
                        static_cast<std::uint32_t>(word) - 1;  // the word holds the position past it
                    auto size = static_cast<std::uint32_t>((word >> 32) & kSaturated);
                    if (size == kSaturated) size = count(at, close, object);
                    value.kind = object ? Kind::Object : Kind::Array;
                    value.first = items.filled;
                    value.size = size;
                    items.Place(size);
                    open.push_back({close, value.first, value.first, items.filled, object});
                    ++at;
                    break;
                }
                case '"':
                    value.kind = Kind::String;
                    text(word, value.first, value.size);
                    ++at;
                    break;
                case 'l': {
                    std::int64_t n;
                    std::memcpy(&n, &tape[at + 1], sizeof n);
                    if (n < 0) {
                        value.kind = Kind::Integer;
                        value.integer = n;
                    } else {
                        value.kind = Kind::Unsigned;
                        value.unsigned_integer = static_cast<std::uint64_t>(n);
                    }
                    at += 2;
                    break;
                }
                case 'u':
                    value.kind = Kind::Unsigned;
                    std::memcpy(&value.unsigned_integer, &tape[at + 1], sizeof value.unsigned_integer);
                    at += 2;
                    break;
                case 'd': {
                    double n;
                    std::memcpy(&n, &tape[at + 1], sizeof n);
                    // The stream reader leaves the range below a double's normal values to the general
                    // parser.
                    if (std::fpclassify(n) == FP_SUBNORMAL) return false;
                    value.kind = Kind::Float;
                    value.real = n;
                    at += 2;
                    break;
                }
                case 't':
                case 'f':
                    value.kind = Kind::Bool;
                    value.flag = tape_kind(word) == 't';
                    ++at;
                    break;
                case 'n':
                    ++at;
                    break;
                default:
                    return false;  // not a value: a tape this copy does not know
            }
            // Every container that ends here closes, its members put in name order.
            while (!open.empty() && at >= open.back().close) {
                const Open& top = open.back();
                if (at != top.close || top.next != top.end) return false;
                if (top.object && top.end - top.first > 1 &&
                    sort_members(reinterpret_cast<const char*>(_strings), items.data + top.first,
                                 top.end - top.first))
                    return false;
                open.pop_back();
                ++at;
            }
            if (open.empty()) break;
        }
        _values = values;
        _items = items;
        _used = used;
        _marked = marked;
        return true;
    }

    // True when a member name in the value CopyValue copied last starts with '$', as the names of a
    // reference and of its resolved form do: a value without one holds neither.
    bool CopiedAMarkedName() const { return _marked; }

    std::uint32_t ValueCount() const { return _values.filled; }

    // PropertyNameBit of every member of the copied object at `index`.
    std::uint64_t NameBits(std::uint32_t index) const {
        const Value& object = _values.data[index];
        std::uint64_t bits = 0;
        for (const TemplateJson::Item* it = _items.data + object.first; it != _items.data + object.first + object.size;
             ++it)
            bits |= detail::PropertyNameBit(
                {reinterpret_cast<const char*>(_strings) + it->name_first, it->name_size});
        return bits;
    }

    // The lists cut to what was copied, with the texts the copied values name; false when they
    // would pass the lists' 32-bit positions.
    bool Finish() {
        if (_used >= TemplateJson::kNone) return false;
        _values.Finish();
        _items.Finish();
        _out.texts.assign(reinterpret_cast<const char*>(_strings), static_cast<std::size_t>(_used));
        return true;
    }

private:
    static constexpr std::uint32_t kSaturated = 0xFFFFFF;  // the tape's counts stop there

    // A list filled in order through a cursor of its own. It grows by blocks filled once, rather
    // than by a fill per container or a call per value.
    template <class T>
    struct Growing {
        static constexpr std::size_t kBlock = 256;
        std::vector<T>* list;
        T* data = list->data();
        std::size_t size = list->size();
        std::uint32_t filled = 0;

        explicit Growing(std::vector<T>& out) : list(&out) {}
        T& Next() {
            if (filled >= size) grow(filled + 1);
            return data[filled++];
        }
        void Place(std::uint32_t count) {
            filled += count;
            if (filled > size) grow(filled);
        }
        void Finish() { list->resize(filled); }

    private:
        void grow(std::size_t needed) {
            list->resize(std::max(needed, std::min(list->capacity(), list->size() + kBlock)));
            data = list->data();
            size = list->size();
        }
    };

    // The count of a container too big for its opening word to hold.
    std::uint32_t count(std::size_t at, std::size_t close, bool object) const {
        std::uint32_t size = 0;
        for (std::size_t i = at + 1; i < close; i = tape_after(_tape, object ? i + 1 : i)) ++size;
        return size;
    }

    const std::uint64_t* _tape;
    const std::uint8_t* _strings;
    TemplateJson& _out;
    std::vector<Open>& _open;
    Growing<Value> _values;
    Growing<TemplateJson::Item> _items;
    std::uint64_t _used = 0;  // bytes of the string buffer that copied names and texts reach
    bool _marked = false;
};

// The document parser, kept per thread with its buffers between templates. It parses with the best
// instructions the processor has, chosen when it first runs. Its buffers take some 14 bytes for each
// byte of the largest text it has read, so after a text past kKeptReaderTextBytes (a playfield's
// template, hundreds of kilobytes) they are let go rather than held for the rest of the run.
constexpr std::size_t kKeptReaderTextBytes = std::size_t{64} << 10;
struct DocumentReader {
    simdjson::dom::parser parser;
    std::string padded;
    std::vector<DocumentCopy::Open> open;
    std::vector<NodeMembers> found;  // for TapeTree
    bool busy = false;
};

// Parses the text with this thread's document parser and hands the parser's document and root to
// `use`, with `out`'s lists reserved; false, without calling it, when the parser is already busy on
// this thread, the text is one it cannot vouch for reading as the general parser would, or it does
// not parse. `padded`: the text is followed by ObjectTemplate::kReadPadding readable bytes, and is
// parsed where it lies.
template <class Use>
bool with_document(std::string_view json, bool padded, TemplateJson& out, Use&& use) {
    DocumentReader& reader = ThreadOwned<DocumentReader>::Get();
    if (reader.busy || !document_reads_alike(json)) return false;
    reader.busy = true;
    struct Release {
        DocumentReader& reader;
        ~Release() { reader.busy = false; }
    } release{reader};
    const char* text = json.data();
    if (!padded) {
        reader.padded.reserve(json.size() + simdjson::SIMDJSON_PADDING);
        reader.padded.assign(json);
        reader.padded.append(simdjson::SIMDJSON_PADDING, '\0');
        text = reader.padded.data();
    }
    simdjson::dom::element root;
    if (reader.parser.parse(text, json.size(), false).get(root)) return false;
    // A shipped template holds one value in every 21 bytes on average and one in every 11.5 at the
    // densest (a big tree written without blanks): room for one in every 10, so that no list grows on
    // the way. Growing copies the list and touches a new block twice its size, which for the biggest
    // trees is most of a megabyte; room reserved and never filled is never touched.
    out.values.reserve(json.size() / 10);
    out.items.reserve(json.size() / 10);
    const bool used = use(reader, root);
    if (json.size() > kKeptReaderTextBytes) {
        reader.parser = simdjson::dom::parser{};
        std::string().swap(reader.padded);
    }
    return used;
}

// Reads the text with the document parser; false when it cannot vouch for reading it exactly as the
// general parser would (as the stream reader below), and when an object repeats a name.
bool read_document(std::string_view json, TemplateJson& out, bool padded) {
    return with_document(json, padded, out, [&](DocumentReader& reader, simdjson::dom::element root) {
        if (root.type() != simdjson::dom::element_type::OBJECT &&
            root.type() != simdjson::dom::element_type::ARRAY)
            return false;
        DocumentCopy copy(reader.parser.doc, out, reader.open);
        return copy.Copy();
    });
}

// Reads a template's nodes and components straight from the document parser's tape, and copies into
// the flat lists only the components' properties, which copies of the template read: the tree's own
// objects (nodes, their lists of children and components, transforms) are checked and taken where
// they lie, never copied. It takes only a text that the whole document's copy and Parser would take,
// and makes the same nodes, components and properties; on anything else (a form fault, a name given
// twice, a value that copy refuses) it answers false, and the text is read that way, whose error
// texts stand.
class TapeTree {
public:
    // `found`: room for every node's members, kept by the caller between templates. `referring`
    // gathers the positions of the components whose properties may hold a reference.
    TapeTree(const simdjson::dom::document& document, DocumentCopy& copy, std::vector<NodeMembers>& found,
             std::vector<NodeSpec>& nodes, std::vector<ComponentSpec>& components, std::string& paths,
             std::vector<std::uint32_t>& referring)
        : _tape(document.tape.get()),
          _strings(document.string_buf.get()),
          _copy(copy),
          _found(found),
          _nodes(nodes),
          _components(components),
          _paths(paths),
          _referring(referring) {}

    bool Read() {
        _found.clear();
        Sizes sizes;
        if (!is(1, '{') || !count(1, 0, nullptr, sizes)) return false;
        _nodes.reserve(_found.size());
        _components.reserve(sizes.components);
        _paths.reserve(sizes.path_bytes);
        return node(-1, 0) && _copy.Finish();
    }

private:
    // The text or name whose word is `word`.
    std::string_view text(std::uint64_t word) const {
        const std::uint64_t place = word & 0x00FFFFFFFFFFFFFFu;
        std::uint32_t size;
        std::memcpy(&size, _strings + place, sizeof size);
        return {reinterpret_cast<const char*>(_strings) + place + sizeof size, size};
    }
    // The tape positions of an object's member values, each in the slot of its name in `keys`
    // (0 for a name it lacks); false for another name or a name given twice.
    template <std::size_t N>
    bool members(std::size_t at, const std::array<std::string_view, N>& keys,
                 std::array<std::size_t, N>& found) const {
        const std::size_t close = static_cast<std::uint32_t>(_tape[at]) - 1;
        for (std::size_t key = at + 1; key < close; key = tape_after(_tape, key + 1)) {
            if (tape_kind(_tape[key]) != '"') return false;
            const std::string_view name = text(_tape[key]);
            std::size_t slot = 0;
            while (slot < N && keys[slot] != name) ++slot;
            if (slot == N || found[slot] != 0) return false;
            found[slot] = key + 1;
        }
        return true;
    }
    // Whether the value at `at` is of that kind on the tape.
    bool is(std::size_t at, char kind) const { return tape_kind(_tape[at]) == kind; }
    // A list's count: its opening word's, unless that stopped at its top.
    std::size_t size_of(std::size_t at) const {
        const std::size_t size = (_tape[at] >> 32) & 0xFFFFFF;
        if (size < 0xFFFFFF) return size;
        std::size_t counted = 0;
        const std::size_t close = static_cast<std::uint32_t>(_tape[at]) - 1;
        for (std::size_t i = at + 1; i < close; i = tape_after(_tape, i)) ++counted;
        return counted;
    }

    struct Sizes {
        std::size_t components = 0;
        std::size_t path_bytes = 0;  // of every node's path
    };
    // The components and the paths' bytes of the tree, counted ahead so that their lists are made
    // once rather than moved as they grow, and each node's members found on the way, in the order the
    // nodes are read; false for a node that is not an object with the keys a node has, or is too deep.
    // `parent_path`: the size of the parent's path, null for the root.
    bool count(std::size_t at, int depth, const std::size_t* parent_path, Sizes& sizes) {
        if (depth > kMaxDepth) return false;
        NodeMembers& found = _found.emplace_back();
        found.fill(0);
        if (!members(at, kNodeKeys, found)) return false;
        const std::size_t name = found[0], list = found[3], children = found[4];
        // A path is its parent's, a '/' (below the root's children) and its name.
        std::size_t path = 0;
        if (parent_path && name && is(name, '"'))
            path = (*parent_path > 0 ? *parent_path + 1 : 0) + text(_tape[name]).size();
        sizes.path_bytes += path;
        if (list && is(list, '[')) sizes.components += size_of(list);
        if (!children || !is(children, '[')) return true;
        const std::size_t close = static_cast<std::uint32_t>(_tape[children]) - 1;
        for (std::size_t child = children + 1; child < close; child = tape_after(_tape, child))
            if (!is(child, '{') || !count(child, depth + 1, &path, sizes)) return false;
        return true;
    }

    // Reads the node whose members count() found next.
    bool node(int parent, int depth) {
        const auto [name, active, transform_at, components_at, children] = _found[_nodes.size()];
        if (!name || !is(name, '"')) return false;
        const std::string_view node_name = text(_tape[name]);
        if (node_name.empty() || node_name.find('/') != std::string_view::npos) return false;
        const int index = static_cast<int>(_nodes.size());
        add_node(_nodes, _paths, node_name, parent, static_cast<std::uint32_t>(_components.size()));
        if (active) {
            if (!is(active, 't') && !is(active, 'f')) return false;
            _nodes.back().active = is(active, 't');
        }
        if (transform_at && !transform(transform_at, _nodes.back())) return false;
        // A node's components come before its children's, whichever the text writes first.
        if (components_at && !components(components_at, index, depth)) return false;
        if (children) {
            if (!is(children, '[')) return false;
            for (std::size_t child = size_of(children); child > 0; --child)
                if (!node(index, depth + 1)) return false;
        }
        return true;
    }

    // The list at `at` read as `count` numbers, each as TemplateJson::AsFloat reads its value.
    bool numbers(std::size_t at, std::size_t count, float* out) const {
        if (!is(at, '[') || ((_tape[at] >> 32) & 0xFFFFFF) != count) return false;
        std::size_t element = at + 1;
        for (std::size_t i = 0; i < count; ++i, element += 2) {
            const std::uint64_t payload = _tape[element + 1];
            switch (tape_kind(_tape[element])) {
                case 'l': {
                    std::int64_t n;
                    std::memcpy(&n, &payload, sizeof n);
                    out[i] = n < 0 ? static_cast<float>(n) : static_cast<float>(static_cast<std::uint64_t>(n));
                    break;
                }
                case 'u':
                    out[i] = static_cast<float>(payload);
                    break;
                case 'd': {
                    double n;
                    std::memcpy(&n, &payload, sizeof n);
                    if (std::fpclassify(n) == FP_SUBNORMAL) return false;  // as DocumentCopy refuses it
                    out[i] = static_cast<float>(n);
                    break;
                }
                default:
                    return false;
            }
        }
        return true;
    }

    bool transform(std::size_t at, NodeSpec& self) const {
        if (!is(at, '{')) return false;
        std::array<std::size_t, kTransformKeys.size()> found{};
        if (!members(at, kTransformKeys, found)) return false;
        float v[4] = {};
        if (found[0]) {
            if (!numbers(found[0], 3, v)) return false;
            self.position = {v[0], v[1], v[2]};
        }
        if (found[1]) {
            if (!numbers(found[1], 3, v)) return false;
            self.scale = {v[0], v[1], v[2]};
        }
        if (found[2]) {
            if (!numbers(found[2], 4, v)) return false;
            self.rotation = {v[0], v[1], v[2], v[3]};
        }
        return true;
    }

    bool components(std::size_t at, int index, int depth) {
        if (!is(at, '[')) return false;
        const std::size_t close = static_cast<std::uint32_t>(_tape[at]) - 1;
        for (std::size_t entry = at + 1; entry < close; entry = tape_after(_tape, entry)) {
            if (!is(entry, '{')) return false;
            std::array<std::size_t, kComponentKeys.size()> found{};
            if (!members(entry, kComponentKeys, found)) return false;
            const auto [type, enabled, properties] = found;
            if (!type || !is(type, '"')) return false;
            ComponentSpec spec;
            spec.type = _types.Find(text(_tape[type]));
            if (!spec.type) return false;
            spec.node = index;
            if (enabled) {
                if ((!is(enabled, 't') && !is(enabled, 'f')) || !spec.type->is_behaviour) return false;
                spec.enabled = is(enabled, 't');
            }
            if (properties) {
                if (!is(properties, '{')) return false;
                spec.properties = _copy.ValueCount();
                // Around a node's properties stand the node and each node above with its list of
                // children, the node's list of components and the component.
                std::size_t value = properties;
                if (!_copy.CopyValue(value, 2 * static_cast<std::size_t>(depth) + 3)) return false;
                spec.names = _copy.NameBits(spec.properties);
                if (_copy.CopiedAMarkedName()) _referring.push_back(static_cast<std::uint32_t>(_components.size()));
            }
            _components.push_back(std::move(spec));
            ++_nodes[static_cast<size_t>(index)].component_count;
        }
        return true;
    }


    const std::uint64_t* _tape;
    const std::uint8_t* _strings;
    DocumentCopy& _copy;
    std::vector<NodeMembers>& _found;  // by node, in the order they are read
    std::vector<NodeSpec>& _nodes;
    std::vector<ComponentSpec>& _components;
    std::string& _paths;
    std::vector<std::uint32_t>& _referring;
    TypesNamed _types;  // names are views into the parser's string buffer, which outlives the read
};

// The template read from the document parser's tape (TapeTree), its properties into `out`; false
// when it is left to the whole document's read.
bool read_tape_tree(std::string_view json, bool padded, TemplateJson& out, std::vector<NodeSpec>& nodes,
                    std::vector<ComponentSpec>& components, std::string& paths,
                    std::vector<std::uint32_t>& referring) {
    // The lists get read_document's room, though only the properties' share of it is filled.
    return with_document(json, padded, out, [&](DocumentReader& reader, simdjson::dom::element) {
        DocumentCopy copy(reader.parser.doc, out, reader.open);
        return TapeTree(reader.parser.doc, copy, reader.found, nodes, components, paths, referring).Read();
    });
}

// Reads the text with the stream parser; false when it cannot vouch for reading it exactly as the
// general parser would (see json_scan.h), and when an object repeats a name.
bool read_stream(std::string_view json, TemplateJson& out) {
    FastReader& reader = ThreadOwned<FastReader>::Get();
    if (reader.busy) return false;
    reader.busy = true;
    struct Release {
        FastReader& reader;
        ~Release() { reader.busy = false; }
    } release{reader};
    // Kept for the template's life: room for a plain template's share of values, grown beyond that.
    out.texts.reserve(json.size() / 4);
    out.values.reserve(json.size() / 32);
    out.items.reserve(json.size() / 32);
    simdjson::ondemand::value root;
    if (!reader.scan.Begin(reader.parser, reader.padded, json, root)) return false;
    // A text deeper than the limit is left to the general parser, which says how deep it is.
    TreeBuilder builder(out, kMaxJsonDepth);
    return json_scan::Walk(root, {}, reader.scan.End(), builder) && reader.scan.AtEnd() &&
           !builder.Repeated();
}

// The text read by one of the fast readers, the document parser first.
bool read_fast(std::string_view json, TemplateJson& out, bool padded = false) {
    if (read_document(json, out, padded)) return true;
    out = TemplateJson{};
    return read_stream(json, out);
}

bool is_read_by_document(std::string_view json) {
    TemplateJson document;
    return read_document(json, document, false);
}

// The general parser's document, as the fast parser would have read it.
void copy_document(const Json& json, std::string_view name, TreeBuilder& builder) {
    switch (json.type()) {
        case Json::value_t::object:
            builder.Open(true, name);
            for (const auto& [key, value] : json.items()) copy_document(value, key, builder);
            builder.Close();
            break;
        case Json::value_t::array:
            builder.Open(false, name);
            for (const Json& element : json) copy_document(element, {}, builder);
            builder.Close();
            break;
        case Json::value_t::string:
            builder.String(name, json.get_ref<const std::string&>());
            break;
        case Json::value_t::boolean:
            builder.Bool(name, json.get<bool>());
            break;
        case Json::value_t::number_integer:
            builder.Integer(name, json.get<std::int64_t>());
            break;
        case Json::value_t::number_unsigned:
            builder.Unsigned(name, json.get<std::uint64_t>());
            break;
        case Json::value_t::number_float:
            builder.Float(name, json.get<double>());
            break;
        default:
            builder.Null(name);
            break;
    }
}

// Reads the text with the general parser, whose errors stand: false with the reason in `error`.
bool read_general(std::string_view json, TemplateJson& out, std::string& error) {
    try {
        // The parser's watch on the depth costs a call per value; a text that never opens more
        // containers than the limit cannot trip it, so only deeper ones are read under watch.
        const Json document =
            most_open_containers(json) <= kMaxJsonDepth
                ? Json::parse(json.begin(), json.end())
                : Json::parse(json.begin(), json.end(), [](int depth, Json::parse_event_t, const Json&) {
                      if (depth > kMaxJsonDepth)
                          throw std::length_error("JSON nested deeper than " + std::to_string(kMaxJsonDepth));
                      return true;
                  });
        out = TemplateJson{};
        TreeBuilder builder(out, 0);
        copy_document(document, {}, builder);
    } catch (const Json::exception& e) {
        error = std::string("malformed JSON: ") + e.what();
        return false;
    } catch (const std::length_error& e) {
        error = e.what();
        return false;
    }
    return true;
}

// Reads the template's JSON into the flat node list, checking the form as it goes.
class Parser {
public:
    explicit Parser(TemplateJson& json) : _json(json) {}

    std::vector<NodeSpec> nodes;
    std::vector<ComponentSpec> all_components;  // see ObjectTemplate::Data
    std::string paths;                          // see NodeSpec
    std::string error;

    bool node(std::uint32_t at, int parent, int depth) {
        const Value& json = _json.At(at);
        // Named only for a message: most nodes never need it.
        const auto where = [&] {
            return parent < 0 ? std::string("the root") : "a child of " + label(parent);
        };
        if (depth > kMaxDepth) return fail("nodes are nested deeper than " + std::to_string(kMaxDepth));
        if (json.kind != Kind::Object) return fail(where() + " is not an object");
        std::array<const Value*, 5> found{};
        if (const auto unknown = pick_members(json, kNodeKeys, found))
            return fail(where() + " has an unknown key \"" + std::string(*unknown) + "\"");
        const auto [name, active, transform_json, components_json, children] = found;
        if (!name || name->kind != Kind::String) return fail(where() + " has no \"name\" text");
        const std::string_view node_name = _json.Text(*name);
        if (node_name.empty() || node_name.find('/') != std::string_view::npos)
            return fail(where() + " has the name \"" + std::string(node_name) +
                        "\": names are not empty and hold no '/'");
        const int index = static_cast<int>(nodes.size());
        add_node(nodes, paths, node_name, parent, static_cast<std::uint32_t>(all_components.size()));

        if (active) {
            if (active->kind != Kind::Bool) return fail(label(index) + ": \"active\" is not true or false");
            nodes.back().active = active->flag;
        }
        if (transform_json && !transform(*transform_json, nodes.back(), index)) return false;
        if (components_json && !components(*components_json, index)) return false;
        if (children) {
            if (children->kind != Kind::Array) return fail(label(index) + ": \"children\" is not a list");
            for (const TemplateJson::Item* it = _json.begin(*children); it != _json.end(*children); ++it)
                if (!node(it->value, index, depth + 1)) return false;
        }
        return true;
    }

    // Runs once every node is known, so a reference may point forward in the tree. `only`: the
    // positions of the components whose properties may hold a reference, in order (null: all).
    bool resolve_references(const std::vector<std::uint32_t>* only = nullptr) {
        if (!only) {
            for (ComponentSpec& component : all_components)
                if (!resolve_references(component)) return false;
            return true;
        }
        for (const std::uint32_t position : *only)
            if (!resolve_references(all_components[position])) return false;
        return true;
    }

private:
    bool resolve_references(const ComponentSpec& component) {
        if (component.properties == TemplateJson::kNone) return true;
        const Value& properties = _json.At(component.properties);
        for (const TemplateJson::Item* it = _json.begin(properties); it != _json.end(properties); ++it) {
            const Value& value = _json.At(it->value);
            const std::string_view key = _json.Name(*it);
            bool reserved = is_reserved(value);
            if (value.kind == Kind::Array)
                for (const TemplateJson::Item* e = _json.begin(value); e != _json.end(value); ++e)
                    reserved = reserved || is_reserved(_json.At(e->value));
            if (reserved)
                return fail(label(component) + "." + std::string(key) +
                            ": \"$node\" and \"$component\" are reserved");
            if (is_reference(value)) {
                if (!resolve(it->value, component, key)) return false;
            } else if (value.kind == Kind::Array) {
                for (const TemplateJson::Item* e = _json.begin(value); e != _json.end(value); ++e)
                    if (is_reference(_json.At(e->value)) && !resolve(e->value, component, key))
                        return false;
            }
        }
        return true;
    }

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    std::string label(int index) const { return label_of(paths, nodes[static_cast<size_t>(index)]); }
    std::string label(const ComponentSpec& component) const { return label_of(paths, nodes, component); }

    // One pass over an object's members finds those named in `keys`, each in its slot, and answers
    // the first other one (members come in name order, as the general parser's objects iterate).
    template <std::size_t N>
    std::optional<std::string_view> pick_members(const Value& object,
                                                 const std::array<std::string_view, N>& keys,
                                                 std::array<const Value*, N>& found) const {
        for (const TemplateJson::Item* it = _json.begin(object); it != _json.end(object); ++it) {
            const std::string_view key = _json.Name(*it);
            std::size_t slot = 0;
            while (slot < N && keys[slot] != key) ++slot;
            if (slot == N) return key;
            found[slot] = &_json.At(it->value);
        }
        return std::nullopt;
    }

    bool is_reference(const Value& value) const { return _json.Find(value, kRef) != nullptr; }
    // The resolved form must never come from the text itself: it would index the copy unchecked.
    bool is_reserved(const Value& value) const {
        return value.kind == Kind::Object && !_json.Find(value, kRef) &&
               (_json.Find(value, kNode) || _json.Find(value, kComponent));
    }

    bool transform(const Value& json, NodeSpec& self, int index) {
        if (json.kind != Kind::Object) return fail(label(index) + ": \"transform\" is not an object");
        for (const TemplateJson::Item* it = _json.begin(json); it != _json.end(json); ++it) {
            const std::string_view key = _json.Name(*it);
            const Value& value = _json.At(it->value);
            float v[4] = {};
            if (key == "position" && read_numbers(_json, value, 3, v)) {
                self.position = {v[0], v[1], v[2]};
            } else if (key == "scale" && read_numbers(_json, value, 3, v)) {
                self.scale = {v[0], v[1], v[2]};
            } else if (key == "rotation" && read_numbers(_json, value, 4, v)) {
                self.rotation = {v[0], v[1], v[2], v[3]};
            } else if (key == "position" || key == "scale" || key == "rotation") {
                return fail(label(index) + ": transform \"" + std::string(key) + "\" is not a list of " +
                            (key == "rotation" ? "4" : "3") + " numbers");
            } else {
                return fail(label(index) + ": transform has an unknown key \"" + std::string(key) + "\"");
            }
        }
        return true;
    }

    bool components(const Value& json, int index) {
        if (json.kind != Kind::Array) return fail(label(index) + ": \"components\" is not a list");
        for (const TemplateJson::Item* at = _json.begin(json); at != _json.end(json); ++at) {
            const Value& entry = _json.At(at->value);
            if (entry.kind != Kind::Object) return fail(label(index) + ": a component is not an object");
            std::array<const Value*, 3> found{};
            if (const auto unknown = pick_members(entry, kComponentKeys, found))
                return fail(label(index) + ": a component has an unknown key \"" + std::string(*unknown) +
                            "\"");
            const auto [type, enabled, properties] = found;
            if (!type || type->kind != Kind::String)
                return fail(label(index) + ": a component has no \"type\" text");
            ComponentSpec spec;
            const std::string_view type_name = _json.Text(*type);
            spec.type = _types.Find(type_name);
            if (!spec.type)
                return fail(label(index) + ": unknown component type \"" + std::string(type_name) + "\"");
            spec.node = index;
            if (enabled) {
                if (enabled->kind != Kind::Bool)
                    return fail(label(spec) + ": \"enabled\" is not true or false");
                if (!spec.type->is_behaviour)
                    return fail(label(spec) + ": \"enabled\" is given but the type has no enabled flag");
                spec.enabled = enabled->flag;
            }
            if (properties) {
                if (properties->kind != Kind::Object)
                    return fail(label(spec) + ": \"properties\" is not an object");
                spec.properties = static_cast<std::uint32_t>(properties - _json.values.data());
                for (const TemplateJson::Item* it = _json.begin(*properties); it != _json.end(*properties);
                     ++it)
                    spec.names |= detail::PropertyNameBit(_json.Name(*it));
            }
            all_components.push_back(std::move(spec));
            ++nodes[static_cast<size_t>(index)].component_count;
        }
        return true;
    }


    // The node at a path below the root: its index, -1 for none, -2 when more than one has it.
    int node_at(const std::string& path) {
        if (_paths.empty())
            for (size_t i = 0; i < nodes.size(); ++i) {
                auto [it, added] = _paths.try_emplace(node_path(paths, nodes[i]), static_cast<int>(i));
                if (!added) it->second = -2;
            }
        auto it = _paths.find(path);
        return it == _paths.end() ? -1 : it->second;
    }

    bool resolve(std::uint32_t at, const ComponentSpec& owner, std::string_view key) {
        const auto where = [&] { return label(owner) + "." + std::string(key); };
        const Value& value = _json.At(at);
        for (const TemplateJson::Item* it = _json.begin(value); it != _json.end(value); ++it) {
            const std::string_view k = _json.Name(*it);
            if (k != kRef && k != "component")
                return fail(where() + ": a reference has an unknown key \"" + std::string(k) + "\"");
        }
        const Value& path_json = *_json.Find(value, kRef);
        if (path_json.kind != Kind::String) return fail(where() + ": \"$ref\" is not a text");
        const std::string path = normalize_path(_json.Text(path_json));
        const int found = node_at(path);
        if (found == -2) return fail(where() + ": the reference \"" + path + "\" names more than one node");
        if (found < 0) return fail(where() + ": no node \"" + path + "\" for the reference");
        Value resolved;
        resolved.kind = Kind::Reference;
        resolved.ref.node = found;
        resolved.ref.component = -1;
        if (const Value* component = _json.Find(value, "component")) {
            if (component->kind != Kind::String) return fail(where() + ": \"component\" is not a text");
            const std::string_view type_name = _json.Text(*component);
            const NodeSpec& target = nodes[static_cast<size_t>(found)];
            int position = -1;
            for (size_t c = 0; c < target.component_count && position < 0; ++c)
                if (all_components[target.first_component + c].type->name == type_name)
                    position = static_cast<int>(c);
            if (position < 0)
                return fail(where() + ": " + label(found) + " has no " + std::string(type_name) +
                            " for the reference");
            resolved.ref.component = position;
        }
        _json.values[at] = resolved;
        return true;
    }

    TemplateJson& _json;
    std::unordered_map<std::string_view, int> _paths;  // views into `paths`, made once every node is read
    TypesNamed _types;  // names are views into _json
};

// The nodes and components a well-formed tree holds, counted ahead so that their lists are made once
// rather than moved as they grow; the walk stops where the tree is too deep to be read anyway.
struct TreeCount {
    std::size_t nodes = 0;
    std::size_t components = 0;
};
void count_tree(const TemplateJson& json, const Value& node, int depth, TreeCount& count) {
    ++count.nodes;
    if (const Value* components = json.Find(node, "components");
        components && components->kind == Kind::Array)
        count.components += components->size;
    const Value* children = json.Find(node, "children");
    if (depth > kMaxDepth || !children || children->kind != Kind::Array) return;
    for (const TemplateJson::Item* it = json.begin(*children); it != json.end(*children); ++it)
        count_tree(json, json.At(it->value), depth + 1, count);
}

// What reading a template makes: the lists ObjectTemplate::Data keeps.
struct ReadParts {
    TemplateJson& json;
    std::vector<NodeSpec>& nodes;
    std::vector<ComponentSpec>& components;
    std::string& paths;
};

// The template read in one pass from the document parser's tape (TapeTree); false, with the parts
// left to be made again, for a text that pass leaves to read_whole.
bool read_from_tape(std::string_view json, bool padded, const ReadParts& out) {
    Parser parser(out.json);
    std::vector<std::uint32_t> referring;
    if (!read_tape_tree(json, padded, out.json, parser.nodes, parser.all_components, parser.paths, referring) ||
        !parser.resolve_references(&referring))
        return false;
    out.nodes = std::move(parser.nodes);
    out.components = std::move(parser.all_components);
    out.paths = std::move(parser.paths);
    return true;
}

// The template read whole, then its tree checked: the fast parser takes what it reads exactly as the
// general one would; the general one reads the rest, deep texts among them, and its errors stand.
// False with the reason in `error`.
bool read_whole(std::string_view json, bool padded, const ReadParts& out, std::string& error) {
    TemplateJson& document = out.json;
    if (!read_fast(json, document, padded) && !read_general(json, document, error)) return false;
    Parser parser(document);
    TreeCount count;
    count_tree(document, document.At(0), 0, count);
    parser.nodes.reserve(count.nodes);
    parser.all_components.reserve(count.components);
    if (!parser.node(0, -1, 0) || !parser.resolve_references()) {
        error = std::move(parser.error);
        return false;
    }
    out.nodes = std::move(parser.nodes);
    out.components = std::move(parser.all_components);
    out.paths = std::move(parser.paths);
    return true;
}

// A copy root's name, made at its full length at once: a copy of the name with the suffix appended
// after would allocate twice for every name that outgrows the string's own room on the way.
std::string clone_name(std::string_view name) {
    constexpr std::string_view suffix = "(Clone)";
    std::string out;
    out.reserve(name.size() + suffix.size());
    out.append(name).append(suffix);
    return out;
}

// The block bytes of an object's lists reserved for so many children and components (Object::Reserve).
std::size_t list_bytes(int children, int components) {
    std::size_t bytes = 0;
    if (children > 0)
        bytes += node_memory::PlaceSize(static_cast<std::size_t>(children) * sizeof(std::unique_ptr<Object>));
    if (components > 0)
        bytes +=
            node_memory::PlaceSize(static_cast<std::size_t>(components) * sizeof(std::unique_ptr<Component>));
    return bytes;
}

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

bool detail::IsReadByDocument(std::string_view json) { return is_read_by_document(json); }

bool detail::IsReadFast(std::string_view json) {
    TemplateJson document;
    return read_fast(json, document);
}

namespace {
bool same_value(const TemplateJson& a, const Value& x, const TemplateJson& b, const Value& y) {
    if (x.kind != y.kind) return false;
    switch (x.kind) {
        case Kind::Null:
            return true;
        case Kind::Bool:
            return x.flag == y.flag;
        case Kind::Unsigned:
            return x.unsigned_integer == y.unsigned_integer;
        case Kind::Integer:
            return x.integer == y.integer;
        case Kind::Float:  // bit for bit: -0.0 is not 0.0
            return std::memcmp(&x.real, &y.real, sizeof x.real) == 0;
        case Kind::String:
            return a.Text(x) == b.Text(y);
        case Kind::Reference:
            return x.ref.node == y.ref.node && x.ref.component == y.ref.component;
        case Kind::Array:
        case Kind::Object:
            if (x.size != y.size) return false;
            for (std::uint32_t i = 0; i < x.size; ++i) {
                const TemplateJson::Item& p = a.begin(x)[i];
                const TemplateJson::Item& q = b.begin(y)[i];
                if (a.Name(p) != b.Name(q) || !same_value(a, a.At(p.value), b, b.At(q.value))) return false;
            }
            return true;
    }
    return false;
}
}  // namespace

bool detail::ReadersAgree(std::string_view json) {
    TemplateJson fast, general;
    std::string error;
    return read_fast(json, fast) && read_general(json, general, error) &&
           same_value(fast, fast.At(0), general, general.At(0));
}

namespace {
// The lists of one template read on their own, for the comparisons below.
struct ReadTemplate {
    TemplateJson json;
    std::vector<NodeSpec> nodes;
    std::vector<ComponentSpec> components;
    std::string paths;
    ReadParts Parts() { return {json, nodes, components, paths}; }
};

bool same_template(const ReadTemplate& a, const ReadTemplate& b) {
    const auto same_bytes = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (a.nodes.size() != b.nodes.size() || a.components.size() != b.components.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const NodeSpec& x = a.nodes[i];
        const NodeSpec& y = b.nodes[i];
        if (x.name != y.name || node_path(a.paths, x) != node_path(b.paths, y) || x.parent != y.parent ||
            x.active != y.active || !same_bytes(x.position, y.position) || !same_bytes(x.rotation, y.rotation) ||
            !same_bytes(x.scale, y.scale) || x.first_component != y.first_component ||
            x.component_count != y.component_count || x.child_count != y.child_count)
            return false;
    }
    for (std::size_t i = 0; i < a.components.size(); ++i) {
        const ComponentSpec& x = a.components[i];
        const ComponentSpec& y = b.components[i];
        if (x.type != y.type || x.enabled != y.enabled || x.node != y.node || x.names != y.names ||
            (x.properties == TemplateJson::kNone) != (y.properties == TemplateJson::kNone))
            return false;
        if (x.properties != TemplateJson::kNone &&
            !same_value(a.json, a.json.At(x.properties), b.json, b.json.At(y.properties)))
            return false;
    }
    return true;
}
}  // namespace

bool detail::IsReadFromTape(std::string_view json) {
    ReadTemplate read;
    return read_from_tape(json, false, read.Parts());
}

bool detail::TapeReadAgrees(std::string_view json) {
    ReadTemplate tape, whole;
    std::string error;
    return read_from_tape(json, false, tape.Parts()) && read_whole(json, false, whole.Parts(), error) &&
           same_template(tape, whole);
}

// --- CopyMap

template <class T>
T* CopyMap::Pairs<T>::Find(const T* source) const {
    const auto by_source = [](const auto& a, const auto& b) {
        return std::less<const T*>{}(a.first, b.first);
    };
    if (!sorted && distinct) {
        // One pair a source: any order of equal keys will do, and the sort needs no buffer.
        std::sort(pairs.begin(), pairs.end(), by_source);
        sorted = true;
    }
    if (!sorted) {
        // Stable, so that of a source's pairs the last added ends its run and is the one kept.
        std::stable_sort(pairs.begin(), pairs.end(), by_source);
        auto kept = pairs.begin();
        for (auto at = pairs.begin(); at != pairs.end(); ++at) {
            if (kept != pairs.begin() && std::prev(kept)->first == at->first)
                *std::prev(kept) = *at;
            else
                *kept++ = *at;
        }
        pairs.erase(kept, pairs.end());
        sorted = true;
    }
    const auto at = std::lower_bound(pairs.begin(), pairs.end(), source, [](const auto& pair, const T* key) {
        return std::less<const T*>{}(pair.first, key);
    });
    return at != pairs.end() && at->first == source ? at->second : nullptr;
}

void CopyMap::fill() const {
    auto& self = const_cast<CopyMap&>(*this);
    const Fill fill = std::exchange(self._fill, nullptr);
    self._filling = _objects.pairs.empty() && _components.pairs.empty();
    fill(std::exchange(self._fill_lists, nullptr), self);
    self._filling = false;
}

Object* CopyMap::Map(Object* source) const {
    if (!source) return nullptr;
    if (_fill) fill();
    Object* copy = _objects.Find(source);
    return copy ? copy : source;
}

Component* CopyMap::Map(Component* source) const {
    if (!source) return nullptr;
    if (_fill) fill();
    Component* copy = _components.Find(source);
    return copy ? copy : source;
}

// --- ComponentFactory

bool ComponentFactory::add(std::string type_name, std::type_index type, bool is_behaviour,
                           Component& (*create)(Object&), Read apply, std::size_t size) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.types.find(type_name);
    if (it != r.types.end() && it->second->type != type) {
        ReportMessage(LogSeverity::Error, "ComponentFactory: \"" + type_name + "\" is already the name of " +
                                              TypeName(it->second->type) + ", not of " + TypeName(type));
        return false;
    }
    auto entry =
        std::make_shared<const TypeEntry>(TypeEntry{type_name, type, is_behaviour, create, apply, size});
    r.types.insert_or_assign(std::move(type_name), std::move(entry));
    return true;
}

bool ComponentFactory::IsRegistered(std::string_view type_name) { return find_type(type_name) != nullptr; }

// --- TemplateProperties

TemplateProperties::TemplateProperties(const ObjectTemplate& owner, const detail::ComponentSpec& spec,
                                       const detail::TemplateInstance& instance)
    : _owner(owner), _spec(spec), _instance(instance), _names(spec.names), _json(owner._data->json) {
    if (spec.properties == TemplateJson::kNone) return;
    if (const Value& properties = _json.At(spec.properties); properties.kind == Kind::Object) {
        _first_member = properties.first;
        _member_count = properties.size;
    }
}

namespace {

// The member named `key` among a component's properties, as TemplateJson::Find answers it. A
// component holds a few properties and its field list asks for each of its keys whose bit is set,
// so the few members are compared here, length first (a call to compare the bytes of each costs
// more than the compare); a long list is searched as Find does.
inline const Value* find_value(const TemplateJson& json, const ComponentSpec& spec, std::uint32_t first,
                               std::uint32_t count, std::string_view key) {
    if (count > 8) return json.Find(json.At(spec.properties), key);
    const TemplateJson::Item* it = json.items.data() + first;
    const TemplateJson::Item* const end = it + count;
    for (; it != end; ++it)
        if (it->name_size == key.size() &&
            json_scan::SameBytes(json.texts.data() + it->name_first, key.data(), key.size()))
            return &json.values[it->value];
    return nullptr;
}

}  // namespace

void TemplateProperties::report(std::string_view key, std::string_view expected) const {
    ReportMessage(LogSeverity::Warning, "ObjectTemplate " + _owner.Name() + ": " +
                                            label_of(_owner._data->paths, _owner._data->nodes, _spec) + "." +
                                            std::string(key) + " is not " + std::string(expected) +
                                            "; the default is used");
}

bool TemplateProperties::has(std::string_view key) const {
    return find_value(_json, _spec, _first_member, _member_count, key);
}

template <>
std::optional<bool> TemplateProperties::find<bool>(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    if (v->kind == Kind::Bool) return v->flag;
    report(key, "true or false");
    return std::nullopt;
}

template <>
std::optional<int> TemplateProperties::find<int>(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    if (v->kind == Kind::Unsigned) {
        if (v->unsigned_integer <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(v->unsigned_integer);
    } else if (v->kind == Kind::Integer) {
        if (v->integer >= std::numeric_limits<int>::min() && v->integer <= std::numeric_limits<int>::max())
            return static_cast<int>(v->integer);
    }
    report(key, "a 32-bit whole number");
    return std::nullopt;
}

template <>
std::optional<float> TemplateProperties::find<float>(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    if (_json.IsNumber(*v)) return TemplateJson::AsFloat(*v);
    report(key, "a number");
    return std::nullopt;
}

template <>
std::optional<std::string> TemplateProperties::find<std::string>(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    if (v->kind == Kind::String) return std::string(_json.Text(*v));
    report(key, "a text");
    return std::nullopt;
}

template <>
std::optional<std::string_view> TemplateProperties::find<std::string_view>(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    if (v->kind == Kind::String) return _json.Text(*v);
    report(key, "a text");
    return std::nullopt;
}

template <>
std::optional<Vector2> TemplateProperties::find<Vector2>(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    float n[2] = {};
    if (read_numbers(_json, *v, 2, n)) return Vector2{n[0], n[1]};
    report(key, "a list of 2 numbers");
    return std::nullopt;
}

template <>
std::optional<Vector3> TemplateProperties::find<Vector3>(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    float n[3] = {};
    if (read_numbers(_json, *v, 3, n)) return Vector3{n[0], n[1], n[2]};
    report(key, "a list of 3 numbers");
    return std::nullopt;
}

template <>
std::optional<std::vector<std::string>> TemplateProperties::find<std::vector<std::string>>(
    std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    const TemplateJson& json = _json;
    if (v->kind == Kind::Array) {
        std::vector<std::string> out;
        out.reserve(v->size);
        for (const TemplateJson::Item* it = json.begin(*v); it != json.end(*v); ++it) {
            const Value& element = json.At(it->value);
            if (element.kind != Kind::String) break;
            out.emplace_back(json.Text(element));
        }
        if (out.size() == v->size) return out;
    }
    report(key, "a list of texts");
    return std::nullopt;
}

template <>
std::optional<Object*> TemplateProperties::find<Object*>(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    if (v->kind == Kind::Reference) return _instance.nodes[static_cast<size_t>(v->ref.node)];
    report(key, "a node reference");
    return std::nullopt;
}

template <>
std::optional<std::vector<Object*>> TemplateProperties::find<std::vector<Object*>>(
    std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    const TemplateJson& json = _json;
    if (v->kind == Kind::Array) {
        std::vector<Object*> out;
        out.reserve(v->size);
        for (const TemplateJson::Item* it = json.begin(*v); it != json.end(*v); ++it) {
            const Value& element = json.At(it->value);
            if (element.kind != Kind::Reference) break;
            out.push_back(_instance.nodes[static_cast<size_t>(element.ref.node)]);
        }
        if (out.size() == v->size) return out;
    }
    report(key, "a list of node references");
    return std::nullopt;
}

std::optional<Component*> TemplateProperties::find_component(std::string_view key) const {
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    if (!v) return std::nullopt;
    if (v->kind == Kind::Reference && v->ref.component >= 0) {
        const NodeSpec& node = _owner._data->nodes[static_cast<size_t>(v->ref.node)];
        return _instance.components[node.first_component + static_cast<size_t>(v->ref.component)];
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
    if (!may_have(key)) return std::string();
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    return v ? _json.ToJson(*v).dump() : std::string();
}

Json TemplateProperties::GetJsonValue(std::string_view key) const {
    if (!may_have(key)) return Json();
    const Value* v = find_value(_json, _spec, _first_member, _member_count, key);
    return v ? _json.ToJson(*v) : Json();
}

std::shared_ptr<const void> TemplateProperties::find_kept(const void* kind, std::string_view name) const {
    for (const detail::TemplateInstance::Kept& kept : _instance.kept)
        if (kept.kind == kind && kept.name.size() == name.size() &&
            json_scan::SameBytes(kept.name.data(), name.data(), name.size()))
            return kept.resource;
    return nullptr;
}

void TemplateProperties::keep(const void* kind, std::string_view name,
                              std::shared_ptr<const void> resource) const {
    _instance.kept.push_back({kind, std::string(name), std::move(resource)});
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

static_assert(ObjectTemplate::kReadPadding == simdjson::SIMDJSON_PADDING);

std::shared_ptr<const ObjectTemplate> ObjectTemplate::Parse(std::string_view json, std::string name,
                                                            std::string* error) {
    return parse(json, std::move(name), error, false);
}

std::shared_ptr<const ObjectTemplate> ObjectTemplate::ParsePadded(std::string_view json, std::string name,
                                                                  std::string* error) {
    return parse(json, std::move(name), error, true);
}

std::shared_ptr<const ObjectTemplate> ObjectTemplate::parse(std::string_view json, std::string name,
                                                            std::string* error, bool padded) {
    auto fail = [&](const std::string& reason) -> std::shared_ptr<const ObjectTemplate> {
        std::string message = "ObjectTemplate " + name + ": " + reason;
        if (error)
            *error = std::move(message);
        else
            ReportMessage(LogSeverity::Error, message);
        return nullptr;
    };
    // The tree's positions are 32-bit: a text cannot hold more values, names or text bytes than bytes.
    if (json.size() >= TemplateJson::kNone) return fail("the text is larger than 4 GB");
    auto result = std::make_shared<ObjectTemplate>(Private{});
    Data& data = *result->_data;
    const ReadParts parts{data.json, data.nodes, data.components, data.paths};
    // A well-formed template is read in one pass; any other text is read whole again, and says
    // what is wrong with it.
    if (!read_from_tape(json, padded, parts)) {
        data = Data{};
        std::string reason;
        if (!read_whole(json, padded, parts, reason)) return fail(reason);
    }
    result->_name = std::move(name);
    if (error) error->clear();
    return result;
}

const std::string& ObjectTemplate::RootName() const { return _data->nodes.front().name; }

int ObjectTemplate::NodeCount() const { return static_cast<int>(_data->nodes.size()); }

bool ObjectTemplate::HasNode(std::string_view path) const {
    const std::string wanted = normalize_path(path);
    for (const NodeSpec& node : _data->nodes)
        if (node_path(_data->paths, node) == wanted) return true;
    return false;
}

// --- Instantiate

thread_local constinit bool fields_detail::t_copied_reference = false;

// A copy's nodes, each made whole in one step: what Engine::CreateObject, Object::Reserve and
// Object::SetActive would do one call at a time, for a node whose parent is already in the copy.
// The parent stands inactive, as the copy's root does while it is built, so a node's active flag
// tells nothing to anyone yet. Its lists are counted in the copy's block: the caller holds a
// ListsInBlock while it makes the nodes, and nothing else makes a list meanwhile.
class detail::CopyBuilder {
public:
    static Object& Child(Engine& engine, const std::string& name, Object& parent, int children,
                         int components, bool active) {
        std::unique_ptr<Object> object(new Object(engine, name, parent, active));
        Object& made = *object;
        if (children > 0) made._children.reserve(static_cast<size_t>(children));
        if (components > 0) made._components.reserve(static_cast<size_t>(components));
        parent._children.push_back(std::move(object));
        return made;
    }
    // A source's lists as they stand, read without a bounds check per element by a copy's walk.
    static const auto& Children(const Object& object) { return object._children; }
    static const auto& Components(const Object& object) { return object._components; }

    // A kept copy stands cold when a level copies it again, and each first read of one of its parts
    // misses the caches. Its parts lie in memory in the order the copy's walk reads them (see
    // Instantiate), so the lines some way past the part in hand hold the parts it reads a few steps
    // later: they are asked for by place alone while this one is read, with no pointer to follow. A
    // node asks for the lines of about one node and its lists, a component for its head and the next
    // line. Asking cannot fault, so what lies past a block's end costs nothing but the asking.
    static void AskAhead(const void* part, std::size_t lines) {
        constexpr std::size_t kAhead = 2048, kLine = 64;
        const auto* from = static_cast<const char*>(part) + kAhead;
        for (std::size_t at = 0; at < lines; ++at) __builtin_prefetch(from + at * kLine);
    }
    // The copy's root, inactive until the copy stands. Made outside a ListsInBlock: it joins a list
    // outside the copy, which must not grow into the copy's block.
    static Object& Root(Engine& engine, std::string name, Object* parent, int children, int components) {
        Object& made = engine.CreateObject(std::move(name), parent);
        made.Reserve(children, components);
        made.SetActive(false);
        return made;
    }
};

Object& detail::BuildFromTemplate(const ObjectTemplate& source, Object* parent,
                                  const Vector3* local_position) {
    const std::vector<NodeSpec>& nodes = source._data->nodes;
    const std::vector<ComponentSpec>& components = source._data->components;
    Engine& engine = parent ? parent->GetEngine() : Engine::Current();
    TemplateInstance instance;
    instance.nodes.resize(nodes.size());
    instance.components.reserve(components.size());
    // The copy's objects and components share one block, sized by the template.
    std::size_t bytes = nodes.size() * node_memory::PlaceSize(sizeof(Object));
    for (const NodeSpec& spec : nodes)
        bytes += list_bytes(spec.child_count, static_cast<int>(spec.component_count));
    for (const ComponentSpec& component : components) bytes += node_memory::PlaceSize(component.type->size);
    NodeBlockScope block(bytes);
    Object* root = nullptr;
    try {
        // The root stays inactive while the copy is assembled, so no component is enabled before it
        // has its properties.
        const NodeSpec& top = nodes.front();
        root = &CopyBuilder::Root(engine, clone_name(top.name), parent, top.child_count,
                                  static_cast<int>(top.component_count));
        instance.nodes[0] = root;
        {
            const node_memory::ListsInBlock lists_in_block;
            for (size_t i = 1; i < nodes.size(); ++i)
                instance.nodes[i] = &CopyBuilder::Child(
                    engine, nodes[i].name, *instance.nodes[static_cast<size_t>(nodes[i].parent)],
                    nodes[i].child_count, static_cast<int>(nodes[i].component_count), nodes[i].active);
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            Transform& t = instance.nodes[i]->GetTransform();
            t.SetLocalPosition(nodes[i].position);
            t.SetLocalRotation(nodes[i].rotation);
            t.SetLocalScale(nodes[i].scale);
        }
        // Node by node, each node's in its order: the list's own order.
        for (const ComponentSpec& spec : components) {
            Component& made = spec.type->create(*instance.nodes[static_cast<size_t>(spec.node)]);
            if (spec.enabled) static_cast<Behaviour&>(made).SetEnabled(*spec.enabled);
            instance.components.push_back(&made);
        }
        for (size_t c = 0; c < components.size(); ++c)
            if (components[c].type->apply) {
                components[c].type->apply(*instance.components[c],
                                          TemplateProperties(source, components[c], instance));
                // What the template sets goes straight into the fields, a rect's size among them.
                if (IsRect(*instance.components[c])) RectSizesChanged();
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

namespace {

// The lists one copy of a live subtree works in. A level makes thousands of copies, each of which
// would otherwise allocate and grow its lists anew; one set is kept per thread and lent to a copy,
// which empties it when done. A copy made while another is built (from a component's hook) finds
// none lent out and makes its own.
struct CopyLists {
    using Item = CopyPlan::Node;
    std::vector<Item> order;
    std::vector<std::pair<const Object*, int>> pending;  // the walk's nodes still to take, the next last
    std::vector<Object*> made;
    std::vector<std::pair<size_t, Component*>> from_list;
    std::vector<Component*> copies;  // beside from_list: each one's copy, null where none was made
    // The copies whose type lists a field that can hold a reference: most of a copy's components
    // (rects, images) hold none, and turning theirs would be a call that does nothing.
    std::vector<Component*> to_remap;
    CopyMap map;

    // The map's pairs, taken from the lists once a reference is turned.
    static void fill(const void* at, CopyMap& map) {
        const CopyLists& lists = *static_cast<const CopyLists*>(at);
        map.Reserve(lists.order.size(), lists.copies.size());
        for (size_t i = 0; i < lists.order.size(); ++i) map.Add(*lists.order[i].source, *lists.made[i]);
        for (size_t k = 0; k < lists.copies.size(); ++k)
            if (Component* copy = lists.copies[k]) map.Add(*lists.from_list[k].second, *copy);
    }

    void clear() {
        order.clear();
        pending.clear();
        made.clear();
        from_list.clear();
        copies.clear();
        to_remap.clear();
        map.Clear();
    }
};

// The notes a copy wrote for the round it did not close (see Instantiate).
void drop_kind_notes(const std::vector<Object*>& made) {
    for (Object* node : made)
        if (node) node->KindNote() = {};
}

struct SpareCopyLists {
    std::unique_ptr<CopyLists> lists;
};

// The thread's spare lists for one copy, given back empty when it ends however it ends.
class LentCopyLists {
public:
    LentCopyLists() : _lists(std::move(ThreadOwned<SpareCopyLists>::Get().lists)) {
        if (!_lists) _lists = std::make_unique<CopyLists>();
    }
    LentCopyLists(const LentCopyLists&) = delete;
    LentCopyLists& operator=(const LentCopyLists&) = delete;
    ~LentCopyLists() {
        _lists->clear();
        if (auto& spare = ThreadOwned<SpareCopyLists>::Get().lists; !spare) spare = std::move(_lists);
    }
    CopyLists& operator*() const { return *_lists; }

private:
    std::unique_ptr<CopyLists> _lists;
};

Object& copy_subtree(const Object& source, Object* parent, CopyPlan* plan);

}  // namespace

Object& Instantiate(const Object& source, Object* parent) { return copy_subtree(source, parent, nullptr); }

// The plan's shape stands while the source carries the stamp it had when the shape was taken: every
// change to which children and components the subtree holds stamps the changed node and all above it
// with the current round. A shape taken in the round the source was last stamped in is not kept, as a
// change later in that round would leave the source's stamp as it was. A copy that uses the plan takes
// its lists in exchange for its own and gives them back when it is done (Lend), rather than copying
// them; a copy made meanwhile from a hook walks its source itself.
struct CopyPlanAccess {
    static bool Holds(const CopyPlan& plan, const Object& source) {
        return !plan._lent && plan._source.Get() == &source && source.LayoutChangedIn() == plan._stamp;
    }
    // The plan's lists with a copy of `source` while it stands, the shape in them or to be made.
    class Lend {
    public:
        Lend(CopyPlan* plan, const Object& source, CopyLists& lists, std::size_t& bytes)
            : _plan(plan && !plan->_lent ? plan : nullptr), _lists(lists) {
            if (!_plan) return;
            _holds = CopyPlanAccess::Holds(*_plan, source);
            _plan->_lent = true;
            if (!_holds) return;
            swap_lists();
            bytes = _plan->_bytes;
        }
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;
        ~Lend() {
            if (!_plan) return;
            _plan->_lent = false;
            if (_holds) swap_lists();
        }
        bool Holds() const { return _holds; }
        // After the walk: its shape is copied to the plan, if it may be kept. Copied rather than taken:
        // the walk's lists are the thread's, sized for the largest copy made so far.
        void Walked(const Object& source, std::size_t bytes) {
            if (!_plan) return;
            if (source.LayoutChangedIn() >= LayoutRound()) {
                _plan->_source.Reset();
                return;
            }
            _plan->_order.assign(_lists.order.begin(), _lists.order.end());
            _plan->_from_list.assign(_lists.from_list.begin(), _lists.from_list.end());
            _plan->_bytes = bytes;
            _plan->_source = Ref<const Object>(&source);
            _plan->_stamp = source.LayoutChangedIn();
        }

    private:
        void swap_lists() {
            _lists.order.swap(_plan->_order);
            _lists.from_list.swap(_plan->_from_list);
        }
        CopyPlan* _plan;
        CopyLists& _lists;
        bool _holds = false;
    };
};

Object& Instantiate(const Object& source, Object* parent, CopyPlan& plan) {
    return copy_subtree(source, parent, &plan);
}

namespace {

Object& copy_subtree(const Object& source, Object* parent, CopyPlan* plan) {
    Engine& engine = source.GetEngine();
    const LentCopyLists lent;
    CopyLists& lists = *lent;
    auto& order = lists.order;
    auto& made = lists.made;
    auto& from_list = lists.from_list;
    auto& copies = lists.copies;
    auto& to_remap = lists.to_remap;
    CopyMap& map = lists.map;
    // Take the whole shape first: `parent` may lie inside the source, and the copy must not copy itself.
    auto& pending = lists.pending;
    pending.emplace_back(&source, -1);
    // The copy's objects and components share one block, sized by the source's listed types. Each
    // object's own components are listed as they stand before any is copied, in their order: a copy's
    // hooks that change the source do not change what is copied, and nothing before the first copied
    // component runs a hook.
    std::size_t bytes = 0;
    const auto take_components = [&](size_t i, const Object& at) {
        bytes += node_memory::PlaceSize(sizeof(Object));
        for (const auto& c : detail::CopyBuilder::Components(at))
            if (!c->IsDestroyed()) {
                from_list.emplace_back(i, c.get());
                detail::CopyBuilder::AskAhead(c.get(), 2);
                if (const ComponentType* type = c->TypeFields()) bytes += node_memory::PlaceSize(type->size);
            }
    };
    // Depth first, children in their order: parents come before their children, which is all the build
    // needs, and the source is read in the order its parts lie in memory. A kept copy made from a
    // template (depth first) or by an earlier copy (in this walk's order) holds its nodes and then
    // its components in its block in this order, so the walk reads each of the two front to back and
    // asks for what comes next by its place (CopyBuilder::AskAhead), instead of leaping through the
    // block and asking through pointers.
    CopyPlanAccess::Lend lend(plan, source, lists, bytes);
    if (lend.Holds()) pending.clear();
    while (!pending.empty()) {
        const auto [from, parent] = pending.back();
        pending.pop_back();
        const size_t i = order.size();
        order.push_back({from, parent});
        const Object& at = *from;
        int children = 0;
        const auto& all = detail::CopyBuilder::Children(at);
        for (auto child = all.rbegin(); child != all.rend(); ++child)
            if (!(*child)->IsDestroyed()) {
                pending.emplace_back(child->get(), static_cast<int>(i));
                ++children;
            }
        order[i].children = children;
        detail::CopyBuilder::AskAhead(&at, 4);
        bytes += list_bytes(children, at.ComponentCount());
        take_components(i, at);
    }
    if (!lend.Holds()) lend.Walked(source, bytes);
    NodeBlockScope block(bytes);
    made.resize(order.size());
    Object* root = nullptr;
    try {
        // As for templates: the root is enabled once the copy is complete. Its list has room for one
        // more component: most copies of a live subtree are a pool's spawns, which add their note to
        // the root as soon as the copy stands, and the list would otherwise be made again for it.
        root = &detail::CopyBuilder::Root(engine, clone_name(source.Name()), parent, order.front().children,
                                          source.ComponentCount() + 1);
        made[0] = root;
        {
            const node_memory::ListsInBlock lists_in_block;
            for (size_t i = 1; i < order.size(); ++i) {
                const Object& from = *order[i].source;
                made[i] = &detail::CopyBuilder::Child(
                    engine, from.Name(), *made[static_cast<size_t>(order[i].parent)], order[i].children,
                    from.ComponentCount(), from.ActiveSelf());
            }
        }
        // A copy's node holds the kinds its source's subtree holds, less what is left out (a marked node
        // or component, one that cannot copy itself), so a source's note that holds says of the copy
        // what a walk of it would find, or more, and more only sends a walk where it finds nothing
        // (framework/ui/kind_walk.cpp). The copy's notes are written for the round after this one,
        // which the copy closes once it stands: whatever changes the copy later, its hooks first,
        // stamps a node no earlier than its note and lapses it. Until then they hold against this
        // round's stamps, so they stand only if nothing but the copy's own components came or went
        // meanwhile (below); otherwise they are dropped.
        const std::uint64_t next_round = LayoutRound() + 1;
        const std::uint32_t note_round = next_round <= std::numeric_limits<std::uint32_t>::max()
                                             ? static_cast<std::uint32_t>(next_round)
                                             : 0;
        bool noted = false;
        for (size_t i = 0; i < order.size(); ++i) {
            const Object& from = *order[i].source;
            if (const Object::KindsNote& note = from.KindNote();
                note.round > from.LayoutChangedIn() && note_round != 0) {
                made[i]->KindNote() = {note_round, note.holds};
                noted = true;
            }
            const Transform& t = from.GetTransform();
            Transform& to = made[i]->GetTransform();
            to.SetLocalPosition(t.LocalPosition());
            to.SetLocalRotation(t.LocalRotation());
            to.SetLocalScale(t.LocalScale());
        }
        copies.reserve(from_list.size());
        // Every change to which components and children the copy's nodes hold is counted from here:
        // the copy's own components, and whatever a component's Awake does as it is added.
        const std::uint64_t edits_before = TreeEdits();
        std::size_t attached = 0;
        for (size_t k = 0; k < from_list.size(); ++k) {
            const auto& [i, from] = from_list[k];
            const ComponentType* type = from->TypeFields();
            if (!type || !type->add_copy) {
                ReportMessage(LogSeverity::Warning, "Instantiate: " + TypeName(typeid(*from)) + " on " +
                                                        path_of(*order[i].source, source) +
                                                        " cannot copy itself and is left out of the copy");
                copies.push_back(nullptr);
                continue;
            }
            Component& copy = type->add_copy(*made[i]);
            ++attached;
            fields_detail::t_copied_reference = false;
            type->copy(*from, copy);
            if (fields_detail::t_copied_reference) to_remap.push_back(&copy);
            if (IsRect(copy)) RectSizesChanged();  // the fields are copied in place, a rect's size among them
            if (const Behaviour* from_behaviour = from->AsBehaviour())
                if (Behaviour* copy_behaviour = copy.AsBehaviour();
                    copy_behaviour && copy_behaviour->Enabled() != from_behaviour->Enabled())
                    copy_behaviour->SetEnabled(from_behaviour->Enabled());
            copies.push_back(&copy);
        }
        map.FillWhenFirstLookedUp(&CopyLists::fill, &lists);
        for (Component* copy : to_remap) copy->TypeFields()->remap(*copy, map);
        // As many changes as components added: no Awake added, marked or took off a component, nor
        // moved or took out a node (a rect filled in where an Awake had added one is a change less for
        // one more, and leaves the node the kinds of its source).
        if (noted) {
            if (TreeEdits() - edits_before == attached)
                CloseLayoutRound();
            else
                drop_kind_notes(made);
        }
    } catch (...) {
        if (root) {
            drop_kind_notes(made);
            engine.Destroy(*root);
        }
        throw;
    }
    root->SetActive(source.ActiveSelf());
    return *root;
}

}  // namespace

Component* CopyComponent(const Component& source, Object& target) {
    const ComponentType* type = source.TypeFields();
    if (!type || !type->add_copy) {
        ReportMessage(LogSeverity::Warning,
                      "CopyComponent: " + TypeName(typeid(source)) + " lists no fields and cannot be copied");
        return nullptr;
    }
    Component& copy = type->add_copy(target);
    type->copy(source, copy);
    RectSizesChanged();
    return &copy;
}

}  // namespace engine
