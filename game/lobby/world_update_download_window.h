#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class ZarnWorld;

// Shows a world's download: its progress, then completed, or failed with retry and cancel. Closing
// the window does not stop the download.
class WorldUpdateDownloadWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/WorldUpdateDownloadWindow";

    // Binds the world and starts its download.
    void Init(ZarnWorld& world);
    void OnDownloadProgress(float progress);
    void OnDownloadResourceSuccess();
    void OnDownloadResourceFailed();
    // "50" for 0.5, "12.3" for 0.123.
    static std::string ProgressText(float progress);

    static void VisitFields(engine::FieldVisitor<WorldUpdateDownloadWindow> auto&) {}

protected:
    void on_create() override;
    void on_close() override;

private:
    ZarnWorld* world() const;
    void attach(ZarnWorld& world);
    void detach();
    void initial_display();
    void start_download();
    void on_retry_clicked();
    void show(const engine::Ref<engine::Object>& node, bool shown);

    int _world_id = 0;
    bool _attached = false;
    // What the world reported to before this window: it still hears every report.
    std::function<void(float)> _previous_progress;
    std::function<void()> _previous_finished;
    std::function<void()> _previous_failed;
    engine::Ref<engine::RichTextLabel> _text;
    engine::Ref<engine::Object> _completed_button;
    engine::Ref<engine::Object> _retry_button;
    engine::Ref<engine::Object> _cancel_button;
    engine::Ref<engine::Object> _downloading_button;
};

}  // namespace game
