/*
 * Keeps the resource folder and the current atlas handler in one function-local state that the
 * static methods share. LoadAny joins the folder, the path and each ending in turn and parses the
 * first file that exists; it stores nothing, so a second call reads the file again. Atlas requests
 * go straight to the current handler, which is kept alive until it returns.
 */
#include "engine/resources.h"

#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/file_system.h"

namespace engine {

namespace {
struct State {
    std::string root;
    // Held apart from the state so that a handler replaced or withdrawn while it answers (it may do
    // so itself) stays where it is until it returns: those go to `retired` meanwhile.
    std::unique_ptr<const Resources::AtlasRequestHandler> atlas_handler;
    std::vector<std::unique_ptr<const Resources::AtlasRequestHandler>> retired;
    int answering = 0;  // requests under way
    std::uint64_t atlas_handler_id = 0;
    std::uint64_t next_id = 1;
};

// Destroying a std::function in the middle of its own call would free captures it still uses, so
// it is moved aside while a request is under way. Otherwise it is destroyed at once.
void retire_handler(State& s) {
    if (s.answering > 0 && s.atlas_handler) s.retired.push_back(std::move(s.atlas_handler));
    s.atlas_handler.reset();
}
State& state() {
    static State s;
    return s;
}
}  // namespace

void Resources::SetRoot(std::string folder) { state().root = std::move(folder); }

std::string Resources::Root() {
    if (!state().root.empty()) return state().root;
    return Engine::Current().GetApplication().streaming_assets_path + "/Resources";
}

std::shared_ptr<const void> Resources::LoadAny(std::string_view path, AssetKind kind, std::string* error) {
    if (error) error->clear();
    const std::string root = Root();
    const size_t slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // "UI/Main/Panel" is named "Panel", but as an object template it keeps the whole path.
    if (kind == AssetKind::ObjectTemplate) name = std::string(path);
    for (std::string_view extension : AssetExtensions(kind)) {
        const auto file = files::SafeJoin(root, std::string(path) + std::string(extension));
        if (!file) return nullptr;
        if (!files::Exists(*file)) continue;
        std::string why;
        const auto text = files::ReadAllText(*file, &why);
        // The first file found decides: if it cannot be read or parsed, no further ending is
        // tried.
        if (!text) {
            if (error) *error = "built-in resource '" + std::string(path) + "': " + why;
            return nullptr;
        }
        auto asset = ParseAsset(kind, name, *text, &why);
        if (!asset && error) *error = "built-in resource '" + std::string(path) + "' does not read: " + why;
        return asset;
    }
    return nullptr;
}

std::uint64_t Resources::SetAtlasRequestHandler(AtlasRequestHandler handler) {
    State& s = state();
    retire_handler(s);
    if (handler) s.atlas_handler = std::make_unique<const AtlasRequestHandler>(std::move(handler));
    // Ids start at 1, which leaves 0 to mean no handler.
    s.atlas_handler_id = s.next_id++;
    return s.atlas_handler_id;
}

void Resources::ClearAtlasRequestHandler(std::uint64_t id) {
    State& s = state();
    if (id == 0 || id != s.atlas_handler_id) return;
    retire_handler(s);
    s.atlas_handler_id = 0;
}

std::shared_ptr<const SpriteAtlas> Resources::RequestAtlas(const std::string& name) {
    State& s = state();
    const AtlasRequestHandler* handler = s.atlas_handler.get();
    if (!handler) return nullptr;
    struct Answering {
        State& s;
        explicit Answering(State& state) : s(state) { ++s.answering; }
        ~Answering() {
            // A handler may request another atlas, so the count nests and only the outermost
            // return frees the retired ones.
            if (--s.answering == 0) s.retired.clear();
        }
    } answering(s);
    return (*handler)(name);
}

}  // namespace engine
