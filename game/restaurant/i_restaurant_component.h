#pragma once

namespace engine {
class Object;
}

namespace game {

// A station of the kitchen (cooker, food source, tray, station animation), as the shared station
// functions reach it. The playfield drives the rest of a station through its own class.
class IRestaurantComponent {
public:
    virtual ~IRestaurantComponent() = default;
    // The station's area id of its configuration row.
    virtual int AreaID() const = 0;
    // The station's node; null when it has none.
    virtual engine::Object* Transform() const = 0;
};

}  // namespace game
