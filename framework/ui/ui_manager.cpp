/*
 * Keeps the windows and root UIs of a scene: it gives each layer a root object, spawns prefabs
 * under those roots through the object pool, and tracks the results until they close or are
 * destroyed. Initialisation must come first, since it copies the settings and fills the layer
 * roots that spawning and sorting orders rely on. Windows are held by prefab path and root UIs in
 * a list, both through references that can turn null, so walks over them check each entry. The
 * frame tick drives the slower window tick and rebinds the localisation manager when it changes.
 * The common animations, sprite lookups and shared message and waiting windows build on the same
 * state.
 */
#include "framework/ui/ui_manager.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/skeleton_graphic.h"
#include "engine/time.h"
#include "engine/tweens.h"
#include "framework/assets/resources_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/services/object_pool_manager.h"
#include "framework/subsystem_container.h"
#include "framework/ui/base_effect_ui.h"
#include "framework/ui/common_message_ui.h"
#include "framework/ui/sorting_order_tracker.h"
#include "framework/ui/waiting_window.h"
#include "framework/ui/zarn_scroll_view.h"
#include "platform/format.h"

namespace vexa {

namespace {

// Initialisation walks this list to give each layer a root, so a layer added to the enum must be
// added here too; otherwise it gets no fallback to the UI root and windows on it fail to spawn.
constexpr UILayer all_layers[] = {UILayer::Default, UILayer::SceneUI,        UILayer::SceneUIEffect,
                                  UILayer::Common,  UILayer::CommonUIEffect, UILayer::Guide,
                                  UILayer::Notice,  UILayer::Message,        UILayer::Block};

// Runs a completion; its failure is logged and stops nothing.
void run_logged(const std::function<void()>& callback, const char* what) {
    // Completions are optional; calling an empty std::function would throw and be logged as a
    // failure.
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Logger::Error("UIManager: {0} failed: {1}", what, e.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no message to print, but must
        // still not escape into the tween that ran the callback.
        Logger::Error("UIManager: {0} failed", what);
    }
}

engine::Vector3 scaled(engine::Vector3 v, float k) { return {v.x * k, v.y * k, v.z * k}; }

}  // namespace

// The switch has no default, so a compiler can warn when a new layer is left out. A value cast
// from outside the enum falls through and is printed as its number, for example "12".
std::string ToString(UILayer layer) {
    switch (layer) {
        case UILayer::Default:
            return "Default";
        case UILayer::SceneUI:
            return "SceneUI";
        case UILayer::SceneUIEffect:
            return "SceneUIEffect";
        case UILayer::Common:
            return "Common";
        case UILayer::CommonUIEffect:
            return "CommonUIEffect";
        case UILayer::Guide:
            return "Guide";
        case UILayer::Notice:
            return "Notice";
        case UILayer::Message:
            return "Message";
        case UILayer::Block:
            return "Block";
    }
    return std::to_string(static_cast<int>(layer));
}

void RegisterWindowComponents() {
    RegisterCommonWindowViewComponent();
    RegisterWaitingWindowViewComponent();
    RegisterTouchAreaComponents();
    engine::ComponentFactory::Register<SortingOrderTracker>("SortingOrderTracker");
}

// A context given here takes precedence over the framework's at initialisation. The first version
// number is drawn at once, so it is set even before any window exists.
UIManager::UIManager(std::optional<vexa::UIContext> context) : _given_context(std::move(context)) {
    windows_changed();
}

UIManager::~UIManager() = default;

// Everything is reset before it is filled, so a second run starts from empty lists. The settings
// must be in place before the layer roots are worked out from them, and all of this is done before
// the coroutine waits for the next frame.
engine::Task UIManager::on_init(ParamList) {
    RegisterWindowComponents();
    _window_dict.clear();
    windows_changed();
    _root_ui_set.clear();
    if (_given_context) {
        // This is a copy: the loop below may add missing layers to _context, while the given
        // settings stay as they were for a later initialisation.
        _context = *_given_context;
    } else {
        vexa::Framework* framework = _main_module ? _main_module : Framework::Instance();
        // With no framework either, the default settings leave UIRoot null and the layer map
        // empty, so no layer gets a root.
        _context = framework ? framework->Context().UIContext : vexa::UIContext{};
    }
    _layer_roots.clear();
    engine::Object* ui_root = _context.UIRoot ? &_context.UIRoot->GetObject() : nullptr;
    for (UILayer layer : all_layers) {
        auto it = _context.WindowUILayerDict.find(layer);
        // A layer mapped to null is treated like one that is absent. If just Common is mapped, the
        // other eight layers are each warned about and share the UI root, and so also share its
        // canvas sorting order.
        if (it != _context.WindowUILayerDict.end() && it->second) {
            _layer_roots[layer] = it->second;
            continue;
        }
        if (!ui_root) continue;  // no UI at all: reported when a window is asked for
        Logger::Warning(
            "UIManager.Context.WindowUILayerDict: not found WindowLayer[{0}], auto convert to UIRoot",
            ToString(layer));
        // The fallback is written back so that the settings and _layer_roots agree.
        _context.WindowUILayerDict[layer] = ui_root;
        _layer_roots[layer] = ui_root;
    }
    _escape_time = 0.f;
    bind_localize_manager();
    co_await engine::NextFrame{};
}

// A manager set by hand wins; when none is set, or the reference has turned null, the main
// module's is used. The three getters below follow the same rule, so setting null returns to the
// main module's manager.
ObjectPoolManager* UIManager::GetObjectPoolManager() const {
    if (ObjectPoolManager* set = _pool_manager.Get()) return set;
    return _main_module ? _main_module->ObjectPoolManager() : nullptr;
}
AudioManager* UIManager::GetAudioManager() const {
    if (AudioManager* set = _audio_manager.Get()) return set;
    return _main_module ? _main_module->AudioManager() : nullptr;
}
LocalizeManager* UIManager::GetLocalizeManager() const {
    if (LocalizeManager* set = _localize_manager.Get()) return set;
    return _main_module ? _main_module->LocalizeManager() : nullptr;
}
SubsystemContainer* UIManager::GetSubsystemContainer() const {
    if (SubsystemContainer* set = _subsystem_container.Get()) return set;
    return _main_module ? _main_module->SubsystemContainer() : nullptr;
}

void UIManager::SetObjectPoolManager(ObjectPoolManager* manager) { _pool_manager = manager; }
void UIManager::SetAudioManager(AudioManager* manager) { _audio_manager = manager; }
void UIManager::SetSubsystemContainer(SubsystemContainer* container) { _subsystem_container = container; }

void UIManager::SetLocalizeManager(LocalizeManager* manager) {
    _localize_manager = manager;
    // Rebinds at once, so that UI created before the next tick already reaches the new manager.
    bind_localize_manager();
}

// The localisation manager starts after this one, so the binding is made whenever it first shows.
void UIManager::bind_localize_manager() {
    LocalizeManager* localize = GetLocalizeManager();
    // Makes repeated calls cheap and keeps one manager from being connected twice.
    if (localize == _bound_localize_manager.Get()) return;
    // The former manager must be cut off before the new one is connected, or created UI would be
    // reported to both.
    _localize_connection.Disconnect();
    _bound_localize_manager = localize;
    if (!localize) return;
    // The callbacks capture references and check them at each call, because the manager and this
    // object may go away in either order.
    engine::Ref<LocalizeManager> target(localize);
    _localize_connection = engine::ScopedConnection(
        OnCreateUICallback, OnCreateUICallback.Connect([target](BaseUI& ui, bool newly_made) {
            if (LocalizeManager* manager = target.Get()) manager->OnCreateUI(ui.GetObject(), newly_made);
        }));
    engine::Ref<UIManager> self(this);
    // The signal above reports UI as it is created; this function lets the manager ask for the UI
    // that exists already.
    localize->AllUIObjectsFunc = [self] {
        return self ? self->AllUIObjects() : std::vector<engine::Object*>{};
    };
}

engine::Object* UIManager::layer_root(UILayer layer) const {
    auto it = _layer_roots.find(layer);
    return it == _layer_roots.end() ? nullptr : it->second.Get();
}

// Names the class because there is no path to identify the window by.
void UIManager::report_empty_window_path(const std::string& class_name) const {
    error("OpenWindow[{0}] Failed, window_path was null.", class_name);
}

// The root is looked up before spawning, so a missing layer leaves no object without a parent.
// Null means failure, and the caller has to check for it.
engine::Object* UIManager::spawn_window_object(const std::string& window_path, UILayer window_layer) {
    engine::Object* root = layer_root(window_layer);
    if (!root) {
        error("OpenWindow[{0}] Failed, no root for layer {1}.", window_path, ToString(window_layer));
        return nullptr;
    }
    return LoadUIObject(window_path, root);
}

// A window still playing its close animation counts as closed and is opened again. States not
// listed, such as Opened, are left alone, so a repeated request does not restart the window.
void UIManager::open_if_closed(WindowUI& window) {
    switch (window.State()) {
        case WindowUI::WindowState::None:
        case WindowUI::WindowState::CloseAnimation:
        case WindowUI::WindowState::Closed:
        case WindowUI::WindowState::Hided:
            window.Open();
            break;
        default:
            break;
    }
}

// Drops the entry without closing or destroying the window. The version moves on just when an
// entry was really removed.
void UIManager::RemoveWindow(const std::string& window_path) {
    if (_window_dict.erase(window_path) == 0)
        Logger::Warning("UIManager.RemoveWindow Warning: not found window [{0}]", window_path);
    else
        windows_changed();
}

void UIManager::windows_changed() {
    // Window managers live on several threads in the tests.
    static std::atomic<std::uint64_t> versions{0};
    // The counter is shared by all managers, so two of them do not hold the same version. The
    // first call fetches 0 and stores 1, which leaves 0 free to mean no version yet. Relaxed order
    // is enough because only the uniqueness of the number matters.
    _windows_version = versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Removes the path on behalf of one particular window. If window A is going away after B was
// registered under the same path, B's entry stays. An entry whose reference has turned null is
// removed, and an unknown path ends in RemoveWindow's warning.
void UIManager::remove_window(const std::string& window_path, const WindowUI* window) {
    auto it = _window_dict.find(window_path);
    if (it != _window_dict.end()) {
        WindowUI* held = it->second.Get();
        if (held && held != window) return;  // the path serves a newer window now
    }
    RemoveWindow(window_path);
}

engine::Object* UIManager::LoadUIObject(const std::string& ui_prefab_path, engine::Object* parent) {
    ObjectPoolManager* pool = GetObjectPoolManager();
    // Resolved before the pool check so that the error can name the full path.
    const std::string path = AssetPathIn(_context.PrefabRootPath, ui_prefab_path);
    if (!pool) {
        error("LoadUIObject: no object pool manager to spawn {0}", path);
        return nullptr;
    }
    return pool->Spawn(path, parent);
}

// Also sweeps out entries whose object is already gone, so the list does not grow with dead
// references.
void UIManager::OnDestroyUI(BaseUI* ui) {
    std::erase_if(_root_ui_set, [ui](const engine::Ref<BaseUI>& held) { return !held || held.Get() == ui; });
}

// Completes a spawned root UI: it gets its own raycaster and canvas, reusing those the prefab
// already has. The sorting order is relative to the layer, so a layer canvas at 300 with an offset
// of 5 gives 305.
void UIManager::finish_root_ui(BaseUI& ui, UILayer ui_layer, bool dont_cleanup, int sorting_order_offset) {
    ui.DontCleanup = dont_cleanup;
    engine::Object& object = ui.GetObject();
    object.GetOrAddComponent<engine::GraphicRaycaster>();
    auto& canvas = object.GetOrAddComponent<engine::Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(GetWindowLayerSortingOrder(ui_layer) + sorting_order_offset);
    // Listed before the signal is sent, so a listener that asks for all root UIs finds this one
    // too.
    _root_ui_set.emplace_back(&ui);
    OnCreateUICallback.Emit(ui, true);
}

void UIManager::OnCleanupScene() {
    // The paths are copied because closing a window can remove its entry and upset a walk over the
    // dictionary itself.
    std::vector<std::string> paths;
    paths.reserve(_window_dict.size());
    for (const auto& [path, window] : _window_dict) paths.push_back(path);
    for (const std::string& path : paths) {
        auto it = _window_dict.find(path);
        // An earlier Close in this loop may have taken this window out as well.
        if (it == _window_dict.end()) continue;
        WindowUI* window = it->second.Get();
        if (window && !window->Property().DontCloseWhenCleanupScene) window->Close();
    }
    // Copied for the same reason: destroying a root UI can lead to OnDestroyUI, which erases from
    // the list.
    const std::vector<engine::Ref<BaseUI>> roots = _root_ui_set;
    for (const auto& held : roots)
        if (BaseUI* ui = held.Get(); ui && !ui->DontCleanup) ui->DestroySelf();
}

// A layer without a root, or whose root has no canvas, counts as order 0.
int UIManager::GetWindowLayerSortingOrder(UILayer layer) const {
    engine::Object* root = layer_root(layer);
    const engine::Canvas* canvas = root ? root->GetComponent<engine::Canvas>() : nullptr;
    return canvas ? canvas->SortingOrder() : 0;
}

// Starts from the layer's own order, so a layer without windows returns that. Windows closing or
// closed are passed over, while hidden ones still count. With the layer at 300, an open window at
// 400 and a closing one at 500, the result is 400.
int UIManager::GetWindowMaxSortingOrder(UILayer layer) const {
    int order = GetWindowLayerSortingOrder(layer);
    for (const auto& [path, held] : _window_dict) {
        const WindowUI* window = held.Get();
        if (!window || window->Layer() != layer) continue;
        if (window->State() == WindowUI::WindowState::CloseAnimation ||
            window->State() == WindowUI::WindowState::Closed)
            continue;
        if (const auto* canvas = window->GetObject().GetComponent<engine::Canvas>())
            order = std::max(order, canvas->SortingOrder());
    }
    return order;
}

// Acts on the windows held at this moment; root UIs and windows opened later are not affected.
void UIManager::SetEnableTouch(bool value) {
    for (WindowUI* window : AllWindow())
        if (auto* raycaster = window->GetObject().GetComponent<engine::GraphicRaycaster>())
            raycaster->SetEnabled(value);
}

void UIManager::on_tick(float dt) {
    // Asked every frame, answered the same nearly always: the binding is made again only on a change.
    if (GetLocalizeManager() != _bound_localize_manager.Get()) bind_localize_manager();
    // The window interval is measured with the engine's delta time, while the real-time callback
    // below receives the dt passed in.
    _escape_time += engine::Time::DeltaTime();
    // With an interval of 0.2 and frames of 0.016 s, the thirteenth frame reaches 0.208 and ticks
    // the windows with that value. The time actually elapsed is passed on, so restarting from zero
    // loses none of it. An interval of 0 ticks every frame.
    if (_escape_time >= _context.TickInterval) [[unlikely]] {
        tick_windows(_escape_time);
        _escape_time = 0.f;
    }
    if (!OnRealTimeTickCallback.Empty()) OnRealTimeTickCallback.Emit(dt);
}

// Out of line: the windows tick a few times a second, and the frame's own tick, run every frame on
// cold code, then stays a few instructions that lie together.
[[gnu::noinline]] void UIManager::tick_windows(float elapsed) {
    // A window's tick may open or close windows, so the walk goes over the windows of its start, in a
    // list that keeps its room from tick to tick.
    _ticked_windows.clear();
    for (const auto& [path, held] : _window_dict)
        if (WindowUI* window = held.Get()) _ticked_windows.push_back(window);
    // The state is read when a window's turn comes, so one that has left Opened during this walk
    // is skipped. A window opened during the walk waits for the next tick.
    for (WindowUI* window : _ticked_windows)
        if (window->State() == WindowUI::WindowState::Opened) window->on_tick(elapsed);
    // Keeps no raw window pointers between ticks.
    _ticked_windows.clear();
    if (!OnUITickCallback.Empty()) OnUITickCallback.Emit(elapsed);
}

// Pops the node in and runs complete at the end. At scale 1 it grows from 0 to 1.04 in 0.13 s,
// settles to 0.997 in 0.17 s and to 1 in 0.13 s, then holds for 0.08 s, so complete runs after
// about 0.51 s. The fade runs beside the sequence and ends earlier, at 0.25 s.
void UIManager::PlayCommonOpenAnimation(engine::Object& t, std::function<void()> complete) {
    // A re-opening takes over from a close animation still running on the node.
    engine::Tweens::Kill(t);
    // Must be read before the scale is set to zero below, since all three steps are derived from
    // it.
    const engine::Vector3 final_scale = t.GetTransform().LocalScale();
    // The fade goes on the parent when there is one, so siblings of the node under that parent
    // fade with it, while the scaling touches the node alone.
    engine::Object& group_object = t.Parent() ? *t.Parent() : t;
    auto& group = group_object.GetOrAddComponent<engine::CanvasGroup>();
    t.GetTransform().SetLocalScale({0.f, 0.f, 0.f});
    group.SetAlpha(0.f);
    auto sequence = engine::Tweens::NewSequence();
    sequence->Append(engine::Tweens::ScaleTo(t, scaled(final_scale, 1.04f), 0.13f)
                         ->SetEase(engine::Ease::OutCubic)
                         .shared_from_this());
    sequence->Append(engine::Tweens::ScaleTo(t, scaled(final_scale, 0.997f), 0.17f)
                         ->SetEase(engine::Ease::OutCubic)
                         .shared_from_this());
    sequence->Append(
        engine::Tweens::ScaleTo(t, final_scale, 0.13f)->SetEase(engine::Ease::OutCubic).shared_from_this());
    sequence->AppendInterval(0.08f);
    sequence->AppendCallback(
        [complete = std::move(complete)] { run_logged(complete, "open animation completion"); });
    engine::Tweens::Fade(group, 1.f, 0.25f)->SetEase(engine::Ease::OutCubic);
    for (engine::SkeletonGraphic* graphic : t.GetComponentsInChildren<engine::SkeletonGraphic>(true)) {
        // Taken out of the parent's group alpha, the skeleton graphic needs its own fade, which
        // runs for the same 0.25 s as the group's.
        graphic->GetObject().GetOrAddComponent<engine::CanvasGroup>().SetIgnoreParentGroups(true);
        const float former = graphic->Alpha();
        graphic->SetAlpha(0.f);
        engine::Tweens::Fade(*graphic, former, 0.25f)->SetEase(engine::Ease::OutCubic);
    }
}

// Shrinks the node to 0.7 of its current scale while its group fades out. The fade waits 0.06 s
// and lasts 0.14 s, so it ends together with the 0.2 s scaling, whose completion runs the
// callback.
void UIManager::PlayCommonCloseAnimation(engine::Object& t, std::function<void()> complete) {
    engine::Object& group_object = t.Parent() ? *t.Parent() : t;
    auto& group = group_object.GetOrAddComponent<engine::CanvasGroup>();
    engine::Tweens::Fade(group, 0.f, 0.14f)->SetDelay(0.06f).SetEase(engine::Ease::InOutCubic);
    engine::Tweens::ScaleTo(t, scaled(t.GetTransform().LocalScale(), 0.7f), 0.2f)
        ->SetEase(engine::Ease::InBack)
        .OnComplete([complete = std::move(complete)] { run_logged(complete, "close animation completion"); });
    for (engine::SkeletonGraphic* graphic : t.GetComponentsInChildren<engine::SkeletonGraphic>(true)) {
        graphic->GetObject().GetOrAddComponent<engine::CanvasGroup>().SetIgnoreParentGroups(true);
        // Same delay and length as the group fade, because these graphics ignore the group's
        // alpha.
        engine::Tweens::Fade(*graphic, 0.f, 0.14f)->SetDelay(0.06f).SetEase(engine::Ease::InOutCubic);
    }
}

// Builds a scale-in without a fade and hands it over paused. The node is set to zero scale at once
// and stays invisible until the sequence is played. A node at scale 2 goes to 2.08, then 1.994,
// then 2, in about 0.43 s.
engine::SequenceHandle UIManager::LoadScaleTweenAnim(engine::Object& t) {
    const engine::Vector3 former = t.GetTransform().LocalScale();
    t.GetTransform().SetLocalScale({0.f, 0.f, 0.f});
    auto sequence = engine::Tweens::NewSequence();
    sequence->Append(engine::Tweens::ScaleTo(t, scaled(former, 1.04f), 0.13f)
                         ->SetEase(engine::Ease::OutBounce)
                         .shared_from_this());
    sequence->Append(engine::Tweens::ScaleTo(t, scaled(former, 0.997f), 0.17f)
                         ->SetEase(engine::Ease::InOutBounce)
                         .shared_from_this());
    sequence->Append(
        engine::Tweens::ScaleTo(t, former, 0.13f)->SetEase(engine::Ease::InOutBounce).shared_from_this());
    // The caller starts it (Play) when the node is to appear.
    sequence->Pause();
    return sequence;
}

std::shared_ptr<const engine::SpriteAtlas> UIManager::PreloadSpriteAtlas(const std::string& atlas_name) {
    // A loader that is set replaces the resources manager entirely: its null result is returned
    // without a second try there.
    if (_atlas_loader) return _atlas_loader(atlas_name);
    vexa::ResourcesManager* resources = _main_module ? _main_module->ResourcesManager() : nullptr;
    return resources ? resources->LoadSpriteAtlas(atlas_name) : nullptr;
}

// Returns null when either the atlas or the sprite is missing. The warning flag silences the log
// for both cases, not the failure itself.
std::shared_ptr<const engine::Sprite> UIManager::FindSprite(const std::string& atlas_name,
                                                            const std::string& sprite_name, bool warning) {
    auto atlas = PreloadSpriteAtlas(atlas_name);
    if (!atlas) {
        if (warning)
            Logger::Warning("UIManager.FindSprite Error: not found SpriteAtlas: {0} for {1}", atlas_name,
                            sprite_name);
        return nullptr;
    }
    auto sprite = atlas->GetSprite(sprite_name);
    if (!sprite && warning)
        Logger::Warning("UIManager.FindSprite Error: not found Sprite: {0} in {1}", sprite_name, atlas_name);
    return sprite;
}

// An unknown id falls back to a default portrait, and the miss is still logged. If the default is
// missing too, the result is null.
std::shared_ptr<const engine::Sprite> UIManager::GetPortrait(const std::string& id) {
    auto sprite = FindSprite("PortraitAtlas", id, true);
    return sprite ? sprite : FindSprite("PortraitAtlas", "portrait_1", true);
}

// Frames come from the same atlas as portraits but have their own default sprite.
std::shared_ptr<const engine::Sprite> UIManager::GetFrame(const std::string& id) {
    auto sprite = FindSprite("PortraitAtlas", id, true);
    return sprite ? sprite : FindSprite("PortraitAtlas", "portrait_frame_1", true);
}

// The message is added once the window exists; if it cannot be opened, the message is dropped and
// null is returned.
CommonMessageUI* UIManager::AddCommonMessage(const std::string& msg) {
    auto* window = OpenWindowWithPath<CommonMessageUI>(_context.CommonMessagePrefabPath, UILayer::Message);
    if (window) window->AddMessage(msg);
    return window;
}

// Notice stacks above the ordinary and guide layers but below Message and Block, so messages and
// the waiting window can cover it.
CommonWindow* UIManager::OpenCommonWindow() {
    return OpenWindowWithPath<CommonWindow>(_context.CommonWindowPrefabPath, UILayer::Notice);
}

CommonWindow* UIManager::OpenCommonWindow(CommonWindow::Data data) {
    auto* window = OpenCommonWindow();
    if (window) window->Refresh(std::move(data));
    return window;
}

// A waiting window that already exists gains a reference instead of being opened again, and the
// new delay_time is then ignored. Callers should match each call with CloseWaitingWindow, which
// gives one reference back.
WaitingWindow* UIManager::OpenWaitingWindow(float delay_time) {
    if (auto* waiting = FindWindow<WaitingWindow>(std::string())) {
        waiting->AddReference();
        return waiting;
    }
    auto* waiting = OpenWindowWithPath<WaitingWindow>(_context.CommonWaitingPrefabPath, UILayer::Block);
    if (waiting) waiting->Init(delay_time);
    return waiting;
}

// Gives up one reference and leaves it to the window what follows. Without a waiting window it
// does nothing.
void UIManager::CloseWaitingWindow() {
    if (auto* waiting = FindWindow<WaitingWindow>(std::string())) waiting->SubReference();
}

// Being registered is not enough: in any state other than Opened, such as the close animation, the
// answer is false.
bool UIManager::IsOpenWaitingWindow() const {
    auto* waiting = FindWindow<WaitingWindow>(std::string());
    return waiting && waiting->State() == WindowUI::WindowState::Opened;
}

// A snapshot of the live windows whatever their state, so closed or hidden ones still registered
// are included. Callers that care must check the state themselves.
std::vector<WindowUI*> UIManager::AllWindow() const {
    std::vector<WindowUI*> out;
    out.reserve(_window_dict.size());
    for (const auto& [path, held] : _window_dict)
        if (WindowUI* window = held.Get()) out.push_back(window);
    return out;
}

// Root UIs come in the order they were added, without entries whose object is gone.
std::vector<BaseUI*> UIManager::AllRootUI() const {
    std::vector<BaseUI*> out;
    for (const auto& held : _root_ui_set)
        if (BaseUI* ui = held.Get()) out.push_back(ui);
    return out;
}

// Windows first, then root UIs, one object for each and not their children. The localisation
// manager gets its list from here.
std::vector<engine::Object*> UIManager::AllUIObjects() const {
    std::vector<engine::Object*> out;
    for (WindowUI* window : AllWindow()) out.push_back(&window->GetObject());
    for (BaseUI* ui : AllRootUI()) out.push_back(&ui->GetObject());
    return out;
}

}  // namespace vexa
