#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vexa {

// The shared toast window: short texts that rise and fade at the same place, each on its own.
class CommonMessageUI : public WindowUI {
public:
    struct AnimationFrame {
        engine::Vector2 Position;
        float Opacity = 0.f;
        float Duration = 0.f;  // seconds to the next frame
    };
    static const std::array<AnimationFrame, 4> C_AnimationFrameList;

    // One toast.
    class Message : public BaseUI {
    public:
        // Advances the toast by dt; true once it has ended.
        bool Tick(float dt);
        void SetText(const std::string& msg);
        void Reset();
        int CurrentFrameIndex() const { return _current_frame_index; }

    protected:
        void on_create() override;

    private:
        void apply(int index, float time);

        engine::Image* _image = nullptr;
        engine::Text* _text = nullptr;
        int _current_frame_index = 0;
        float _escape_time = 0.f;
    };

    // Adds one toast with the finished text msg (not translated here).
    Message* AddMessage(const std::string& msg);
    int MessageCount() const { return static_cast<int>(_message_list.size()); }

    void Update() override;

protected:
    void on_create() override;

private:
    engine::Object* _message_group = nullptr;
    engine::Object* _message_template = nullptr;
    std::vector<engine::Ref<Message>> _message_list;
};

}  // namespace vexa
