#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resource.h"

namespace engine {

// The app's built-in resources: files packaged with the program outside every bundle, such as the
// asset-version settings and the local version file. A path names a file below the resource folder
// without its ending; the loader tries the endings of the kind asked for, in order
// ("ProjectConfiguration/AssetVersionFile" as a data asset is "ProjectConfiguration/AssetVersionFile.asset").
// It also relays the engine's requests for sprite atlases that nothing has loaded yet. Main thread only.
class Resources {
public:
    // The folder of the built-in resources; empty (the default) means the current engine's packaged
    // folder followed by "/Resources".
    static void SetRoot(std::string folder);
    static std::string Root();

    // The resource of kind T at `path`, or null: `error` says why (left empty when there is simply no
    // such file). A path that is absolute or climbs out with ".." finds nothing.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path, std::string* error = nullptr) {
        return std::static_pointer_cast<const T>(LoadAny(path, AssetKindOf<T>::value, error));
    }
    // The same for a kind known at run time; the object is of the kind's type (see ParseAsset).
    static std::shared_ptr<const void> LoadAny(std::string_view path, AssetKind kind,
                                               std::string* error = nullptr);

    // Who answers when a sprite names an atlas that is not loaded. Setting a handler replaces the one
    // before; the id withdraws it, and only it, so a late withdrawal cannot remove a newer handler.
    using AtlasRequestHandler = std::function<std::shared_ptr<const SpriteAtlas>(const std::string& name)>;
    static std::uint64_t SetAtlasRequestHandler(AtlasRequestHandler handler);
    static void ClearAtlasRequestHandler(std::uint64_t id);
    // The atlas of that name from the handler, or null when there is none or it has no such atlas.
    static std::shared_ptr<const SpriteAtlas> RequestAtlas(const std::string& name);
};

}  // namespace engine
