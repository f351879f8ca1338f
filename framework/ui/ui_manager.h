#pragma once
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/resource.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "engine/type_name.h"
#include "framework/core/module.h"
#include "framework/framework.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_context.h"
#include "framework/ui/window_ui.h"
#include "platform/format.h"

namespace vexa {

class CommonMessageUI;
class WaitingWindow;
class ObjectPoolManager;
class AudioManager;
class LocalizeManager;
class SubsystemContainer;

// Puts the component types that window templates carry into the template component table.
void RegisterWindowComponents();

// Owns every window and free-standing UI root: one window per template path, placed under the root
// of its layer and sorted above everything open there, ticked every TickInterval, closed when the
// scene changes; also loads UI templates, finds sprites and offers the shared notice, toast and busy
// windows.
class UIManager : public Module<Framework> {
public:
    // Without a context given here, the start takes the framework's.
    explicit UIManager(std::optional<vexa::UIContext> context = std::nullopt);
    ~UIManager() override;

    template <class T>
    T* OpenWindow(UILayer window_layer) {
        return OpenWindowWithPath<T>(std::string(T::DefaultPrefabPath), window_layer);
    }
    // Finds or creates the window of that path and opens it unless it is opening or open; null when
    // it cannot be made (empty path and none of the class open, no layer root, no template).
    template <class T>
    T* OpenWindowWithPath(const std::string& window_path, UILayer window_layer) {
        T* window = FindWindow<T>(window_path);
        if (!window) {
            if (window_path.empty()) {
                report_empty_window_path(engine::TypeName(typeid(T)));
                return nullptr;
            }
            engine::Object* object = spawn_window_object(window_path, window_layer);
            if (!object) return nullptr;
            window = WindowUI::Create<T>(*object, *this, window_path, window_layer);
            _window_dict[window_path] = engine::Ref<WindowUI>(window);
            windows_changed();
        }
        open_if_closed(*window);
        return window;
    }
    // The window under the path when it is a T; with an empty path, the first that is a T.
    template <class T>
    T* FindWindow(std::string_view window_path) const {
        if (!window_path.empty()) {
            auto it = _window_dict.find(window_path);
            return it == _window_dict.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
        }
        for (const auto& [path, window] : _window_dict)
            if (T* hit = dynamic_cast<T*>(window.Get())) return hit;
        return nullptr;
    }
    template <class T>
    bool TryCloseWindow() {
        T* window = FindWindow<T>(std::string());
        if (!window) return false;
        window->Close();
        return true;
    }
    void RemoveWindow(const std::string& window_path);
    // Moves on whenever a path is given to a window or taken from one, to a number no other window
    // manager of the process has had: a look-up kept while it stays the same still holds.
    std::uint64_t WindowsVersion() const { return _windows_version; }

    // A UI root in a layer that is not a window: it has its own canvas at the layer's order plus
    // sorting_order_offset, and lives until destroyed or, unless dont_cleanup, the next scene change.
    template <class T>
    T* CreateRootUI(const std::string& ui_prefab_path, UILayer ui_layer, bool dont_cleanup = false,
                    int sorting_order_offset = 0) {
        engine::Object* root = layer_root(ui_layer);
        if (!root) return nullptr;
        T* ui = BaseUI::Create<T>(ui_prefab_path, root, *this, nullptr);
        if (!ui) return nullptr;
        finish_root_ui(*ui, ui_layer, dont_cleanup, sorting_order_offset);
        return ui;
    }
    template <class T>
    T* CreateUI(engine::Object& t, BaseUI* root_ui) {
        return BaseUI::Create<T>(t, *this, false, root_ui);
    }
    template <class T>
    T* CreateUI(const engine::Object& template_object, engine::Object* parent, BaseUI* root_ui) {
        return BaseUI::Create<T>(template_object, parent, *this, root_ui);
    }
    template <class T>
    T* CreateUI(const std::string& ui_prefab_path, engine::Object* parent, BaseUI* root_ui) {
        return BaseUI::Create<T>(ui_prefab_path, parent, *this, root_ui);
    }
    // Spawns "<PrefabRootPath>/<ui_prefab_path>" under parent; null when it cannot be spawned.
    engine::Object* LoadUIObject(const std::string& ui_prefab_path, engine::Object* parent);
    void OnDestroyUI(BaseUI* ui);
    // Closes the windows and destroys the root UIs that do not survive a scene change.
    void OnCleanupScene();

    int GetWindowLayerSortingOrder(UILayer layer) const;
    int GetWindowMaxSortingOrder(UILayer layer) const;
    void SetEnableTouch(bool value);
    // The layer's root node (the UI root when the layer has none); null without a UI.
    engine::Object* LayerRoot(UILayer layer) const { return layer_root(layer); }

    void PlayCommonOpenAnimation(engine::Object& t, std::function<void()> complete);
    void PlayCommonCloseAnimation(engine::Object& t, std::function<void()> complete);
    // A scale-in sequence, paused until the caller plays it; t's scale is set to 0.
    engine::SequenceHandle LoadScaleTweenAnim(engine::Object& t);

    std::shared_ptr<const engine::Sprite> FindSprite(const std::string& atlas_name,
                                                     const std::string& sprite_name, bool warning = true);
    std::shared_ptr<const engine::SpriteAtlas> PreloadSpriteAtlas(const std::string& atlas_name);
    std::shared_ptr<const engine::Sprite> GetPortrait(const std::string& id);
    std::shared_ptr<const engine::Sprite> GetFrame(const std::string& id);
    // Where sprite atlases come from; by default the framework's resources manager.
    using AtlasLoader = std::function<std::shared_ptr<const engine::SpriteAtlas>(const std::string& name)>;
    void SetAtlasLoader(AtlasLoader loader) { _atlas_loader = std::move(loader); }

    CommonMessageUI* AddCommonMessage(const std::string& msg);
    // The object form: a number, a flag, an enumeration or an exception shown in its text form.
    template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
        CommonMessageUI* AddCommonMessage(const T& msg_obj) {
        return AddCommonMessage(platform::ToText(platform::FormatArg(msg_obj)));
    }
    CommonWindow* OpenCommonWindow();
    CommonWindow* OpenCommonWindow(CommonWindow::Data data);
    WaitingWindow* OpenWaitingWindow(float delay_time = 0.f);
    void CloseWaitingWindow();
    bool IsOpenWaitingWindow() const;

    // The services the UI uses; each is the framework's unless one was set (tests set their own).
    void SetObjectPoolManager(ObjectPoolManager* manager);
    void SetAudioManager(AudioManager* manager);
    void SetLocalizeManager(LocalizeManager* manager);
    void SetSubsystemContainer(SubsystemContainer* container);
    ObjectPoolManager* GetObjectPoolManager() const;
    AudioManager* GetAudioManager() const;
    LocalizeManager* GetLocalizeManager() const;
    SubsystemContainer* GetSubsystemContainer() const;

    vexa::Framework* Framework() const { return _main_module; }
    const vexa::UIContext& UIContext() const { return _context; }
    std::vector<WindowUI*> AllWindow() const;
    std::vector<BaseUI*> AllRootUI() const;
    // The objects of every window and root UI, for the localisation manager's language change.
    std::vector<engine::Object*> AllUIObjects() const;

    engine::Signal<BaseUI&, bool> OnCreateUICallback;
    engine::Signal<float> OnUITickCallback;
    engine::Signal<float> OnRealTimeTickCallback;

protected:
    engine::Task on_init(ParamList param_list) override;
    void on_tick(float dt) override;

private:
    friend class BaseUI;
    friend class WindowUI;
    engine::Object* layer_root(UILayer layer) const;
    engine::Object* spawn_window_object(const std::string& window_path, UILayer window_layer);
    void report_empty_window_path(const std::string& class_name) const;
    void open_if_closed(WindowUI& window);
    void finish_root_ui(BaseUI& ui, UILayer ui_layer, bool dont_cleanup, int sorting_order_offset);
    void bind_localize_manager();
    void tick_windows(float elapsed);
    // Removes the path only while it still names this window (a replaced entry stays).
    void remove_window(const std::string& window_path, const WindowUI* window);
    void windows_changed();

    std::optional<vexa::UIContext> _given_context;
    // Found by any text form of a path: the look-ups of a frame make no string of their own.
    std::map<std::string, engine::Ref<WindowUI>, std::less<>> _window_dict;
    std::uint64_t _windows_version = 0;
    std::vector<engine::Ref<BaseUI>> _root_ui_set;  // in creation order
    vexa::UIContext _context;
    float _escape_time = 0.f;
    AtlasLoader _atlas_loader;
    std::map<UILayer, engine::Ref<engine::Object>> _layer_roots;
    engine::Ref<ObjectPoolManager> _pool_manager;
    engine::Ref<AudioManager> _audio_manager;
    engine::Ref<LocalizeManager> _localize_manager;
    engine::Ref<SubsystemContainer> _subsystem_container;
    engine::Ref<LocalizeManager> _bound_localize_manager;
    engine::ScopedConnection _localize_connection;
    std::vector<WindowUI*> _ticked_windows;  // only while a tick walks them
};

}  // namespace vexa
