#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/data_folder_lock.h"
#include "app/desktop_ads.h"
#include "app/desktop_purchases.h"
#include "app/game.h"
#include "app/game_analytics.h"
#include "engine/engine.h"
#include "game/account/api_settings.h"

namespace game {

// What the program's jobs share: the engine with the run's seed, the device facts, the folders, the
// device store in the data folder, the desktop analytics, purchase store and ads SDK and the entry behaviour
// on the first object, made in the order the game expects them.
class ProgramHost {
public:
    struct Settings {
        std::string data_dir;     // the writable data folder (made when missing)
        std::string package_dir;  // the packaged read-only folder; empty: beside the program
        std::string app_dir = ".";
        std::uint64_t seed = 0;
        APISettings api;
        platform::PurchaseDialogueAnswer purchase_answer;  // how the desktop store's dialogue answers
        platform::DesktopAdsAnswer ads_answer;             // how the desktop ads SDK's loads and shows end
        bool player_closes_ads = false;  // a played ad stays on the screen until the player closes it
    };

    // Takes the data folder's lock and begins opening its device store on a helper thread from the
    // program's first moments, for the next Make of that folder to take over with the lock: making a
    // new store waits for a sync of the disk, which the program's first steps overlap instead. Make
    // waits for the open where it would have opened the store itself, so a failure to open is logged at
    // the same place among the run's lines; a Make for another folder takes its own lock and opens its
    // own store. A store that no Make took is closed when this ends, and reports nothing. One at a
    // time, made and ended on the thread that calls Make.
    class StoreOpening {
    public:
        // Makes the folder when it is missing; where it cannot, or another program holds it, nothing
        // is begun (Make tries again and reports why).
        explicit StoreOpening(const std::string& data_dir);
        StoreOpening(const StoreOpening&) = delete;
        StoreOpening& operator=(const StoreOpening&) = delete;
        ~StoreOpening();

    private:
        friend class ProgramHost;
        // The store begun early for `path`, taken over with its folder's lock; null when none was begun
        // for it.
        static std::unique_ptr<engine::KeyValueStore> take(const std::string& path,
                                                           std::unique_ptr<DataFolderLock>& lock);

        std::string _path;
        std::unique_ptr<DataFolderLock> _lock;
        std::unique_ptr<engine::KeyValueStore> _store;
    };

    // A seed for a run that was given none: from the system's entropy, once; the run names it so
    // that it can be replayed.
    static std::uint64_t ChooseSeed();
    // Whether the packaged folder of these settings can start the game (vexa::CheckPackagedFolder with
    // the start-up's essentials); false with `error` saying what it lacks. Asked before anything of a
    // run is written: a game started without its tables would save a player of no coins and no energy.
    static bool CheckPackage(const Settings& settings, std::string& error);
    // Holds the data folder's lock for the host's life. Null, with `error` set, when the data folder
    // cannot be made, another program holds it, or its device store cannot be kept there.
    static std::unique_ptr<ProgramHost> Make(const Settings& settings, std::string& error);
    ProgramHost(const ProgramHost&) = delete;
    ProgramHost& operator=(const ProgramHost&) = delete;
    ~ProgramHost();

    // Ends the process with `code` without the teardown, which frees some thousands of objects one by
    // one and then folds the store's log back into the store with two syncs, and which leaves nothing on
    // disk that is not there already: the game writes nothing to the device store while it is torn down
    // (the save manager drops its records unsaved), every write it made was durable in the store's log
    // when its commit returned (a process killed at any instant leaves the store whole and every
    // acknowledged save in it, which the store's crash test proves), the analytics file is flushed line
    // by line, and what else the objects hold is memory, which the system takes back. `out` and the C
    // streams are flushed and the store closed first, so what the next process finds is what a clean
    // end would leave, the log aside. A folder of the run's own that goes with it (`remove_folder`, a
    // play's temporary one; empty: none) is removed once the store is closed.
    [[noreturn]] void EndProcess(std::ostream& out, int code, const std::string& remove_folder = {});

    engine::Engine& Engine() { return *_engine; }
    Game& GetGame() { return *_game; }
    DesktopAnalyticsServices& Analytics() { return *_analytics; }
    DesktopPurchases& Purchases() { return *_purchases; }
    DesktopAds& Ads() { return *_ads; }

private:
    ProgramHost() = default;

    std::unique_ptr<DataFolderLock> _lock;  // let go last, once nothing of the run writes any more
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<DesktopAnalyticsServices> _analytics;
    std::unique_ptr<DesktopPurchases> _purchases;
    std::unique_ptr<DesktopAds> _ads;
    Game* _game = nullptr;
};

}  // namespace game
