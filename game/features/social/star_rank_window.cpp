/*
 * Fetches the star ranking and shows it as a scrolling list whose rows are made little by little.
 * Init schedules the first four rows and sends the request; scrolling only sets a target index,
 * and the tick creates rows one at a time until it is reached. Rows and answer may come in either
 * order: the answer fills the rows that exist, and create_node fills later ones from the kept
 * answer. The scroll, tick and request callbacks hold a Ref to the window and do nothing once it
 * is gone.
 */
#include "game/features/social/star_rank_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/api/enum_extension.h"
#include "framework/ui/ui_manager.h"
#include "game/account/api_manager.h"

namespace game {

namespace {

constexpr int kRankMedals = 3;  // the first three ranks each have their own node

}  // namespace

// ---- one row ----

void StarRankWindow::PortraitUI::on_create() {
    _rank_text = find_component<engine::RichTextLabel>("Root/RankNode/Other/Rank");
    _rank_nodes.clear();
    if (engine::Object* nodes = GetObject().Find("Root/RankNode"))
        for (int i = 0; i < nodes->ChildCount(); ++i) _rank_nodes.emplace_back(nodes->Child(i));
    _name = find_component<engine::RichTextLabel>("Root/NameNode/BG1/Name");
    _score = find_component<engine::RichTextLabel>("Root/ScoreNode/BG1/Score");
    _portrait = find_component<engine::Image>("Root/Portrait");
    _frame = find_component<engine::Image>("Root/Frame");
}

// The children of RankNode are picked by position: with four of them, rank 2 shows child 1 alone,
// and rank 17, like any rank above 3, shows child 3.
void StarRankWindow::PortraitUI::Init(int rank) {
    _rank = rank;
    if (engine::RichTextLabel* text = _rank_text.Get()) text->SetText(std::to_string(rank));
    for (int k = 0; k < static_cast<int>(_rank_nodes.size()); ++k)
        if (engine::Object* node = _rank_nodes[static_cast<size_t>(k)].Get())
            node->SetActive(rank == k + 1 || (rank > kRankMedals && k == kRankMedals));
}

// The texts need no UI manager and are set first; without one the pictures stay as they were.
void StarRankWindow::PortraitUI::Init(const PlayerStarInfo& info) {
    if (engine::RichTextLabel* score = _score.Get()) score->SetText(std::to_string(info.start_count()));
    // A player's name as it stands: no markup in it acts.
    if (engine::RichTextLabel* name = _name.Get()) name->SetPlainText(info.name());
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    if (engine::Image* portrait = _portrait.Get()) portrait->SetSprite(ui->GetPortrait(info.avatar_id()));
    if (engine::Image* frame = _frame.Get()) frame->SetSprite(ui->GetFrame(info.avatar_frame_id()));
}

// ---- the window ----

void StarRankWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect =
            engine::Ref<engine::RectTransform>(root->GetComponent<engine::RectTransform>());
    }
    register_button("Root/CloseButton", [this] { Close(); });
    _portrait_content = GetObject().Find("Root/ScrollView/Viewport/Content");
    _portrait_scroll = find_component<engine::ScrollRect>("Root/ScrollView");
    _loading_node = GetObject().Find("Root/Bg/Loading");
    if (engine::ScrollRect* scroll = _portrait_scroll.Get())
        scroll->OnValueChanged().Connect([self = engine::Ref<StarRankWindow>(this)](engine::Vector2) {
            if (StarRankWindow* window = self.Get()) window->on_scrolled();
        });
    if (vexa::UIManager* ui = GetUIManager()) {
        _tick_owner = engine::Ref<vexa::UIManager>(ui);
        _tick_id = ui->OnRealTimeTickCallback.Connect([self = engine::Ref<StarRankWindow>(this)](float dt) {
            if (StarRankWindow* window = self.Get()) window->updateCreateNode(dt);
        });
    }
    Init();
}

void StarRankWindow::on_destroy() { stop_following(); }

void StarRankWindow::OnDestroy() {
    stop_following();
    WindowUI::OnDestroy();
}

// Both on_destroy and OnDestroy come here, in whichever order; clearing _tick_owner makes a second
// call do nothing.
void StarRankWindow::stop_following() {
    if (vexa::UIManager* ui = _tick_owner.Get()) ui->OnRealTimeTickCallback.Disconnect(_tick_id);
    _tick_owner = nullptr;
}

void StarRankWindow::Init() {
    _node_ui_list.assign(Slots, engine::Ref<PortraitUI>());
    // The first four rows are due at 0, 0.1, 0.2 and 0.3 seconds; _wait_time below holds back the
    // tick's own row making at the start.
    for (int i = 0; i < 4; ++i) delay_call([this, i] { create_node(i); }, 0.1f * static_cast<float>(i));
    _cur_index = 0;
    _wait_time = 0.4f;
    if (engine::Object* content = _portrait_content.Get())
        if (auto* rect = content->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({0.f, 0.f});
    APIManager* client = subsystem<APIManager>();
    if (!client) return;
    const engine::Ref<StarRankWindow> self(this);
    client->Send<CGetStarRank, SGetStarRank>(
        CGetStarRank(),
        [self](const SGetStarRank& reply) {
            StarRankWindow* window = self.Get();
            if (!window) return;
            window->log("SGetStarRank Success");
            window->_player_rank_infos.assign(reply.players().begin(), reply.players().end());
            window->_answered = true;
            // Stops at the shorter list: with fewer players than slots, the remaining rows show
            // only their rank.
            for (size_t i = 0; i < window->_node_ui_list.size() && i < window->_player_rank_infos.size(); ++i)
                if (PortraitUI* row = window->_node_ui_list[i].Get())
                    row->Init(window->_player_rank_infos[i]);
        },
        [self](ErrorCode code, const std::string& message) {
            StarRankWindow* window = self.Get();
            if (!window) return;
            // The rows made so far have ranks but no players, so the whole list is hidden and the
            // loading node shown.
            if (engine::Object* loading = window->_loading_node.Get()) loading->SetActive(true);
            if (engine::ScrollRect* scroll = window->_portrait_scroll.Get())
                scroll->GetObject().SetActive(false);
            window->error("SGetStarRank Fail：" + vexa::EnumExtension::CodeName(code) + ":" + message);
        });
}

void StarRankWindow::on_scrolled() {
    const engine::Object* content = _portrait_content.Get();
    const auto* rect = content ? content->GetComponent<engine::RectTransform>() : nullptr;
    // y / RowPitch counts the rows scrolled out at the top. Scrolled by 5.4 rows, the floor is 5
    // and the target 4; at rest the target is -1.
    if (rect) _final_index = static_cast<int>(std::floor(rect->AnchoredPosition().y / RowPitch)) - 1;
}

// Each tick takes off one FixedTimeStep, whatever dt was, and asks for at most one row. Going
// down, _cur_index + 4 is the next row after the first four: moving from 0 to a target of 2 asks
// for rows 4 and 5. Going up, the index drops first and that row is asked for.
void StarRankWindow::updateCreateNode(float /*dt*/) {
    _wait_time -= FixedTimeStep;
    if (_wait_time >= 0.f || _cur_index == _final_index) return;
    if (_cur_index < _final_index) {
        create_node(_cur_index + 4);
        ++_cur_index;
    } else {
        --_cur_index;
        create_node(_cur_index);
    }
}

// Out-of-range indexes are clamped, so -1 means row 0 and anything past the end the last slot; a
// slot that already has its row is left alone. When creation fails the slot stays empty, so a
// later call can try again.
void StarRankWindow::create_node(int index) {
    index = std::clamp(index, 0, Slots - 1);
    if (_node_ui_list.size() != static_cast<size_t>(Slots) || _node_ui_list[static_cast<size_t>(index)].Get())
        return;
    engine::Object* content = _portrait_content.Get();
    if (!content) return;
    auto* row = create_ui<PortraitUI>("Common/StarRank/StarRankItem", content);
    if (!row) return;
    // Rows hang downwards from the content's origin, one RowPitch apart, with the first at -50.
    row->GetObject().GetTransform().SetLocalPosition(
        {0.f, -RowPitch * static_cast<float>(index) - 50.f, 0.f});
    row->Init(index + 1);
    if (_answered && static_cast<size_t>(index) < _player_rank_infos.size())
        row->Init(_player_rank_infos[static_cast<size_t>(index)]);
    _node_ui_list[static_cast<size_t>(index)] = engine::Ref<PortraitUI>(row);
}

// Null for an index outside the list and for a row not made yet.
StarRankWindow::PortraitUI* StarRankWindow::Row(int index) const {
    return index >= 0 && static_cast<size_t>(index) < _node_ui_list.size()
               ? _node_ui_list[static_cast<size_t>(index)].Get()
               : nullptr;
}

int StarRankWindow::CreatedRows() const {
    return static_cast<int>(
        std::count_if(_node_ui_list.begin(), _node_ui_list.end(),
                      [](const engine::Ref<PortraitUI>& row) { return row.Get() != nullptr; }));
}

}  // namespace game
