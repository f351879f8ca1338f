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
    // The fast reading answers as the JSON library's, value for value and error for error.
    {
        std::string fast_error, full_error;
        const auto fast = vexa::AssetVersionFile::Parse(text, &fast_error);
        const auto full = vexa::asset_version_detail::ParseFileInFull(text, &full_error);
        fuzz::Check(fast.has_value() == full.has_value(), "settings read alike");
        fuzz::Check(fast ? fast->ToJson() == full->ToJson() : fast_error == full_error, "settings alike");
        const auto fast_data = vexa::AssetVersionData::Parse(text, &fast_error);
        const auto full_data = vexa::asset_version_detail::ParseDataInFull(text, &full_error);
        fuzz::Check(fast_data.has_value() == full_data.has_value(), "version file read alike");
        fuzz::Check(fast_data ? fast_data->ToJson() == full_data->ToJson() : fast_error == full_error,
                    "version file alike");
    }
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
