// The asset-version settings and the local and remote version files, as read from the package or
// fetched from the resource server.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/assets/asset_version_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    std::string error;
    if (auto settings = vexa::AssetVersionFile::Parse(text, &error)) {
        (void)settings->CurrentPlatformConfig();
        (void)settings->AssetBundleDownloadUrl();
        (void)settings->LocalVersionFileName();
        // What the build writes must read back as the same settings.
        auto again = vexa::AssetVersionFile::Parse(settings->ToJson(), &error);
        fuzz::Check(again.has_value(), "written settings read back");
        fuzz::Check(again->ToJson() == settings->ToJson(), "settings round trip");
    }
    if (auto version = vexa::AssetVersionData::Parse(text, &error)) {
        for (const auto& [name, info] : version->AssetBundleInfoDict) {
            (void)info.ToString();
            fuzz::Check(version->FindAssetBundleInfo(name) == &info, "bundle found by its own name");
        }
        version->PrintDebugVersionInfo();
        auto again = vexa::AssetVersionData::Parse(version->ToJson(), &error);
        fuzz::Check(again.has_value(), "written version file reads back");
        fuzz::Check(again->AssetBundleInfoDict == version->AssetBundleInfoDict, "version file round trip");
    }
    return 0;
}
