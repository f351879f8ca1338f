/*
 * Keeps each tag in the account save as an integer under its text name; a missing entry or 0 means
 * not set, and other values mean set.
 */
#include "game/model/common_tag.h"

namespace game {

// The text is the key in the save, so changing it would make flags already saved look unset.
std::string ToString(CommonTag tag) {
    switch (tag) {
        case CommonTag::NewPlayer:
            return "NewPlayer";
    }
    return std::to_string(static_cast<int>(tag));
}

bool CommonTagExtension::IsCommonTagDirty(const vexa::CommonStorage& storage, CommonTag tag) {
    const std::int32_t* value = storage.CommonTagDict().Find(ToString(tag));
    return value != nullptr && *value != 0;
}

void CommonTagExtension::SetCommonTagDirty(vexa::CommonStorage& storage, CommonTag tag) {
    if (IsCommonTagDirty(storage, tag)) return;
    storage.CommonTagDict().Set(ToString(tag), 1);
}

bool CommonTagExtension::CheckCommonTagExecute(vexa::CommonStorage& storage, CommonTag tag,
                                               const std::function<void()>& callback) {
    if (IsCommonTagDirty(storage, tag)) return false;
    // Runs before the flag is set, so a callback that throws leaves it unset; an empty callback
    // still gets the flag set.
    if (callback) callback();
    SetCommonTagDirty(storage, tag);
    return true;
}

bool CommonTagExtension::CheckCommonTagValue(const vexa::CommonStorage& storage, CommonTag tag, int value) {
    // A missing entry does not match here, even for value 0.
    const std::int32_t* held = storage.CommonTagDict().Find(ToString(tag));
    return held != nullptr && *held == value;
}

void CommonTagExtension::SetCommonTagValue(vexa::CommonStorage& storage, CommonTag tag, int value) {
    storage.CommonTagDict().Set(ToString(tag), value);
}

}  // namespace game
