/*
 * Checks a name in one pass, with part_empty telling whether the current part between slashes
 * still lacks a character.
 */
#include "game/restaurant/resource_names.h"

namespace game {

bool IsResourceName(std::string_view name, bool folders) {
    if (name.empty()) return false;
    bool part_empty = true;
    for (const char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (plain) {
            part_empty = false;
            continue;
        }
        if (c != '/' || !folders || part_empty) return false;
        part_empty = true;
    }
    // A closing slash fails here: "a/" ends on an empty part.
    return !part_empty;
}

}  // namespace game
