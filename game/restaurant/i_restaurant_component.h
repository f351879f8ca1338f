#pragma once

namespace engine {
class Object;
}

namespace game {

// A station of the kitchen (cooker, food source, tray, station animation) as the playfield, the
// shared station functions and the tutorial reach it. A member a kind of station does not support
// logs an error naming the station and answers false: only cookers start, pause and tick, and the
// callers use those members on cookers alone.
class IRestaurantComponent {
public:
    virtual ~IRestaurantComponent() = default;
    // The station's area id of its configuration row.
    virtual int AreaID() const = 0;
    virtual void StartWork();
    virtual bool IsWork();
    // Back to the station's rest: no food, no cooking.
    virtual void Reset();
    virtual bool IsIdle();
    virtual void Pause();
    virtual void Resume();
    // One frame of the kitchen, with the kitchen's (scaled) frame time.
    virtual void RealTimeTick(float dt);
    // The upgrade effect over the station.
    virtual void PlayUpgradeAnim();
    // The station's node; null when it has none.
    virtual engine::Object* Transform() const = 0;
    // Where food leaving the station starts its flight: the station's node unless it says otherwise.
    virtual engine::Object* FlyTransform() const { return Transform(); }
    // Where food arriving from a cooker lands; null when the station has no landing point.
    virtual engine::Object* AnchorNode() const { return nullptr; }
    // The tutorial puts back food that was thrown away.
    virtual void RecoverDropFood(int food_id);
    // Whether a tap would do something now, without doing it.
    virtual bool CheckEnableTriggerClick() { return false; }
    // A tap; `do_scale` plays the tap pulse. Answers whether the tap did something.
    virtual bool OnClicked(bool do_scale);
    virtual bool CheckEnableTriggerDoubleClick() { return false; }
    virtual bool OnDoubleClicked(bool do_scale);

protected:
    // Logs that this kind of station has no `member`.
    void not_supported(const char* member) const;
};

}  // namespace game
