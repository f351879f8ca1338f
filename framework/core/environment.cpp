/*
 * Joins the current engine's application folders with fixed subfolder names; each path is built
 * anew on every call, so an engine must be current by then.
 */
#include "framework/core/environment.h"

#include "engine/engine.h"

namespace vexa {

std::string Environment::AssetBundleExportDirectory() {
    return engine::Engine::Current().GetApplication().data_path + "/AssetBundleExport/" + PlatformName;
}

std::string Environment::PackageDirectory() {
    return engine::Engine::Current().GetApplication().streaming_assets_path + "/" + PlatformName;
}

std::string Environment::PersistentDataDirectory() {
    return engine::Engine::Current().GetApplication().persistent_data_path + "/Download/" + PlatformName;
}

}  // namespace vexa
