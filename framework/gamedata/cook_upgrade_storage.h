/*
 * Holds one restaurant's saved progress as two scalars and nine string-keyed dictionaries, and
 * lists all eleven once in VisitFields under their JSON names. The scalars change through setters
 * that compare first and call dirty(false) only for a new value. The dictionaries are handed out
 * by reference, so callers edit them in place without passing through a setter of this class.
 * WriteJson and ReadJson give the whole object to the engine's generic functions.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/gamedata/cook_level_result_storage.h"
#include "framework/save/storage.h"
#include "framework/save/storage_dictionary.h"

namespace vexa {

// One restaurant's saved upgrades: item levels, experience and trial counters, and its sublevel results.
class CookUpgradeStorage : public Storage {
public:
    std::int32_t MapID() const { return _mapid; }
    void SetMapID(std::int32_t value);
    // The non-const overload lets callers edit the live dictionary, and the const one lets a const
    // storage be read. Neither calls dirty itself, unlike SetMapID and SetUsable.
    StorageDictionary<std::string, std::int32_t>& UpgradeLevelDict() { return _upgradeleveldict; }
    const StorageDictionary<std::string, std::int32_t>& UpgradeLevelDict() const { return _upgradeleveldict; }
    StorageDictionary<std::string, bool>& NewUpgradeIntroduce() { return _newupgradeintroduce; }
    const StorageDictionary<std::string, bool>& NewUpgradeIntroduce() const { return _newupgradeintroduce; }
    StorageDictionary<std::string, std::int32_t>& UpgradingLevels() { return _upgradinglevels; }
    const StorageDictionary<std::string, std::int32_t>& UpgradingLevels() const { return _upgradinglevels; }
    StorageDictionary<std::string, std::int32_t>& LevelEnterTimes() { return _levelentertimes; }
    const StorageDictionary<std::string, std::int32_t>& LevelEnterTimes() const { return _levelentertimes; }
    StorageDictionary<std::string, std::int32_t>& FoodCountDict() { return _foodcountdict; }
    const StorageDictionary<std::string, std::int32_t>& FoodCountDict() const { return _foodcountdict; }
    bool Usable() const { return _usable; }
    void SetUsable(bool value);
    StorageDictionary<std::string, bool>& FoodGuideDict() { return _foodguidedict; }
    const StorageDictionary<std::string, bool>& FoodGuideDict() const { return _foodguidedict; }
    StorageDictionary<std::string, std::int32_t>& CookerExpsDict() { return _cookerexpsdict; }
    const StorageDictionary<std::string, std::int32_t>& CookerExpsDict() const { return _cookerexpsdict; }
    // The accessor name drops the "dict" ending that the member and its JSON name carry, so search
    // for _cookeronetimeupgradedict when tracing the saved value.
    StorageDictionary<std::string, std::int32_t>& CookerOneTimeUpgrade() { return _cookeronetimeupgradedict; }
    const StorageDictionary<std::string, std::int32_t>& CookerOneTimeUpgrade() const {
        return _cookeronetimeupgradedict;
    }
    // The values are shared pointers, so copying an entry gives a second owner of the same result
    // object, and a change through one is seen through the other. A default-made pointer is null.
    StorageDictionary<std::string, std::shared_ptr<CookLevelResultStorage>>& LevelResultDict() {
        return _levelresultdict;
    }
    const StorageDictionary<std::string, std::shared_ptr<CookLevelResultStorage>>& LevelResultDict() const {
        return _levelresultdict;
    }

    // The saved fields in save order; the member names are the JSON names.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // Self is deduced as const or non-const, so this one list serves both reading and writing.
        // A new field needs its own line here, or no visitor will reach it.
        visit("_mapid", self._mapid);
        visit("_upgradeleveldict", self._upgradeleveldict);
        visit("_newupgradeintroduce", self._newupgradeintroduce);
        visit("_upgradinglevels", self._upgradinglevels);
        visit("_levelentertimes", self._levelentertimes);
        visit("_foodcountdict", self._foodcountdict);
        visit("_usable", self._usable);
        visit("_foodguidedict", self._foodguidedict);
        visit("_cookerexpsdict", self._cookerexpsdict);
        visit("_cookeronetimeupgradedict", self._cookeronetimeupgradedict);
        visit("_levelresultdict", self._levelresultdict);
    }

    void WriteJson(engine::JsonWriter& writer) const override;
    bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) override;

private:
    std::int32_t _mapid = 0;
    StorageDictionary<std::string, std::int32_t> _upgradeleveldict;
    StorageDictionary<std::string, bool> _newupgradeintroduce;
    StorageDictionary<std::string, std::int32_t> _upgradinglevels;
    StorageDictionary<std::string, std::int32_t> _levelentertimes;
    StorageDictionary<std::string, std::int32_t> _foodcountdict;
    bool _usable = false;
    StorageDictionary<std::string, bool> _foodguidedict;
    StorageDictionary<std::string, std::int32_t> _cookerexpsdict;
    StorageDictionary<std::string, std::int32_t> _cookeronetimeupgradedict;
    StorageDictionary<std::string, std::shared_ptr<CookLevelResultStorage>> _levelresultdict;
};

}  // namespace vexa
