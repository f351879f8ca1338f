#include "framework/assets/asset_version_file.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/log.h"
#include "framework/asset_bundle_key_stretched.h"
#include "framework/asset_version_build_settings.h"
#include "framework/core/environment.h"
#include "platform/format.h"

namespace vexa {

namespace {

using Json = nlohmann::json;

// The settings and version files are a few levels deep; a deeper text (one from the resource server
// included) is refused while it is read, before it is built in memory.
constexpr int kMaxJsonDepth = 64;

Json parse_bounded(std::string_view text) {
    return Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, const Json&) {
        if (depth > kMaxJsonDepth)
            throw std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    });
}

// True when the value is a whole number in the range of T. The JSON conversion would turn 31e9 or -1
// into some other number, and a fraction out of range into undefined behaviour.
template <class T>
bool holds_integer_of(const Json& value) {
    if (value.is_number_unsigned())
        return std::cmp_less_equal(value.get<std::uint64_t>(), std::numeric_limits<T>::max());
    if (!value.is_number_integer()) return false;
    const std::int64_t number = value.get<std::int64_t>();
    return std::cmp_greater_equal(number, std::numeric_limits<T>::min()) &&
           std::cmp_less_equal(number, std::numeric_limits<T>::max());
}

// Reads a member when present and not null; a present member of the wrong type, or an integer member
// that does not hold an integer of its range, throws, and the caller reports the whole file as
// unreadable.
template <class T>
void read(const Json& json, const char* key, T& out) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (!holds_integer_of<T>(*it))
            throw std::runtime_error(std::string(key) + ": not an integer in its range");
    }
    out = it->get<T>();
}

}  // namespace

void from_json(const Json& j, AssetVersionFile_PlatformConfig& c) {
    read(j, "PlatformName", c.PlatformName);
    read(j, "ResourceUrl", c.ResourceUrl);
    read(j, "Version", c.Version);
    read(j, "AssetBundleFlowShellPath", c.AssetBundleFlowShellPath);
}
void to_json(Json& j, const AssetVersionFile_PlatformConfig& c) {
    j = Json{{"PlatformName", c.PlatformName},
             {"ResourceUrl", c.ResourceUrl},
             {"Version", c.Version},
             {"AssetBundleFlowShellPath", c.AssetBundleFlowShellPath}};
}
void from_json(const Json& j, AssetVersionFile_AssetConfigItem& i) {
    read(j, "Path", i.Path);
    read(j, "InPackage", i.InPackage);
    read(j, "IsPackAssetBundle", i.IsPackAssetBundle);
    read(j, "IsPackAllChild", i.IsPackAllChild);
    read(j, "IsUploadRawResource", i.IsUploadRawResource);
}
void to_json(Json& j, const AssetVersionFile_AssetConfigItem& i) {
    j = Json{{"Path", i.Path},
             {"InPackage", i.InPackage},
             {"IsPackAssetBundle", i.IsPackAssetBundle},
             {"IsPackAllChild", i.IsPackAllChild},
             {"IsUploadRawResource", i.IsUploadRawResource}};
}
void from_json(const Json& j, AssetBundleInfo& info) {
    read(j, "Name", info.Name);
    read(j, "DependencyNameList", info.DependencyNameList);
    read(j, "HashValue", info.HashValue);
    read(j, "Crc", info.Crc);
}
void to_json(Json& j, const AssetBundleInfo& info) {
    j = Json{{"Name", info.Name},
             {"DependencyNameList", info.DependencyNameList},
             {"HashValue", info.HashValue},
             {"Crc", info.Crc}};
}

const AssetVersionFile_PlatformConfig& AssetVersionFile::CurrentPlatformConfig() const {
    static const AssetVersionFile_PlatformConfig fallback;
    if (PlatformConfigList.empty()) return fallback;
    if (PlatformIndex < 0) return PlatformConfigList.front();
    if (static_cast<size_t>(PlatformIndex) >= PlatformConfigList.size()) return PlatformConfigList.back();
    return PlatformConfigList[static_cast<size_t>(PlatformIndex)];
}

std::string AssetVersionFile::ResourceUrl() const { return CurrentPlatformConfig().ResourceUrl; }
std::string AssetVersionFile::AssetBundleDownloadUrl() const {
    return ResourceUrl() + "/" + Environment::PlatformName;
}
std::string AssetVersionFile::Version() const { return CurrentPlatformConfig().Version; }
std::string AssetVersionFile::LocalVersionFileName() const {
    return std::string(Environment::LocalVersionFileName) + "." + Version();
}
std::string AssetVersionFile::RemoteVersionFileName() const {
    return std::string(Environment::RemoteVersionFileName) + "." + Version();
}

std::string AssetVersionFile::BuildBundleKey() { return build_settings::kAssetBundlePW; }

std::array<std::uint8_t, 32> AssetVersionFile::BuildStretchedBundleKey() {
    return build_settings::kAssetBundleKeyStretched;
}

std::optional<AssetVersionFile> AssetVersionFile::Parse(std::string_view text, std::string* error) {
    try {
        const Json j = parse_bounded(text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        AssetVersionFile file;
        read(j, "LoadFromAssetBundle", file.LoadFromAssetBundle);
        file.PlatformConfigList.clear();
        read(j, "PlatformConfigList", file.PlatformConfigList);
        if (file.PlatformConfigList.empty()) file.PlatformConfigList.emplace_back();
        read(j, "PlatformIndex", file.PlatformIndex);
        if (const auto config = j.find("AssetConfig"); config != j.end() && config->is_object())
            read(*config, "ItemList", file.AssetConfig.ItemList);
        read(j, "SpriteAtlasConfigPath", file.SpriteAtlasConfigPath);
        file.AssetBundlePW = BuildBundleKey();
        return file;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string AssetVersionFile::ToJson() const {
    Json j;
    j["LoadFromAssetBundle"] = LoadFromAssetBundle;
    j["PlatformConfigList"] = PlatformConfigList;
    j["PlatformIndex"] = PlatformIndex;
    j["AssetConfig"] = Json{{"ItemList", AssetConfig.ItemList}};
    j["SpriteAtlasConfigPath"] = SpriteAtlasConfigPath;
    return j.dump(2);
}

std::string AssetBundleInfo::ToString() const {
    std::string dependencies;
    for (size_t i = 0; i < DependencyNameList.size(); ++i) {
        if (i > 0) dependencies += ",";
        dependencies += DependencyNameList[i];
    }
    return platform::Format("name: {0}\nDependencyNameList: {1}\nHashValue: {2}, Crc: {3}", Name,
                            dependencies, HashValue, Crc);
}

const AssetBundleInfo* AssetVersionData::FindAssetBundleInfo(std::string_view name) const {
    const auto it = AssetBundleInfoDict.find(std::string(name));
    return it == AssetBundleInfoDict.end() ? nullptr : &it->second;
}

void AssetVersionData::PrintDebugVersionInfo() const {
    engine::LogSink& sink = engine::CurrentLogSink();
    // One line a bundle: none is built for a log that drops them.
    if (!sink.Keeps(engine::LogSeverity::Info)) return;
    sink.Write(engine::LogSeverity::Info, "AssetVersionData: Version: " + Version);
    sink.Write(engine::LogSeverity::Info, "AssetVersionData: UniqueID: " + UniqueID);
    for (const auto& [name, info] : AssetBundleInfoDict)
        sink.Write(engine::LogSeverity::Info,
                   platform::Format("AssetVersionData: {0}: {1}", name, info.ToString()));
}

std::optional<AssetVersionData> AssetVersionData::Parse(std::string_view text, std::string* error) {
    try {
        const Json j = parse_bounded(text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        AssetVersionData data;
        read(j, "Version", data.Version);
        read(j, "UniqueID", data.UniqueID);
        read(j, "AssetBundleInfoDict", data.AssetBundleInfoDict);
        return data;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string AssetVersionData::ToJson() const {
    Json j;
    j["Version"] = Version;
    j["UniqueID"] = UniqueID;
    j["AssetBundleInfoDict"] = AssetBundleInfoDict;
    return j.dump(2);
}

}  // namespace vexa
