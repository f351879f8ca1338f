#include "engine/resources.h"

#include <utility>

#include "engine/engine.h"
#include "engine/file_system.h"

namespace engine {

namespace {
struct State {
    std::string root;
    Resources::AtlasRequestHandler atlas_handler;
    std::uint64_t atlas_handler_id = 0;
    std::uint64_t next_id = 1;
};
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
    if (kind == AssetKind::ObjectTemplate) name = std::string(path);
    for (std::string_view extension : AssetExtensions(kind)) {
        const auto file = files::SafeJoin(root, std::string(path) + std::string(extension));
        if (!file) return nullptr;
        if (!files::Exists(*file)) continue;
        std::string why;
        const auto text = files::ReadAllText(*file, &why);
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
    s.atlas_handler = std::move(handler);
    s.atlas_handler_id = s.next_id++;
    return s.atlas_handler_id;
}

void Resources::ClearAtlasRequestHandler(std::uint64_t id) {
    State& s = state();
    if (id == 0 || id != s.atlas_handler_id) return;
    s.atlas_handler = nullptr;
    s.atlas_handler_id = 0;
}

std::shared_ptr<const SpriteAtlas> Resources::RequestAtlas(const std::string& name) {
    // A copy: the handler may replace itself while it answers.
    const AtlasRequestHandler handler = state().atlas_handler;
    return handler ? handler(name) : nullptr;
}

}  // namespace engine
