#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vexa {
class APIAuthDataStorage;
}

namespace game {

// The save JSON as a cloud profile carries it. The sign-in record's tokens and secret belong to this
// device's session and are never part of a profile: they are left out of what goes up, and what
// comes down takes this device's record in place of whatever it carried. Empty text reads as the empty
// save; none when the text is not a JSON object.
std::optional<std::string> ProfileSaveWithoutSignIn(const std::string& save_json);
// ProfileSaveWithoutSignIn's text found without reading the save into a document and writing it again:
// where the text is already in the exact form that writing gives (compact, numbers and escapes as it
// writes them, no name twice in an object, well-formed UTF-8) the member is cut out of it. None where
// it is not; ProfileSaveWithoutSignIn then takes the long way.
std::optional<std::string> CompactProfileSaveWithoutSignIn(std::string_view save_json);

// What earlier walks over a save found already in the written form, so that the next one passes over
// what has not changed since, byte for byte: the larger values (objects, arrays, strings) of each
// record's members and of their members, by their names. A save goes up every few seconds of play
// against a server, and between two uploads most of it is the same. Whether a value is in the written
// form depends on its bytes alone (at its depth), so a kept one that the new text holds unchanged needs
// no second look; one that changed is walked again, its own unchanged members passed over. Only the
// walk reads and fills it.
struct ProfileSaveMemo {
    std::unordered_map<std::string, std::string> values;  // by the quoted names on the way, joined
};

// The same answers as the calls above, the walk taking what `memo` kept and keeping what it found.
std::optional<std::string> CompactProfileSaveWithoutSignIn(std::string_view save_json, ProfileSaveMemo& memo);
std::optional<std::string> ProfileSaveWithoutSignIn(const std::string& save_json, ProfileSaveMemo& memo);
std::optional<std::string> ProfileSaveWithSignIn(const std::string& profile_json,
                                                 const vexa::APIAuthDataStorage& sign_in);

}  // namespace game
