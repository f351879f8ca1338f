#pragma once

namespace vexa {
class WindowUI;
}

namespace game {

// Questions of the lobby's pop-up chain and of the level windows that belong to one kind alone. A
// kind answers one by deriving from its interface beside InnerActivity; the engine asks the kind it
// finds under the activity name and, when the kind does not answer (the engine's stand-in of a kind
// not built yet), gives the default answer of LobbyActivityState or LevelActivities.

// The puppy house: the level its run has reached.
class PuppyHouseAnswers {
public:
    virtual ~PuppyHouseAnswers() = default;
    virtual int CurrentLevel() = 0;
};

// A festival, Christmas or special pack, asked by the lobby's random check while its restaurant mode is
// on and it is not open: the engine arms it, and when its open decision then opens it, its main window
// pops up at once.
class EventPackAnswers {
public:
    virtual ~EventPackAnswers() = default;
    // The pack may open at its next open decision (its in-memory `canOpen` flag).
    virtual void SetCanOpen(bool value) = 0;
};

// The festival and Christmas passes: their restaurant's close window, which shows an ended run once
// more so that its rewards can be claimed.
class PassCloseWindowAnswers {
public:
    virtual ~PassCloseWindowAnswers() = default;
    // The close window, opened, while the ended run waits for its notice; null when none is due or
    // none could open. It does not mark the notice given: the window's own claim does.
    virtual vexa::WindowUI* TryOpenCloseWindow() = 0;
};

// The buy-one-get-one offer, asked by the level-completed window after a win.
class OnePlusOneAnswers {
public:
    virtual ~OnePlusOneAnswers() = default;
    // Whether a new run may open now.
    virtual bool CanOpen() = 0;
    // Opens a run with the smaller (first) or the bigger (second) bundle.
    virtual void Open(bool bigger_bundle) = 0;
};

// The piggy bank, fed by the level-completed window.
class PiggyBankAnswers {
public:
    virtual ~PiggyBankAnswers() = default;
    // Drops the won level's diamonds into the open bank; the amount, 0 when none was dropped.
    virtual int AddReward() = 0;
    // The window that counts `reward` diamonds into the bank; false when it could not open.
    virtual bool OpenCollect(int reward) = 0;
};

}  // namespace game
