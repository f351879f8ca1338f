/*
 * Shows short-lived toasts by cloning a template node and animating every clone through one shared
 * keyframe table. AddMessage creates a toast and puts it at the first keyframe; Update then ticks
 * the listed toasts and destroys each one whose Tick reports the end. Every toast keeps its own
 * keyframe index and elapsed time, so several can overlap at different stages.
 */
#include "framework/ui/common_message_ui.h"

#include "engine/time.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

namespace vexa {

// Rise in for 0.36 s, hold for 0.72 s, rise out for 0.36 s: 1.44 s in all. Tick ends at the last
// entry without reading its duration.
const std::array<CommonMessageUI::AnimationFrame, 4> CommonMessageUI::C_AnimationFrameList = {{
    {{0.f, -60.f}, 0.f, 0.36f},
    {{0.f, 0.f}, 1.f, 0.72f},
    {{0.f, 0.f}, 1.f, 0.36f},
    {{0.f, 60.f}, 0.f, 0.f},
}};

void CommonMessageUI::on_create() {
    _message_group = GetObject().FindChild("MessageGroup");
    if (!_message_group) {
        error("CommonMessageUI: not found MessageGroup in [{0}]", GetObject().Name());
        return;
    }
    _message_template = _message_group->FindChild("Message");
    if (!_message_template) {
        error("CommonMessageUI: not found Message in [{0}]", _message_group->Name());
        return;
    }
    _message_template->SetActive(false);
    _message_list.clear();
}

CommonMessageUI::Message* CommonMessageUI::AddMessage(const std::string& msg) {
    if (!_message_template || !_message_group) return nullptr;
    Message* message = create_ui<Message>(*_message_template, _message_group);
    if (!message) return nullptr;
    // Creation restores the active state the copy arrived with, so the toast is switched on
    // explicitly.
    message->GetObject().SetActive(true);
    message->SetText(msg);
    message->Reset();
    _message_list.emplace_back(message);
    return message;
}

void CommonMessageUI::Update() {
    const float dt = engine::Time::DeltaTime();
    // Walking from the back lets an entry be erased without shifting those still to be visited.
    for (size_t i = _message_list.size(); i-- > 0;) {
        Message* message = _message_list[i].Get();
        if (!message) {
            _message_list.erase(_message_list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (message->Tick(dt)) {
            _message_list.erase(_message_list.begin() + static_cast<std::ptrdiff_t>(i));
            destroy_ui(message, true, true);
        }
    }
}

void CommonMessageUI::Message::on_create() {
    _image = GetObject().GetComponent<engine::Image>();
    _text = find_component<engine::Text>("Text");
}

void CommonMessageUI::Message::SetText(const std::string& msg) {
    if (_text) _text->SetText(msg);
}

void CommonMessageUI::Message::Reset() {
    _current_frame_index = 0;
    _escape_time = 0.f;
    apply(0, 0.f);
}

bool CommonMessageUI::Message::Tick(float dt) {
    const int last = static_cast<int>(C_AnimationFrameList.size()) - 1;
    if (_current_frame_index >= last) {
        apply(last, 0.f);
        return true;
    }
    _escape_time += dt;
    const float duration = C_AnimationFrameList[static_cast<size_t>(_current_frame_index)].Duration;
    // Time beyond the duration is dropped, so one call advances at most one keyframe, however
    // large dt is. Finishing the third pair still returns false; the next call reports the end.
    if (_escape_time >= duration) {
        ++_current_frame_index;
        _escape_time = 0.f;
        apply(_current_frame_index - 1, duration);  // the pair just finished, at its end
    } else {
        apply(_current_frame_index, _escape_time);
    }
    return false;
}

void CommonMessageUI::Message::apply(int index, float time) {
    const int last = static_cast<int>(C_AnimationFrameList.size()) - 1;
    engine::Vector2 position;
    float opacity = 0.f;
    if (index >= last) {
        position = C_AnimationFrameList[static_cast<size_t>(last)].Position;
        opacity = C_AnimationFrameList[static_cast<size_t>(last)].Opacity;
    } else {
        const AnimationFrame& current = C_AnimationFrameList[static_cast<size_t>(index)];
        const AnimationFrame& next = C_AnimationFrameList[static_cast<size_t>(index) + 1];
        // Fraction of the pair covered: at index 0 and 0.09 s, k is 0.25, so y = -60 + 60 * 0.25 =
        // -45 and opacity is 0.25. A zero duration counts as complete, which avoids dividing by
        // zero.
        const float k = current.Duration > 0.f ? std::min(time / current.Duration, 1.f) : 1.f;
        position = {current.Position.x + (next.Position.x - current.Position.x) * k,
                    current.Position.y + (next.Position.y - current.Position.y) * k};
        opacity = current.Opacity + (next.Opacity - current.Opacity) * k;
    }
    GetObject().GetTransform().SetLocalPosition({position.x, position.y, 0.f});
    if (_image) _image->SetAlpha(opacity);
    if (_text) _text->SetAlpha(opacity);
}

}  // namespace vexa
