#pragma once
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class ZarnRound;

// The key window of a locked restaurant: the keys earned in its world against its price, and a
// button that unlocks the restaurant when they reach it, or else leads to a level that still yields
// keys.
class FindKeyWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/Fragment1";
    static constexpr int PlayRestaurantFragmentStep = 10152;

    void Init(ZarnRound& round);
    // Whether the button leads to the key levels (keys are short) rather than unlocking.
    bool FindsKeys() const;
    void OnButtonClicked();

protected:
    void on_create() override;
    void on_open() override;

private:
    engine::RichTextLabel* _own_count_text = nullptr;  // nodes of this window
    engine::RichTextLabel* _button_text = nullptr;
    engine::Object* _key_rt = nullptr;
    ZarnRound* _round = nullptr;  // owned by the progression tree, which outlives the window
};

}  // namespace game
