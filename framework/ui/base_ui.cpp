/*
 * Gives UI pieces their life cycle and the helpers they use while alive. A piece enters through
 * run_creation, or through OnEnable when it already sits under a managed piece, and both lead to
 * run_flow, which stores the manager, binds sorting orders and calls on_create. Pieces record the
 * children and delayed calls they make, and Destroy takes these down before the piece itself.
 * Sound, analytics, sprites and timers go through the window manager, so they do nothing or give
 * null, false or 0 until run_flow has set it.
 */
#include "framework/ui/base_ui.h"

#include <exception>
#include <memory>
#include <type_traits>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object_template.h"
#include "engine/particle_effect.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_dropdown.h"
#include "engine/ui_event_trigger.h"
#include "engine/ui_toggle.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/utils.h"
#include "framework/localize/localize_manager.h"
#include "framework/net/net_manager.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/kind_walk.h"
#include "framework/ui/sorting_order_tracker.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/window_ui.h"

namespace vexa {

engine::Object& BaseUI::copy_template(const engine::Object& template_object, engine::Object* parent) {
    return engine::Instantiate(template_object, parent);
}

engine::Object* BaseUI::load_ui_object(UIManager& ui_manager, const std::string& path,
                                       engine::Object* parent) {
    return ui_manager.LoadUIObject(path, parent);
}

// A null `root_ui` makes the piece its own root. The active state is applied only after on_create,
// and listeners hear of the piece last, when it is set up and in its final state.
void BaseUI::run_creation(UIManager& ui_manager, BaseUI* root_ui, bool is_new_object, bool was_active) {
    _root_ui = root_ui ? engine::Ref<BaseUI>(root_ui) : engine::Ref<BaseUI>(this);
    if (!_root_ui) _root_ui = this;
    run_flow(ui_manager);
    GetObject().SetActive(was_active);
    ui_manager.OnCreateUICallback.Emit(*this, is_new_object);
}

// Clears the child and timer records first, so a second run does not carry entries over from an
// earlier one. DontCleanup goes back to false after on_create, so a value set there does not last.
void BaseUI::run_flow(UIManager& ui_manager) {
    _ui_manager = &ui_manager;
    // A second hold on the manager for the teardown paths: it gives null once the manager has
    // gone, which the plain pointer cannot.
    _manager_life = &ui_manager;
    _created_ui_dict.clear();
    _delay_call_id_set.clear();
    // Mutes play_sound while on_create sets up controls, so that initial values make no noise;
    // force_play still gets through.
    _ignore_sound = true;
    // A child takes its root's order for the nodes below it but leaves its own node alone; only
    // the root binds its own node too.
    if (BaseUI* root = RootUI()) refresh_child_node_order(root->SortingOrder, root == this);
    on_create();
    _ignore_sound = false;
    DontCleanup = false;
}

// Lets a piece that no manager created join the nearest piece above it that has one; pieces
// without a manager are passed over. If none is found, nothing happens and the next enable tries
// again. Once a manager is set the flow is not run again from here.
void BaseUI::OnEnable() {
    if (_ui_manager) return;
    for (engine::Object* node = GetObject().Parent(); node; node = node->Parent()) {
        BaseUI* owner = node->GetComponent<BaseUI>();
        if (owner && owner->_ui_manager) {
            run_flow(*owner->_ui_manager);
            return;
        }
    }
}

// Destroy raises _destroying before it lets the object go, so its work is not repeated here. This
// path cancels the timers and tells the manager, but does not call on_destroy.
void BaseUI::OnDestroy() {
    // Destroyed with its object from outside (a scene's objects going): its timers must not outlive it.
    if (_destroying) return;
    // Null when the manager went first; then there is nothing left to cancel or tell.
    if (UIManager* manager = _manager_life.Get()) {
        for (int id : _delay_call_id_set) manager->CancelDelayCall(id);
        manager->OnDestroyUI(this);
    }
    _delay_call_id_set.clear();
}

// A child needs a named node, so an empty path is an error here, while the register functions take
// it as the start node itself.
engine::Object* BaseUI::child_node_for_create(const std::string& node_path) const {
    if (node_path.empty()) {
        error("create_ui error, node_path couldn't empty or null.");
        return nullptr;
    }
    engine::Object* node = GetObject().Find(node_path);
    if (!node) error("create_ui error, not found [{0}] in [{1}]", node_path, GetObject().Name());
    return node;
}

// The flag is kept for the time the parent is destroyed: with false the child gets its on_destroy
// but its object is left standing.
void BaseUI::record_child(BaseUI* ui, bool destroy_object) {
    if (ui) _created_ui_dict.push_back({engine::Ref<BaseUI>(ui), destroy_object});
}

void BaseUI::report_missing_node(std::string_view type, std::string_view path,
                                 const engine::Object& start) const {
    error("find_component error, not found component [{0}] [{1}] in [{2}]", type, path, start.Name());
}

void BaseUI::report_missing_component(std::string_view type, std::string_view path,
                                      const engine::Object& node) const {
    error("find_component error, not found component [{0}] in [{1}] at [{2}]", type, path, node.Name());
}

SubsystemContainer* BaseUI::subsystem_container() const {
    return _ui_manager ? _ui_manager->GetSubsystemContainer() : nullptr;
}

std::shared_ptr<const engine::Sprite> BaseUI::find_sprite(const std::string& atlas_name,
                                                          const std::string& sprite_name,
                                                          bool warning) const {
    return _ui_manager ? _ui_manager->FindSprite(atlas_name, sprite_name, warning) : nullptr;
}

LocalizeManager* BaseUI::_localize_manager() const {
    return _ui_manager ? _ui_manager->GetLocalizeManager() : nullptr;
}

// Any link of this chain may be absent, and the result is then null.
ProtocolManager* BaseUI::_protocol_manager() const {
    vexa::Framework* framework = _ui_manager ? _ui_manager->Framework() : nullptr;
    NetManager* net = framework ? framework->NetManager() : nullptr;
    return net ? net->ProtocolManager() : nullptr;
}

void BaseUI::Show() { GetObject().SetActive(true); }
void BaseUI::Hide() { GetObject().SetActive(false); }
bool BaseUI::InShow() const { return GetObject().ActiveSelf(); }

// Goes through the root so that the root's record of this piece is dropped as well. A piece that
// is its own root, or has none, destroys itself directly.
void BaseUI::DestroySelf() {
    BaseUI* root = RootUI();
    if (root && root != this) {
        root->destroy_ui(this, true, true);
        return;
    }
    destroy_ui(this, true, true);
}

void BaseUI::destroy_ui(BaseUI* ui, bool destroy_object, bool drop_from_record) {
    if (!ui) return;
    // The sweep also clears out records whose piece has already gone.
    if (drop_from_record)
        std::erase_if(_created_ui_dict, [ui](const ChildRecord& r) { return !r.ui || r.ui.Get() == ui; });
    Destroy(ui, destroy_object);
}

// Works from the leaves up: children, then timers, then on_destroy, then the object. For a window
// with child A recorded true and child B recorded false, A is torn down and its object released, B
// only runs its teardown, and the window follows.
void BaseUI::Destroy(BaseUI* ui, bool destroy_object) {
    if (!ui || ui->_destroying) return;
    // Raised before any other step, so a DestroySelf called from on_destroy comes back here and
    // returns at once.
    ui->_destroying = true;
    // The list is moved out before the loop, because a child's on_destroy may call back and change
    // this piece's records while they are being walked.
    std::vector<ChildRecord> children = std::move(ui->_created_ui_dict);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    ui->_created_ui_dict.clear();
    for (const ChildRecord& child : children)
        if (BaseUI* piece = child.ui.Get()) Destroy(piece, child.destroy_object);
    UIManager* manager = ui->_manager_life.Get();
    if (manager)
        for (int id : ui->_delay_call_id_set) manager->CancelDelayCall(id);
    ui->_delay_call_id_set.clear();
    ui->on_destroy();
    // The piece stays on its object, so the flag is lowered to let a later Destroy work. The
    // manager is not told, since nothing has gone.
    if (!destroy_object) {
        ui->_destroying = false;
        return;
    }
    engine::Object& object = ui->GetObject();
    // Told while `ui` is still valid, before its object is handed back or destroyed.
    if (manager) manager->OnDestroyUI(ui);
    ObjectPoolManager* pool = manager ? manager->GetObjectPoolManager() : nullptr;
    if (pool)
        pool->Recycle(&object);
    else
        object.GetEngine().Destroy(object);
}

// Ties a delayed call to the life of this piece: the id is recorded so that teardown can cancel
// it. Returns 0 without a manager.
int BaseUI::delay_call(std::function<void()> callback, float seconds) {
    if (!_ui_manager) {
        error("delay_call: {0} was not created by a window manager", GetObject().Name());
        return 0;
    }
    // The callback has to erase its own id, which is known only once DelayCall has returned. The
    // shared box is filled after that, so the callback must not run inside DelayCall itself.
    auto id_box = std::make_shared<int>(0);
    engine::Ref<BaseUI> self(this);
    const int id = _ui_manager->DelayCall(
        [self, id_box, callback = std::move(callback)] {
            BaseUI* me = self.Get();
            if (!me) return;
            // Erased before the callback runs, so a callback that destroys this piece does not
            // cancel the call it is running in.
            me->_delay_call_id_set.erase(*id_box);
            if (callback) callback();
        },
        seconds);
    *id_box = id;
    _delay_call_id_set.insert(id);
    return id;
}

// Gives each canvas and particle effect in the subtree a tracker bound to `order`. An existing
// tracker is bound again instead of being doubled, so repeated calls are fine. With `contain_root`
// false, this piece's own node is skipped.
void BaseUI::refresh_child_node_order(int order, bool contain_root) {
    engine::Object& own = GetObject();
    auto bind = [&](engine::Object& node) {
        if (&node == &own && !contain_root) return;
        node.GetOrAddComponent<SortingOrderTracker>().BindSortingOrder(order);
    };
    // One walk for both lists; binding adds only trackers, which are neither, so gathering both
    // before binding finds what gathering each just before its binds would.
    std::vector<engine::ParticleEffect*> renderers;
    std::vector<engine::Canvas*> canvases;
    CollectKindsInChildren(own, renderers, canvases);
    for (engine::ParticleEffect* renderer : renderers) bind(renderer->GetObject());
    for (engine::Canvas* canvas : canvases) bind(canvas->GetObject());
}

// Text paths ----------------------------------------------------------------------------------------

std::string BaseUI::simple_path(const engine::Component* component) {
    // Gives at most three names: the nearest window above the parent, the parent and the node. For
    // MainWindow/Panel/Top/Close, with the window on MainWindow, the result is
    // MainWindow/Top/Close. The search begins above the parent, so a parent that is itself the
    // window is not named twice.
    if (!component) return {};
    const engine::Object* node = &component->GetObject();
    std::string path = node->Name();
    const engine::Object* parent = node->Parent();
    if (!parent) return path;
    path = parent->Name() + "/" + path;
    for (const engine::Object* above = parent->Parent(); above; above = above->Parent())
        if (above->GetComponent<WindowUI>()) {
            path = above->Name() + "/" + path;
            break;
        }
    return path;
}

// Keeps each name up to and including the nearest window above, so the same button gives
// MainWindow/Panel/Top/Close. Without a window the path runs to the topmost object, and a null
// component gives an empty string.
std::string BaseUI::relative_path(const engine::Component* component) {
    if (!component) return {};
    const engine::Object* node = &component->GetObject();
    std::string path = node->Name();
    for (const engine::Object* above = node->Parent(); above; above = above->Parent()) {
        path = above->Name() + "/" + path;
        if (above->GetComponent<WindowUI>()) break;
    }
    return path;
}

engine::Vector2 BaseUI::WorldToCanvasPosition(const engine::RectTransform& parent,
                                              engine::Vector3 world) const {
    // The framework's UI camera; without one the engine's UI camera, and without that UI world
    // units are already screen pixels.
    vexa::Framework* framework = _ui_manager ? _ui_manager->Framework() : nullptr;
    const engine::Camera* camera = framework ? framework->Context().UICamera : nullptr;
    if (!camera) camera = engine::Camera::Ui(GetEngine());
    engine::Vector3 screen = world;
    if (camera) screen = camera->WorldToScreen(world);
    // A point that cannot be mapped comes back as {0, 0}, the same value as a real hit on the
    // rect's local origin.
    return engine::ScreenToLocalInRect(parent, {screen.x, screen.y}).value_or(engine::Vector2{});
}

// Analytics and sound ------------------------------------------------------------------------------

bool BaseUI::add_bi(BI_UIEventType event_type, const engine::Component* target) {
    // False means only that there is no analytics manager; a failed event is logged and still
    // gives true.
    BIManager* bi = subsystem<BIManager>();
    if (!bi) return false;
    // Click and toggle handlers call this before their own callback, so an exception let out here
    // would keep the callback from running.
    try {
        bi->AddBI(BI::Make(event_type, simple_path(target)));
    } catch (const std::exception& e) {
        Logger::Error("BaseUI.add_bi failed: {0}", e.what());
    } catch (...) {
        Logger::Error("BaseUI.add_bi failed");
    }
    return true;
}

bool BaseUI::play_sound(const std::string& name, bool force_play, bool loop) {
    int sound_id = -1;
    return play_sound(name, force_play, loop, sound_id);
}

// `sound_id` is -1 on each refusal: muted without force_play, an empty name or no audio manager.
// An id of 0 counts as playing.
bool BaseUI::play_sound(const std::string& name, bool force_play, bool loop, int& sound_id) {
    sound_id = -1;
    if (_ignore_sound && !force_play) return false;
    if (name.empty()) return false;
    AudioManager* audio = _ui_manager ? _ui_manager->GetAudioManager() : nullptr;
    if (!audio) return false;
    sound_id = audio->PlaySound(name, loop);
    return sound_id >= 0;
}

void BaseUI::stop_sound(int sound_id) {
    if (AudioManager* audio = _ui_manager ? _ui_manager->GetAudioManager() : nullptr)
        audio->StopSound(sound_id);
}

// Input bindings -----------------------------------------------------------------------------------

engine::Button* BaseUI::register_button(std::function<void()> callback, bool check_error,
                                        bool is_play_sound) {
    auto* button = GetObject().GetComponent<engine::Button>();
    if (!button) {
        if (check_error) error("register_button error, not found button in [{0}]", GetObject().Name());
        return nullptr;
    }
    return register_button(button, std::move(callback), is_play_sound);
}

engine::Button* BaseUI::register_button(std::string_view path, std::function<void()> callback,
                                        bool check_error, bool is_play_sound) {
    return register_button(path, &GetObject(), std::move(callback), check_error, is_play_sound);
}

// A null `start` means this piece's object, and an empty path means the start node itself.
// `check_error` reports a missing node; a node without a Button just gives null.
engine::Button* BaseUI::register_button(std::string_view path, engine::Object* start,
                                        std::function<void()> callback, bool check_error,
                                        bool is_play_sound) {
    engine::Object* from = start ? start : &GetObject();
    engine::Object* node = path.empty() ? from : from->Find(path);
    if (!node) {
        if (check_error) error("register_button error, not found [{0}] in [{1}]", path, from->Name());
        return nullptr;
    }
    auto* button = node->GetComponent<engine::Button>();
    return button ? register_button(button, std::move(callback), is_play_sound) : nullptr;
}

engine::Button* BaseUI::register_button(engine::Button* button, std::function<void()> callback,
                                        bool is_play_sound) {
    if (!button) return nullptr;
    // A button keeps one handler: registering again replaces the last one, along with any other
    // listener on its click.
    button->OnClick().Clear();
    // Held by pointer because the lambda's own captures are const and its copies must share one
    // time. The 0 lets the first click through.
    auto last_click = std::make_shared<std::uint64_t>(0);
    // The button may outlive this piece, so the handler holds references it can test instead of
    // bare pointers.
    engine::Ref<BaseUI> self(this);
    engine::Ref<engine::Button> target(button);
    button->OnClick().Connect([self, target, last_click, is_play_sound, callback = std::move(callback)] {
        BaseUI* me = self.Get();
        if (!me) return;
        const float interval =
            me->_ui_manager ? me->_ui_manager->UIContext().ButtonContinuousTriggerInterval : 0.2f;
        const std::uint64_t now = Utils::CurrentTimestamp();
        // With an interval of 0.2 s, a click at 1000 ms counts, one at 1150 is dropped and one at
        // 1250 counts, because a dropped click does not move the mark. If the clock has gone back,
        // the first test lets the click through and avoids an unsigned wrap in the subtraction.
        if (now >= *last_click && static_cast<float>(now - *last_click) / 1000.f < interval) return;
        *last_click = now;
        me->add_bi(BI_UIEventType::ButtonClicked, target.Get());
        if (is_play_sound && me->_ui_manager)
            me->play_sound(me->_ui_manager->UIContext().AudioContext.ButtonClicked);
        // Comes last because the callback may destroy this piece; nothing may use `me` after it.
        if (callback) callback();
    });
    return button;
}

engine::Toggle* BaseUI::register_toggle(std::function<void(bool)> callback, bool check_error) {
    return register_toggle(std::string_view(), &GetObject(), std::move(callback), check_error);
}

engine::Toggle* BaseUI::register_toggle(std::string_view path, std::function<void(bool)> callback,
                                        bool check_error) {
    return register_toggle(path, &GetObject(), std::move(callback), check_error);
}

engine::Toggle* BaseUI::register_toggle(engine::Object* start, std::function<void(bool)> callback,
                                        bool check_error) {
    return register_toggle(std::string_view(), start, std::move(callback), check_error);
}

// The path, start and own-object forms all end here, with the same reading of an empty path and a
// null start as register_button.
engine::Toggle* BaseUI::register_toggle(std::string_view path, engine::Object* start,
                                        std::function<void(bool)> callback, bool check_error) {
    engine::Object* from = start ? start : &GetObject();
    engine::Object* node = path.empty() ? from : from->Find(path);
    if (!node) {
        if (check_error) error("register_toggle error, not found [{0}] in [{1}]", path, from->Name());
        return nullptr;
    }
    auto* toggle = node->GetComponent<engine::Toggle>();
    return toggle ? register_toggle(toggle, std::move(callback)) : nullptr;
}

// Replaces earlier listeners as register_button does, but has no minimum interval: each change
// reaches the callback.
engine::Toggle* BaseUI::register_toggle(engine::Toggle* toggle, std::function<void(bool)> callback) {
    if (!toggle) return nullptr;
    toggle->OnValueChanged().Clear();
    engine::Ref<BaseUI> self(this);
    engine::Ref<engine::Toggle> target(toggle);
    toggle->OnValueChanged().Connect([self, target, callback = std::move(callback)](bool value) {
        BaseUI* me = self.Get();
        if (!me) return;
        // Only switching on is recorded and heard. The callback gets both directions, so a toggle
        // that goes off still reports false.
        if (value) {
            me->add_bi(BI_UIEventType::ToggleChanged, target.Get());
            if (me->_ui_manager) me->play_sound(me->_ui_manager->UIContext().AudioContext.ToggleSelected);
        }
        if (callback) callback(value);
    });
    return toggle;
}

// Unlike the button and toggle handlers, this one holds no reference to the piece, so whatever the
// callback captures must live as long as the slider can send changes. No sound or analytics event
// goes with it.
void BaseUI::register_slider(std::string_view path, std::function<void(float)> callback, bool check_error) {
    auto* slider = find_component<engine::Slider>(path, nullptr, check_error);
    if (!slider) return;
    slider->OnValueChanged().Clear();
    slider->OnValueChanged().Connect([callback = std::move(callback)](float value) {
        if (callback) callback(value);
    });
}

// Works like register_slider for both dropdown kinds: earlier listeners are replaced, and the
// callback is not guarded by the life of the piece.
template <class T>
T* BaseUI::register_dropdown(std::string_view path, std::function<void(int)> callback, bool check_error) {
    static_assert(std::is_same_v<T, engine::Dropdown> || std::is_same_v<T, engine::RichTextDropdown>,
                  "a dropdown or its rich-text twin");
    T* dropdown = find_component<T>(path, nullptr, check_error);
    if (!dropdown) return nullptr;
    dropdown->OnValueChanged().Clear();
    dropdown->OnValueChanged().Connect([callback = std::move(callback)](int index) {
        if (callback) callback(index);
    });
    return dropdown;
}

// The template's body is in a source file, so other source files can link only against the two
// forms instantiated here.
template engine::Dropdown* BaseUI::register_dropdown<engine::Dropdown>(std::string_view,
                                                                       std::function<void(int)>, bool);
template engine::RichTextDropdown* BaseUI::register_dropdown<engine::RichTextDropdown>(
    std::string_view, std::function<void(int)>, bool);

// Adds to the trigger without clearing it, so several callbacks can share one event and
// registering the same one twice makes it run twice.
void BaseUI::register_trigger(engine::EventTrigger& trigger, TriggerType trigger_type,
                              std::function<void(const engine::PointerEventData&)> callback) {
    switch (trigger_type) {
        case TriggerType::PointerDown:
            trigger.OnPointerDownEvent().Connect(std::move(callback));
            break;
        case TriggerType::PointerUp:
            trigger.OnPointerUpEvent().Connect(std::move(callback));
            break;
        case TriggerType::PointerClick:
            trigger.OnPointerClickEvent().Connect(std::move(callback));
            break;
    }
}

}  // namespace vexa
