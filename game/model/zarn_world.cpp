/*
 * Builds one world from the config rows that carry its id, then answers for its lock state, its
 * asset bundles, its level lookups, its windows and its replay marks. The constructor makes the
 * restaurants in map order and joins their rounds into one flat list, so the searches below walk
 * the world from front to back across restaurant borders. The lock state stays Developing until
 * RefreshState or OnUnlock sets it from the cook storage, while the resource state is worked out
 * from the files at once. GenerateReunlockLevel writes to that same storage to keep about two
 * levels of a restaurant marked for replay.
 */
#include "game/model/zarn_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/file_system.h"
#include "framework/assets/version_manager.h"
#include "framework/core/environment.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "game/model/services/game_random.h"
#include "game/model/services/progression_windows.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "platform/format.h"

namespace game {

namespace {

// Strips blanks and line ends from both ends; a text of nothing but blanks comes back empty. The
// bundle check runs both hashes through it, so a trailing newline does not count as a difference.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// A uniform index into `count` choices; a scripted source that answers outside them is held inside.
int random_index(GameRandom& random, int count) { return std::clamp(random.Range(0, count), 0, count - 1); }

// Adding or removing a replay mark; a no-op when the id is already present or absent.
void save_reunlock(vexa::CookStorage& storage, int sublevel_id, bool add) {
    // The storage keeps the ids as decimal text, so sublevel 1023 is looked up as "1023".
    const std::string key = std::to_string(sublevel_id);
    auto& ids = storage.ReunlockLevelIds();
    if (add) {
        if (!ids.Contains(key)) ids.Add(key);
    } else if (ids.Contains(key)) {
        ids.Remove(key);
    }
}

}  // namespace

// `map_rows` and the rounds table cover every world, so both are filtered by WorldId before any
// restaurant is made. `template_item` is handed on to each restaurant.
ZarnWorld::ZarnWorld(ZarnManager& zarn, vexa::AllWorldConfig config,
                     const std::vector<vexa::MapInWorldConfig>& map_rows,
                     const vexa::ConfigRegistryItem& template_item)
    : _zarn(&zarn), _config(std::move(config)) {
    std::vector<vexa::MapInWorldConfig> own;
    for (const auto& row : map_rows)
        if (row.WorldId == _config.WorldId) own.push_back(row);
    // The list order set here decides what previous, next, first and nearest mean in the searches.
    // The stable sort keeps rows with an equal MapId in table order.
    std::stable_sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.MapId < b.MapId; });

    // Stays empty when the manager has no game config or the table is absent; the restaurants are
    // then built without round rows.
    std::vector<vexa::RoundsConfig> rounds;
    if (const vexa::GameConfigGroup* game = zarn.GameConfigGroup(); game && game->RoundsConfigList)
        for (const auto& row : *game->RoundsConfigList)
            if (row.WorldId == _config.WorldId) rounds.push_back(row);

    // `_restaurants` owns the objects and `_restaurant_list` borrows them for callers. The rounds
    // are appended restaurant by restaurant, which makes the last round of one restaurant the
    // neighbour of the first round of the next.
    for (const auto& row : own) {
        _restaurants.push_back(std::make_unique<ZarnRestaurant>(*this, row, rounds, template_item));
        _restaurant_list.push_back(_restaurants.back().get());
        for (ZarnRound* round : _restaurant_list.back()->RoundList()) _round_list.push_back(round);
    }
    InitWorldAbout(nullptr);
    // World 1 counts as verified from the start, so the check on the next statement returns true
    // for it without looking at files. This line has to stay ahead of that call.
    _resources_verified = _config.WorldId == 1;
    _resource_state =
        CheckResourceDownloaded() ? WorldResourceState::Downloaded : WorldResourceState::NotReady;
}

ZarnWorld::~ZarnWorld() = default;

// Passing one record through several worlds lets the numbering and the key total run on. The
// world's own share is the growth of the total: a record that comes in with 30 keys and leaves
// with 42 gives this world 12.
void ZarnWorld::InitWorldAbout(ZarnWorldAboutData* data) {
    ZarnWorldAboutData fresh;
    ZarnWorldAboutData& record = data ? *data : fresh;
    const std::int32_t before = record.TotalKeyCount;
    for (ZarnRestaurant* restaurant : _restaurant_list) restaurant->InitWorldAbout(record);
    _produce_key_count = record.TotalKeyCount - before;
}

// The world's own state is set before the restaurants refresh, so a restaurant that asks its world
// sees the new state.
void ZarnWorld::RefreshStorage() {
    RefreshState();
    for (ZarnRestaurant* restaurant : _restaurant_list) restaurant->RefreshStorage();
}

void ZarnWorld::RefreshState() {
    // The first world needs no entry in the storage to be open; OnUnlock adds the missing entry as
    // a side effect of the refresh.
    if (_config.WorldId == 1) {
        OnUnlock();
        return;
    }
    const vexa::CookStorage* storage = _zarn->Storage();
    // Without a storage the world counts as locked.
    _state = storage && storage->WorldUnlockOrder().Contains(_config.WorldId) ? WorldState::Unlocked
                                                                              : WorldState::Locked;
}

// Adds the id once, so repeated calls keep the unlock order as it was. The state becomes Unlocked
// even when there is no storage to write to.
void ZarnWorld::OnUnlock() {
    if (vexa::CookStorage* storage = _zarn->Storage();
        storage && !storage->WorldUnlockOrder().Contains(_config.WorldId))
        storage->WorldUnlockOrder().Add(_config.WorldId);
    _state = WorldState::Unlocked;
}

std::vector<std::string> ZarnWorld::AllAssetBundle() const {
    return {platform::Format("prefab/ui/world{0}.ab", _config.WorldId),
            platform::Format("audio/music/world{0}.ab", _config.WorldId)};
}

// Works in two passes: every bundle must exist in the package or the download folder, then the
// downloaded copies are compared with the hashes of the version data. A positive answer is
// remembered and later calls skip the disk; a negative one is worked out afresh each time.
bool ZarnWorld::CheckResourceDownloaded() {
    if (_resources_verified) return true;
    const auto bundles = AllAssetBundle();
    for (const auto& bundle : bundles) {
        if (!engine::files::Exists(vexa::UtilsExtension::ToPackagePath(bundle)) &&
            !engine::files::Exists(vexa::UtilsExtension::ToDownloadPath(bundle)))
            return false;
    }
    const vexa::Framework* framework = _zarn->Framework();
    if (const vexa::VersionManager* versions = framework ? framework->VersionManager() : nullptr) {
        const auto& dict = versions->VersionData().AssetBundleInfoDict;
        for (const auto& bundle : bundles) {
            const auto it = dict.find(bundle);
            // A bundle the version data does not list has nothing to be compared with, so its
            // existence is enough.
            if (it == dict.end()) continue;
            const std::string md5 = vexa::Utils::GetFileMD5(vexa::UtilsExtension::ToDownloadPath(bundle));
            // An empty hash means there is no downloaded copy to judge, and the bundle is accepted
            // on the existence test above.
            if (md5.empty()) continue;
            if (trim(md5) != trim(it->second.HashValue)) return false;
        }
    }
    _resources_verified = true;
    return true;
}

// Overwrites whatever state was set before, including a Downloading set through SetResourceState.
void ZarnWorld::CheckResState() {
    _resource_state =
        CheckResourceDownloaded() ? WorldResourceState::Downloaded : WorldResourceState::NotReady;
}

void ZarnWorld::OnDownloadProgress(float progress) {
    if (DownloadProgressCallback) DownloadProgressCallback(progress);
}

void ZarnWorld::OnDownloadResourceSuccess() {
    // The state changes before the callback runs, so a window that reads ResourceState in it
    // already sees Downloaded. `_resources_verified` is left alone, and the next
    // CheckResourceDownloaded still compares the hashes.
    _resource_state = WorldResourceState::Downloaded;
    if (DownloadFinishedCallback) DownloadFinishedCallback();
}

void ZarnWorld::OnDownloadResourceFailed() {
    if (DownloadResourceFailedCallback) DownloadResourceFailedCallback();
}

// The first restaurant that knows the id wins. On failure the output is set to null, so a caller's
// old pointer does not survive.
bool ZarnWorld::TryGetSublevel(int level_id, ZarnSublevel*& sublevel) const {
    for (const ZarnRestaurant* restaurant : _restaurant_list)
        if (restaurant->TryGetSublevel(level_id, sublevel)) return true;
    sublevel = nullptr;
    return false;
}

bool ZarnWorld::TryGetRestaurant(int map_id, ZarnRestaurant*& restaurant) const {
    for (ZarnRestaurant* candidate : _restaurant_list)
        if (candidate->ID() == map_id) {
            restaurant = candidate;
            return true;
        }
    restaurant = nullptr;
    return false;
}

ZarnLevel* ZarnWorld::FindKeyBoxLevel() const {
    for (const ZarnRestaurant* restaurant : _restaurant_list)
        if (ZarnLevel* level = restaurant->FindKeyBoxLevel()) return level;
    return nullptr;
}

namespace {
// Finds the entry `step` places from `item`, matched by address and not by id. The index is
// signed, so stepping back from the first entry gives -1 and returns null instead of wrapping
// round.
template <class T>
T* neighbour(const std::vector<T*>& list, const T& item, int step) {
    const auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return nullptr;
    const auto index = (it - list.begin()) + step;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)];
}
}  // namespace

ZarnRestaurant* ZarnWorld::FindPreviousRestaurant(const ZarnRestaurant& restaurant) const {
    return neighbour(_restaurant_list, restaurant, -1);
}

ZarnRestaurant* ZarnWorld::FindNextRestaurant(const ZarnRestaurant& restaurant) const {
    // A next restaurant still in development is reported as none, just as if the list ended here.
    ZarnRestaurant* next = neighbour(_restaurant_list, restaurant, 1);
    return next && next->State() != RestaurantState::Developing ? next : nullptr;
}

ZarnRound* ZarnWorld::FindPreviousRound(const ZarnRound& round) const {
    return neighbour(_round_list, round, -1);
}
ZarnRound* ZarnWorld::FindNextRound(const ZarnRound& round) const { return neighbour(_round_list, round, 1); }

ZarnRestaurant* ZarnWorld::FindNearestLockedRestaurant() const {
    for (ZarnRestaurant* restaurant : _restaurant_list)
        if (restaurant->State() == RestaurantState::Locked) return restaurant;
    return nullptr;
}

ZarnSublevel* ZarnWorld::FindFisrtReunlockSublevel() const {
    for (const ZarnRestaurant* restaurant : _restaurant_list)
        for (const ZarnLevel* level : restaurant->LevelList())
            if (ZarnSublevel* current = level->CurrentSublevel(); current && current->IsReunlockLevel())
                return current;
    return nullptr;
}

// Goes from the last restaurant to the first, so the furthest open one is shown. One whose window
// does not open is passed over for an earlier one.
LevelChooseUI* ZarnWorld::OpenLevelWindow(bool auto_select) {
    for (auto it = _restaurant_list.rbegin(); it != _restaurant_list.rend(); ++it) {
        ZarnRestaurant& restaurant = **it;
        if (restaurant.State() == RestaurantState::Developing ||
            restaurant.State() == RestaurantState::Locked)
            continue;
        LevelChooseUI* window = nullptr;
        if (!restaurant.OpenLevelWindow(window) || !window) continue;
        if (auto_select)
            if (ZarnLevel* level = restaurant.FindLevel())
                _zarn->Services().Get<LevelChooseWindow>().FocusLevel(*window, *level);
        return window;
    }
    return nullptr;
}

void ZarnWorld::OpenSpecialLevelWindow() {
    if (ZarnRestaurant* first = FirstRestaurant()) first->OpenSpecialLevelWindow();
}
void ZarnWorld::OpenFestivalLevelWindow() {
    if (ZarnRestaurant* first = FirstRestaurant()) first->OpenFestivalLevelWindow();
}
void ZarnWorld::OpenChristmasLevelWindow() {
    if (ZarnRestaurant* first = FirstRestaurant()) first->OpenChristmasLevelWindow();
}

// Takes the first round that offers a key, and within it prefers the current key level to the next
// one. Once a level is found the search is over: if its window does not open the result is null,
// and later rounds are not tried.
LevelChooseUI* ZarnWorld::OpenFindKeyLevelWindow() {
    for (const ZarnRound* round : _round_list) {
        ZarnLevel* level = round->FindCurrentProduceKeyLevel();
        if (!level) level = round->FindNextProduceKeyLevel();
        if (!level) continue;
        LevelChooseUI* window = nullptr;
        if (!level->Restaurant().OpenLevelWindow(window) || !window) return nullptr;
        _zarn->Services().Get<LevelChooseWindow>().FocusLevel(*window, *level);
        return window;
    }
    return nullptr;
}

// Moves the replay marks of the restaurant after a win, aiming at two marked levels. Surplus marks
// are retired first, then new levels are drawn from quarters that hold no mark, and `level` gives
// up its own mark.
void ZarnWorld::GenerateReunlockLevel(ZarnLevel& level) {
    vexa::CookStorage* storage = _zarn->Storage();
    if (!storage) return;
    ZarnRestaurant& restaurant = level.Restaurant();
    const auto& levels = restaurant.LevelList();

    // Replay starts once the restaurant has enough three-star levels: four in world 1, one
    // elsewhere.
    const int star3 = restaurant.Star3LevelCount();
    if (_config.WorldId == 1 ? star3 < 4 : star3 < 1) return;

    std::vector<ZarnLevel*> others;
    for (ZarnLevel* candidate : levels)
        if (candidate != &level && candidate->IsReunlockLevel()) others.push_back(candidate);

    // Takes the mark from the marked level furthest down the list. The refresh lets that level
    // drop its replay state before the quarters are examined, so its quarter can be drawn again.
    auto retire_last = [&] {
        ZarnLevel* retired = others.back();
        if (const ZarnSublevel* current = retired->CurrentSublevel())
            save_reunlock(*storage, current->ID(), false);
        retired->RefreshStorage();
        others.pop_back();
    };
    if (others.size() >= 2) {
        // With two others marked and `level` unmarked the goal is met, so only the surplus goes.
        // If `level` is marked, one other is kept, because the draw below supplies the second and
        // `level` loses its mark.
        if (!level.IsReunlockLevel()) {
            while (others.size() >= 3) retire_last();
            return;
        }
        while (others.size() >= 2) retire_last();
    }

    // Up to four consecutive quarters of the restaurant's levels.
    const int count = static_cast<int>(levels.size());
    // Rounds up so that four groups cover the list. Ten levels give 3, hence groups of 3, 3, 3 and
    // 1; five levels give 2, hence 2, 2 and 1, and the fourth start, 6, is past the end.
    const int g = static_cast<int>(std::ceil(static_cast<float>(count) * 0.25f));
    struct Group {
        std::vector<ZarnLevel*> eligible;
    };
    std::vector<Group> candidates;
    for (int k = 0; k < 4 && g > 0; ++k) {
        const int start = k * g;
        if (start >= count) break;
        const int size = std::min(g, count - start);
        Group group;
        bool has_replay = false;
        for (int i = start; i < start + size; ++i) {
            ZarnLevel* member = levels[static_cast<size_t>(i)];
            if (member->IsReunlockLevel()) has_replay = true;
            if (member->EnableGenerateReunlockLevel()) group.eligible.push_back(member);
        }
        // `level` still carries its mark here, so a replayed level's own quarter is left out. A
        // quarter with one eligible level is not used either.
        if (!has_replay && group.eligible.size() >= 2) candidates.push_back(std::move(group));
    }
    // Leaving before `level` loses its mark means it stays replayable when nothing can replace it.
    if (candidates.empty()) return;

    GameRandom& random = _zarn->Services().Get<GameRandom>();
    // Draws a quarter, then a level in it. The quarter is taken out of the candidates, so a second
    // draw lands in a different one. Both lists are non-empty here, as random_index requires.
    auto draw = [&] {
        const int at = random_index(random, static_cast<int>(candidates.size()));
        Group group = std::move(candidates[static_cast<size_t>(at)]);
        candidates.erase(candidates.begin() + at);
        ZarnLevel* chosen =
            group
                .eligible[static_cast<size_t>(random_index(random, static_cast<int>(group.eligible.size())))];
        if (const ZarnSublevel* current = chosen->CurrentSublevel())
            save_reunlock(*storage, current->ID(), true);
    };
    draw();
    if (const ZarnSublevel* current = level.CurrentSublevel()) save_reunlock(*storage, current->ID(), false);
    // With no other mark left one draw makes one, so a second quarter is drawn to reach two.
    if (others.empty() && !candidates.empty()) draw();
}

}  // namespace game
