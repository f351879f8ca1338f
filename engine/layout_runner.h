#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;
class LayoutController;
class Object;
class RectTransform;
struct Screen;

// The layout controllers of one engine, and the inputs each was last laid out with. The engine runs
// it last of its frame services, after the animations and the tweens, so what they changed this frame
// is laid out before the end-of-frame waits see it; only what changed is laid out again.
class LayoutRunner {
public:
    LayoutRunner() = default;
    LayoutRunner(const LayoutRunner&) = delete;
    LayoutRunner& operator=(const LayoutRunner&) = delete;

    void Join(LayoutController& controller);
    void Leave(LayoutController& controller);
    bool Empty() const { return _controllers.empty(); }
    // How many controllers a frame looks at now: those last told they are enabled.
    int AwakeCount() const { return static_cast<int>(_awake.size()); }
    void Run();
    // How many runs found, without a walk, that nothing could have changed since the last run that
    // found nothing to do, and so only closed their round.
    std::uint64_t PassedOver() const { return _passed_over; }
    // Lays out the subtree of `root` as RebuildLayoutNow does, but from the list of controllers:
    // it visits only the nodes that hold a live one, in the tree's order, where the plain pass asks
    // every node below `root` for its fitter and its group.
    void Rebuild(RectTransform& root);

private:
    friend class Engine;
    struct Entry {
        LayoutController* controller;
        // Most controllers stand in closed windows and pooled copies: a frame passes over those in
        // the list itself, without reaching into each controller to ask.
        bool awake;
        std::uint64_t order;  // of joining, never reused
    };
    // The awake entries' controllers by order of joining, kept as the notices come: most frames wake
    // or put nothing to sleep, and a frame then needs no pass over every controller to find them.
    struct Awake {
        std::uint64_t order;
        LayoutController* controller;
    };
    // The engine's enable notice of a controller: OnEnable wakes it, OnDisable puts it to sleep.
    void set_awake(const Behaviour& owner, bool awake);

    std::vector<Entry> _controllers;  // in creation order
    std::vector<Awake> _awake;        // sorted by order
    std::uint64_t _joined = 0;
    std::unordered_map<const LayoutController*, std::vector<double>> _inputs;
    // What a frame's walk works in, kept between frames (see Run).
    struct Walk {
        std::vector<LayoutController*> controllers;
        std::vector<Object*> roots;
        std::vector<double> inputs;
        // A rebuild's nodes with a live controller, each with the child places leading to it from
        // the rebuild's root (`count` of them in `places` from `first`).
        struct Holder {
            Object* node;
            int first;
            int count;
        };
        std::vector<Holder> holders;
        std::vector<int> places;
    };
    // Answers the round it found nothing to lay out and no inputs to work out in, or 0.
    std::uint64_t run(Walk& walk);
    // Whether a run now would be like the last one, which found nothing to do: that run asked each
    // live controller whether it was unchanged and closed its round, and nothing it read has changed
    // since while no node was stamped after it, no controller joined, left, woke or went to sleep, and
    // no rect's size nor the screen changed. Most frames change no layout input at all.
    bool still_quiet() const;
    std::uint64_t _quiet_round = 0;  // of the last run that found nothing to do; 0 once one did
    std::uint64_t _quiet_changes = 0;
    std::uint64_t _changes = 0;  // of the controllers' lists: joins, leaves, wakes and sleeps
    std::uint64_t _passed_over = 0;
    void rebuild(Object& root, Walk& walk);
    // Whether a controller's inputs are still those kept for it, known without working them out;
    // `sizes` is the current number of the sizes' state (sizes_now).
    static bool unchanged(LayoutController& controller, std::uint32_t sizes);
    // Notes that the controller's kept inputs are those of the tree in `round`; answers the current
    // number of the sizes' state.
    std::uint32_t keep(LayoutController& controller, std::uint64_t round, const Screen& screen);
    // A number for the state of every rect's size: a new one once the count of rect size changes
    // (RectSizeChanges) or the screen is not what it was at the last call. While it stands, every
    // size from above is what it was when a controller was noted with it.
    std::uint32_t sizes_now(const Screen& screen);
    std::uint64_t _size_changes_seen = 0;
    int _screen_width_seen = 0;
    int _screen_height_seen = 0;
    std::uint32_t _sizes = 1;
    Walk _walk;
    bool _walking = false;  // a Run is working in _walk
};

}  // namespace engine
