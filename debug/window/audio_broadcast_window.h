#pragma once
// A tester's overlay that lists the sounds playing right now by file name: the newest on top, the
// older ones below it, each fading once its sound stopped and gone two seconds later.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Animator;
class RichTextLabel;
}  // namespace engine

namespace vexa {
class AudioManager;
}

namespace game {

class AudioBroadcastWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/AudioBroadcastWindow";
    static constexpr float kLinger = 2.f;

    class AudioBroadcastItem : public vexa::BaseUI {
    public:
        static constexpr std::string_view DefaultPrefabPath = "Debug/AudioBroadcastItem";
        std::string Path;
        engine::Ref<engine::RichTextLabel> Text;
        std::unique_ptr<vexa::SchedulerFloat> DestroyScheduler;
        // Advances the removal countdown; whether it has run out (never without a countdown).
        bool CheckDestroy(float dt);
        static void VisitFields(engine::FieldVisitor<AudioBroadcastItem> auto&) {}

    protected:
        void on_create() override;
    };

    // What the overlay lists: the newest entry's path and the older entries' paths, newest first.
    AudioBroadcastItem* NewItem() const { return _new_item; }
    std::vector<AudioBroadcastItem*> OlderItems() const;
    static void VisitFields(engine::FieldVisitor<AudioBroadcastWindow> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;
    void on_tick(float dt) override;

private:
    AudioBroadcastItem* find(const std::string& path) const;
    void on_audio_play(const std::string& path);
    void on_audio_stop(const std::string& path);

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Object> _new_item_root;
    engine::Ref<engine::Object> _item_group_root;
    AudioBroadcastItem* _new_item = nullptr;
    std::map<std::string, AudioBroadcastItem*> _item_dict;
    engine::Ref<vexa::AudioManager> _audio;
    std::uint64_t _play_id = 0;
    std::uint64_t _stop_id = 0;
};

}  // namespace game
