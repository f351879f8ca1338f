/*
 * Shows one world's resource download as a text and a changing set of buttons. Init hooks the
 * window into the world's three download callbacks and starts the download; the reports then
 * switch the display to completed or to failed with retry and cancel. Earlier listeners, such as
 * the lobby map, are chained behind the window's own and put back when it closes.
 */
#include "game/lobby/world_update_download_window.h"

#include <utility>

#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/localize/translator.h"
#include "game/model/services/progression_services.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

namespace {
constexpr const char* kButtons = "Content/Content/ButtonGroup/";
}  // namespace

// Turns a fraction into a percentage with at most one decimal: 0.4567 gives "45.7" and 0.5 gives
// "50".
std::string WorldUpdateDownloadWindow::ProgressText(float progress) {
    return platform::Format("{0:0.#}", progress * 100.f);
}

void WorldUpdateDownloadWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Content")) Property().CommonAnimationTransform = root;
    _text = find_component<engine::RichTextLabel>("Content/Content/Text/Text");
    const std::string buttons = kButtons;
    _completed_button = GetObject().Find(buttons + "CompletedButton");
    _retry_button = GetObject().Find(buttons + "RetryButton");
    _cancel_button = GetObject().Find(buttons + "CancelButton");
    _downloading_button = GetObject().Find(buttons + "DownloadingButton");
    register_button(buttons + "CompletedButton", [this] { Close(); });
    register_button(buttons + "CancelButton", [this] { Close(); });
    register_button(buttons + "RetryButton", [this] { on_retry_clicked(); });
    // An empty handler: the button only signals a running download, and a tap on it does nothing.
    register_button(buttons + "DownloadingButton", [] {});
    initial_display();
}

// Looks the world up by id on each use instead of keeping a pointer. The result is null without a
// manager or a matching world, and callers handle that.
ZarnWorld* WorldUpdateDownloadWindow::world() const {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    return zarn ? zarn->GetWorld(_world_id) : nullptr;
}

void WorldUpdateDownloadWindow::show(const engine::Ref<engine::Object>& node, bool shown) {
    if (engine::Object* n = node.Get()) n->SetActive(shown);
}

// Returns to the running state, both on creation and before a retry, so nothing from an earlier
// failure stays visible.
void WorldUpdateDownloadWindow::initial_display() {
    OnDownloadProgress(0.f);
    show(_completed_button, false);
    show(_retry_button, false);
    show(_cancel_button, false);
    show(_downloading_button, true);
}

void WorldUpdateDownloadWindow::Init(ZarnWorld& world) {
    // Detaching has to come before _world_id changes, because detach() finds the world to restore
    // through that id.
    if (_attached && world.WorldId() != _world_id) detach();
    _world_id = world.WorldId();
    // Attached before the download starts, so a report made during the start call already reaches
    // the window.
    attach(world);
    start_download();
}

void WorldUpdateDownloadWindow::attach(ZarnWorld& world) {
    // Once while open: a second start (a retry) must not make the window hear each report twice.
    if (_attached) return;
    _attached = true;
    _previous_progress = world.DownloadProgressCallback;
    _previous_finished = world.DownloadFinishedCallback;
    _previous_failed = world.DownloadResourceFailedCallback;
    const engine::Ref<WorldUpdateDownloadWindow> self(this);
    // The window reacts first, then the earlier listener gets the same report. The Ref lets the
    // chain keep passing reports on even if the window has gone.
    world.DownloadProgressCallback = [self, previous = _previous_progress](float progress) {
        if (WorldUpdateDownloadWindow* me = self.Get()) me->OnDownloadProgress(progress);
        if (previous) previous(progress);
    };
    world.DownloadFinishedCallback = [self, previous = _previous_finished] {
        if (WorldUpdateDownloadWindow* me = self.Get()) me->OnDownloadResourceSuccess();
        if (previous) previous();
    };
    world.DownloadResourceFailedCallback = [self, previous = _previous_failed] {
        if (WorldUpdateDownloadWindow* me = self.Get()) me->OnDownloadResourceFailed();
        if (previous) previous();
    };
}

// Puts the saved callbacks back and empties the saved copies. The flag makes a second call
// harmless and lets a later Init attach again.
void WorldUpdateDownloadWindow::detach() {
    if (!_attached) return;
    _attached = false;
    if (ZarnWorld* w = world()) {
        w->DownloadProgressCallback = std::exchange(_previous_progress, nullptr);
        w->DownloadFinishedCallback = std::exchange(_previous_finished, nullptr);
        w->DownloadResourceFailedCallback = std::exchange(_previous_failed, nullptr);
    }
}

void WorldUpdateDownloadWindow::on_close() { detach(); }

void WorldUpdateDownloadWindow::start_download() {
    if (ZarnWorld* w = world())
        Services().Get<ResourceUpdater>().CheckUpdateWorldResource(*w);
    else
        OnDownloadResourceFailed();
}

void WorldUpdateDownloadWindow::on_retry_clicked() {
    // Reset first, then start: a start that fails at once would otherwise have its failure display
    // wiped. The callbacks from Init are still in place, so nothing is attached here.
    initial_display();
    start_download();
}

void WorldUpdateDownloadWindow::OnDownloadProgress(float progress) {
    if (engine::RichTextLabel* text = _text.Get())
        text->SetText(Services().Get<vexa::Translator>().Translate("&key.UI_loading_progress_text",
                                                                   {ProgressText(progress)}));
}

void WorldUpdateDownloadWindow::OnDownloadResourceSuccess() {
    show(_downloading_button, false);
    show(_completed_button, true);
}

// The failure message takes over the progress text. Retry and cancel appear only on this path, and
// initial_display() hides them again.
void WorldUpdateDownloadWindow::OnDownloadResourceFailed() {
    if (engine::RichTextLabel* text = _text.Get())
        text->SetText(Services().Get<vexa::Translator>().Translate("&key.UI_gallery_download_failed", {}));
    show(_downloading_button, false);
    show(_retry_button, true);
    show(_cancel_button, true);
}

}  // namespace game
