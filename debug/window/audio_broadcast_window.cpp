/*
 * Shows an on-screen entry for each audio path reported by the audio manager's play callback and
 * removes it some time after the matching stop. The latest path sits in _new_item; when a
 * different one starts, the previous entry moves to _item_dict, so a path is held in one place or
 * the other. A stop dims the entry and starts a countdown that on_tick advances, and a replay
 * before it runs out cancels the removal.
 */
#include "debug/window/audio_broadcast_window.h"

#include <vector>

#include "engine/animator.h"
#include "engine/ui_text.h"
#include "framework/audio/audio_manager.h"
#include "framework/ui/ui_manager.h"

namespace game {

namespace {

constexpr float kStoppedAlpha = 0.6f;

// Keeps what follows the last slash: "bgm/town.ogg" gives "town.ogg", and a path without a slash
// comes back whole.
std::string file_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void set_alpha(engine::RichTextLabel* label, float alpha) {
    if (label) label->SetAlpha(alpha);
}

}  // namespace

void AudioBroadcastWindow::AudioBroadcastItem::on_create() {
    Text = find_component<engine::RichTextLabel>("Text");
}

// An item without a scheduler has no pending stop, so it never expires.
bool AudioBroadcastWindow::AudioBroadcastItem::CheckDestroy(float dt) {
    return DestroyScheduler && DestroyScheduler->Tick(dt, false);
}

void AudioBroadcastWindow::on_create() {
    Property().DontCloseWhenCleanupScene = true;
    Property().UseCommonAnimation = false;
    _animator = find_component<engine::Animator>("MessageGroup");
    _new_item_root = GetObject().Find("MessageGroup/NewItem");
    _item_group_root = GetObject().Find("MessageGroup/ItemGroup");
    _new_item = nullptr;
    _item_dict.clear();
    if (vexa::AudioManager* audio = GetUIManager()->GetAudioManager()) {
        _audio = engine::Ref<vexa::AudioManager>(audio);
        _play_id = audio->AudioPlayCallback.Connect([this](const std::string& path) { on_audio_play(path); });
        _stop_id = audio->AudioStopCallback.Connect([this](const std::string& path) { on_audio_stop(path); });
    }
}

void AudioBroadcastWindow::on_destroy() {
    // The connected lambdas capture this, so they must be disconnected before the window goes
    // away.
    if (vexa::AudioManager* audio = _audio.Get()) {
        audio->AudioPlayCallback.Disconnect(_play_id);
        audio->AudioStopCallback.Disconnect(_stop_id);
    }
}

AudioBroadcastWindow::AudioBroadcastItem* AudioBroadcastWindow::find(const std::string& path) const {
    if (_new_item && _new_item->Path == path) return _new_item;
    const auto it = _item_dict.find(path);
    return it == _item_dict.end() ? nullptr : it->second;
}

void AudioBroadcastWindow::on_audio_play(const std::string& path) {
    // A path already shown keeps its entry: dropping the scheduler cancels a pending removal and
    // full alpha undoes the dimming.
    if (AudioBroadcastItem* item = find(path)) {
        item->DestroyScheduler.reset();
        set_alpha(item->Text.Get(), 1.f);
        return;
    }
    if (_new_item) {
        // find() returned null for the new path, and the old one is stored before _new_item is
        // overwritten, so no entry is lost.
        _item_dict[_new_item->Path] = _new_item;
        if (engine::Object* group = _item_group_root.Get()) {
            _new_item->GetObject().SetParent(group);
            _new_item->GetObject().SetAsFirstSibling();
        }
    }
    _new_item = create_ui<AudioBroadcastItem>(std::string(AudioBroadcastItem::DefaultPrefabPath),
                                              _new_item_root ? _new_item_root.Get() : &GetObject());
    if (!_new_item) return;
    _new_item->Path = path;
    if (_new_item->Text) _new_item->Text->SetText(file_name(path));
    if (engine::Animator* animator = _animator.Get()) animator->Play("Appear");
}

void AudioBroadcastWindow::on_audio_stop(const std::string& path) {
    AudioBroadcastItem* item = find(path);
    if (!item) return;
    // A repeated stop replaces the scheduler, so the wait starts again from kLinger.
    item->DestroyScheduler = std::make_unique<vexa::SchedulerFloat>();
    item->DestroyScheduler->Init(kLinger);
    set_alpha(item->Text.Get(), kStoppedAlpha);
}

void AudioBroadcastWindow::on_tick(float dt) {
    if (_new_item && _new_item->CheckDestroy(dt)) {
        destroy_ui(_new_item, true, true);
        _new_item = nullptr;
    }
    // Keys are copied first because erasing from the map inside a range-for over it would
    // invalidate the iterator.
    std::vector<std::string> paths;
    paths.reserve(_item_dict.size());
    for (const auto& [path, item] : _item_dict) paths.push_back(path);
    for (const std::string& path : paths) {
        const auto it = _item_dict.find(path);
        if (it == _item_dict.end() || !it->second->CheckDestroy(dt)) continue;
        AudioBroadcastItem* item = it->second;
        // The pointer is saved before the erase, which invalidates the iterator.
        _item_dict.erase(it);
        destroy_ui(item, true, true);
    }
}

// Follows the sibling order under the group, so the most recently moved entry comes first;
// _new_item is not included.
std::vector<AudioBroadcastWindow::AudioBroadcastItem*> AudioBroadcastWindow::OlderItems() const {
    std::vector<AudioBroadcastItem*> items;
    if (engine::Object* group = _item_group_root.Get())
        for (int i = 0; i < group->ChildCount(); ++i)
            if (auto* item = group->Child(i)->GetComponent<AudioBroadcastItem>()) items.push_back(item);
    return items;
}

}  // namespace game
