#include "game/account/profile_save.h"

#include <nlohmann/json.hpp>

#include "engine/json_fields.h"
#include "framework/gamedata/api_auth_data_storage.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kCommonRecord = "CommonStorage";
constexpr const char* kSignInMember = "_apiauthdata";

std::optional<Json> parse_save(const std::string& json_text) {
    if (json_text.empty()) return Json::object();
    Json json = Json::parse(json_text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    if (auto common = json.find(kCommonRecord); common != json.end() && common->is_object())
        common->erase(kSignInMember);
    return json;
}

}  // namespace

std::optional<std::string> ProfileSaveWithoutSignIn(const std::string& save_json) {
    auto json = parse_save(save_json);
    if (!json) return std::nullopt;
    return json->dump();
}

std::optional<std::string> ProfileSaveWithSignIn(const std::string& profile_json,
                                                 const vexa::APIAuthDataStorage& sign_in) {
    auto json = parse_save(profile_json);
    if (!json) return std::nullopt;
    Json& common = (*json)[kCommonRecord];
    if (!common.is_object()) common = Json::object();
    engine::JsonWriter writer;
    sign_in.WriteJson(writer);
    common[kSignInMember] = Json::parse(writer.Text());
    return json->dump();
}

}  // namespace game
