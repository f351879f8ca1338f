#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/assets/asset_version_file.h"

namespace vexa {

// The bundle build's mirror of the resource folder tree for the settings' packing items: one node per
// folder, each holding the folder's item (the one already in the settings, or a new one that goes
// into the package). The running game does not use it.
class AssetVersionFileTemporary {
public:
    struct ItemTemporary {
        AssetVersionFile_AssetConfigItem Item;
        std::map<std::string, std::unique_ptr<ItemTemporary>> ChildDict;  // by folder path

        // Visits this node, then its children depth first.
        void EachItem(const std::function<void(ItemTemporary&)>& callback);
    };

    // Builds the tree below `resource_folder` (the root is the empty path; folders are named by their
    // path below it, with "/"). The settings are kept by reference for OverwriteFile.
    AssetVersionFileTemporary(AssetVersionFile& settings, std::string resource_folder);

    ItemTemporary& Root() { return _root; }
    // Empties the settings' item list and refills it with every node's item, depth first, root first.
    void OverwriteFile();

private:
    void build(ItemTemporary& node, const std::string& path);

    AssetVersionFile& _settings;
    std::string _folder;
    std::map<std::string, AssetVersionFile_AssetConfigItem> _existing;
    ItemTemporary _root;
};

}  // namespace vexa
