#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/resource.h"
#include "engine/type_name.h"
#include "engine/ui_pointer.h"
#include "framework/analytics/bi_manager.h"
#include "framework/core/vexa_behaviour.h"
#include "framework/subsystem_container.h"

namespace engine {
class Button;
class Toggle;
class Slider;
class Dropdown;
class RichTextDropdown;
class EventTrigger;
class RectTransform;
}  // namespace engine

namespace vexa {

class UIManager;
class LocalizeManager;
class ProtocolManager;

// The base of every piece of the interface: knows the window manager, records the child pieces it
// made, schedules delayed calls that die with it, binds buttons and toggles with a click debounce,
// sound and analytics, and keeps its renderers and nested canvases drawn in step with its window.
class BaseUI : public VexaBehaviour {
public:
    // Which pointer event register_trigger listens to.
    enum class TriggerType { PointerDown, PointerUp, PointerClick };

    // Makes the existing node `t` a piece of class T (the creation flow): on_create runs with the
    // node inactive, and the node's active state is restored afterwards.
    template <class T>
    static T* Create(engine::Object& t, UIManager& ui_manager, bool is_new_object, BaseUI* root_ui) {
        const bool was_active = t.ActiveSelf();
        t.SetActive(false);
        T& ui = t.GetOrAddComponent<T>();
        ui.run_creation(ui_manager, root_ui, is_new_object, was_active);
        return &ui;
    }
    // Copies `template_object` under `parent`, then the creation flow.
    template <class T>
    static T* Create(const engine::Object& template_object, engine::Object* parent, UIManager& ui_manager,
                     BaseUI* root_ui) {
        engine::Object& copy = copy_template(template_object, parent);
        return Create<T>(copy, ui_manager, true, root_ui);
    }
    // Spawns the UI template at `template_path` (under the UI prefab root) under `parent`, then the
    // creation flow; null when the template cannot be spawned.
    template <class T>
    static T* Create(const std::string& template_path, engine::Object* parent, UIManager& ui_manager,
                     BaseUI* root_ui) {
        engine::Object* spawned = load_ui_object(ui_manager, template_path, parent);
        if (!spawned) return nullptr;
        return Create<T>(*spawned, ui_manager, true, root_ui);
    }
    // Destroys the children recorded by `ui`, cancels its delayed calls, runs on_destroy, and with
    // destroy_object hands its object back to the pool manager.
    static void Destroy(BaseUI* ui, bool destroy_object);

    virtual void Show();
    virtual void Hide();
    bool InShow() const;
    void DestroySelf();

    bool DontCleanup = false;
    BaseUI* RootUI() const { return _root_ui.Get(); }
    int SortingOrder = 0;

    UIManager* GetUIManager() const { return _ui_manager; }
    bool IgnoringSound() const { return _ignore_sound; }
    int PendingDelayCallCount() const { return static_cast<int>(_delay_call_id_set.size()); }
    int CreatedUICount() const { return static_cast<int>(_created_ui_dict.size()); }

    // Texts naming a component's node: "Window/Parent/Node" (simple) or every ancestor up to the
    // window (relative).
    static std::string simple_path(const engine::Component* component);
    static std::string relative_path(const engine::Component* component);

    // A world position in `parent`'s local coordinates, through the screen.
    engine::Vector2 WorldToCanvasPosition(const engine::RectTransform& parent, engine::Vector3 world) const;

    // Pieces that became active inside a created tree without being created finish their flow here.
    void OnEnable() override;
    void OnDestroy() override;

protected:
    virtual void on_create() {}
    virtual void on_destroy() {}

    // Child pieces; each is recorded and destroyed with this piece (its object too when it was made
    // from a template or copy).
    template <class T>
    T* create_ui(const std::string& node_path) {
        engine::Object* node = child_node_for_create(node_path);
        return node ? create_ui<T>(*node) : nullptr;
    }
    template <class T>
    T* create_ui(engine::Object& t) {
        T* ui = Create<T>(t, *_ui_manager, false, RootUI());
        record_child(ui, false);
        return ui;
    }
    template <class T>
    T* create_ui(const engine::Object& template_object, engine::Object* parent) {
        T* ui = Create<T>(template_object, parent, *_ui_manager, RootUI());
        record_child(ui, true);
        return ui;
    }
    template <class T>
    T* create_ui(const std::string& template_path, const std::string& parent_path) {
        engine::Object* parent = GetObject().Find(parent_path);
        return create_ui<T>(template_path, parent ? parent : &GetObject());
    }
    template <class T>
    T* create_ui(const std::string& template_path, engine::Object* parent) {
        T* ui = Create<T>(template_path, parent, *_ui_manager, RootUI());
        record_child(ui, true);
        return ui;
    }

    // The component T at `path` below `start_transform` (this node when null); "" is the start node.
    template <class T>
    T* find_component(std::string_view path, engine::Object* start_transform = nullptr,
                      bool check_error = true) const {
        engine::Object* start = start_transform ? start_transform : &GetObject();
        engine::Object* node = path.empty() ? start : start->Find(path);
        if (!node) {
            if (check_error) report_missing_node(engine::TypeName(typeid(T)), path, *start);
            return nullptr;
        }
        T* found = node->GetComponent<T>();
        if (!found && check_error) report_missing_component(engine::TypeName(typeid(T)), path, *node);
        return found;
    }
    template <class T>
    T* find_component(std::string_view path, const engine::Component& start, bool check_error = true) const {
        return find_component<T>(path, &start.GetObject(), check_error);
    }

    template <class T>
    T* subsystem() const {
        SubsystemContainer* container = subsystem_container();
        return container ? container->Subsystem<T>() : nullptr;
    }
    std::shared_ptr<const engine::Sprite> find_sprite(const std::string& atlas_name,
                                                      const std::string& sprite_name,
                                                      bool warning = true) const;

    // Input bindings; each first removes every listener the control had.
    engine::Button* register_button(std::function<void()> callback, bool check_error = true,
                                    bool is_play_sound = true);
    engine::Button* register_button(std::string_view path, std::function<void()> callback,
                                    bool check_error = true, bool is_play_sound = true);
    engine::Button* register_button(std::string_view path, engine::Object* start,
                                    std::function<void()> callback, bool check_error = true,
                                    bool is_play_sound = true);
    engine::Button* register_button(engine::Button* button, std::function<void()> callback,
                                    bool is_play_sound = true);
    engine::Toggle* register_toggle(std::function<void(bool)> callback, bool check_error = true);
    engine::Toggle* register_toggle(std::string_view path, std::function<void(bool)> callback,
                                    bool check_error = true);
    engine::Toggle* register_toggle(engine::Object* start, std::function<void(bool)> callback,
                                    bool check_error = true);
    engine::Toggle* register_toggle(std::string_view path, engine::Object* start,
                                    std::function<void(bool)> callback, bool check_error = true);
    engine::Toggle* register_toggle(engine::Toggle* toggle, std::function<void(bool)> callback);
    void register_slider(std::string_view path, std::function<void(float)> callback, bool check_error = true);
    // The dropdown (or, as register_dropdown<engine::RichTextDropdown>, its rich-text twin) found by
    // find_component; callback(index) on every change of its value, with no debounce, sound or record.
    template <class T = engine::Dropdown>
    T* register_dropdown(std::string_view path, std::function<void(int)> callback, bool check_error = true);
    void register_trigger(engine::EventTrigger& trigger, TriggerType trigger_type,
                          std::function<void(const engine::PointerEventData&)> callback);

    // Plays through the audio manager; while sounds are ignored only a forced one plays.
    bool play_sound(const std::string& name, bool force_play = false, bool loop = false);
    bool play_sound(const std::string& name, bool force_play, bool loop, int& sound_id);
    void stop_sound(int sound_id);

    // A UI analytics record for `target`; false when no analytics buffer is registered.
    bool add_bi(BI_UIEventType event_type, const engine::Component* target);

    // Runs callback after `seconds` through the window manager's delayed calls; cancelled when this
    // piece is destroyed.
    int delay_call(std::function<void()> callback, float seconds);
    void destroy_ui(BaseUI* ui, bool destroy_object, bool drop_from_record);

    // Moves every renderer and nested canvas below this piece (and its own object with contain_root)
    // to `order`, keeping each renderer's offset.
    void refresh_child_node_order(int order, bool contain_root);

    LocalizeManager* _localize_manager() const;
    ProtocolManager* _protocol_manager() const;

    UIManager* _ui_manager = nullptr;
    bool _ignore_sound = false;

private:
    struct ChildRecord {
        engine::Ref<BaseUI> ui;
        bool destroy_object = false;
    };
    static engine::Object& copy_template(const engine::Object& template_object, engine::Object* parent);
    static engine::Object* load_ui_object(UIManager& ui_manager, const std::string& path,
                                          engine::Object* parent);
    void run_creation(UIManager& ui_manager, BaseUI* root_ui, bool is_new_object, bool was_active);
    void run_flow(UIManager& ui_manager);
    engine::Object* child_node_for_create(const std::string& node_path) const;
    void record_child(BaseUI* ui, bool destroy_object);
    void report_missing_node(std::string_view type, std::string_view path, const engine::Object& start) const;
    void report_missing_component(std::string_view type, std::string_view path,
                                  const engine::Object& node) const;
    SubsystemContainer* subsystem_container() const;

    std::vector<ChildRecord> _created_ui_dict;  // in creation order
    std::set<int> _delay_call_id_set;
    engine::Ref<BaseUI> _root_ui;
    engine::Ref<UIManager> _manager_life;
    bool _destroying = false;
};

}  // namespace vexa
