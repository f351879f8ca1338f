/*
 * Brings the packing item list in line with the folders on disk: the constructor indexes the
 * current items by path and walks the folder tree, and OverwriteFile writes the nodes back, so
 * items whose folders are gone drop out.
 */
#include "framework/assets/asset_version_file_temporary.h"

#include "engine/file_system.h"

namespace vexa {

void AssetVersionFileTemporary::ItemTemporary::EachItem(const std::function<void(ItemTemporary&)>& callback) {
    callback(*this);
    for (auto& [path, child] : ChildDict) child->EachItem(callback);
}

AssetVersionFileTemporary::AssetVersionFileTemporary(AssetVersionFile& settings, std::string resource_folder)
    : _settings(settings), _folder(std::move(resource_folder)) {
    // The items are copied, and emplace keeps the first one when two share a path.
    for (const auto& item : _settings.AssetConfig.ItemList) _existing.emplace(item.Path, item);
    build(_root, "");
}

void AssetVersionFileTemporary::build(ItemTemporary& node, const std::string& path) {
    if (const auto it = _existing.find(path); it != _existing.end()) {
        node.Item = it->second;
    } else {
        node.Item = AssetVersionFile_AssetConfigItem{};
        node.Item.Path = path;
    }
    const std::string folder = path.empty() ? _folder : _folder + "/" + path;
    for (const std::string& name : engine::files::ListDirectories(folder)) {
        // The root's empty path adds no leading slash: "ui" stays "ui", and its child "icons"
        // becomes "ui/icons", the form _existing is searched by.
        const std::string child_path = path.empty() ? name : path + "/" + name;
        auto child = std::make_unique<ItemTemporary>();
        build(*child, child_path);
        node.ChildDict.emplace(child_path, std::move(child));
    }
}

void AssetVersionFileTemporary::OverwriteFile() {
    _settings.AssetConfig.ItemList.clear();
    _root.EachItem([this](ItemTemporary& node) { _settings.AssetConfig.ItemList.push_back(node.Item); });
}

}  // namespace vexa
