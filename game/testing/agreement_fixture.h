#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/key_value_store.h"
#include "framework/gamedata/popup_data_storage.h"
#include "framework/services/share_data_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/waiting_window.h"
#include "game/agreement/agreement_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/testing/account_fixture.h"

namespace game::testing {

// The account subsystem against the local game server (the account fixture) and the consent and
// pop-up subsystem in its row after it, over the shipped templates and texts. The game table is the
// shipped one with the two pop-up levels moved to the second sublevel, so that one won level
// reaches them.
class AgreementTest : public AccountTest {
protected:
    static constexpr int kPopupLevel = 1012;

    void SetUp() override {
        AccountTest::SetUp();
        auto text = engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/game.json");
        ASSERT_TRUE(text);
        nlohmann::json game = nlohmann::json::parse(*text);
        game["Global"][0]["RateUsUnlockLevel"] = kPopupLevel;
        game["Global"][0]["FacebookLoginUnlockLevel"] = kPopupLevel;
        overrides["Config/Common/game"] = game.dump();
    }

    AgreementManager& StartAgreement() {
        StartAccount();
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->RegisterSubsystem<AgreementManager>());
        EXPECT_TRUE(RunUntil([&] { return Started<AgreementManager>(); }));
        agreement = container->Subsystem<AgreementManager>();
        return *agreement;
    }

    // A save (the account's part empty) of a player who has won the first sublevel, so that the
    // second is the current one.
    void WinFirstSublevel() {
        LoadSave(R"({"_maxlevel": 1011, "_realMaxlevel": 1011, "_maxunlockroundid": 1,
                     "_upgradedict": {"1": {"_levelresultdict": {"1011": {"_success": true}}}}})");
    }
    void SetLastLevel(RestaurantSceneState state) {
        framework->ShareDataManager()->Data<RestaurantShareData>()->SetState(state);
    }
    std::shared_ptr<vexa::PopupDataStorage> Popup(std::string_view key) {
        return Common().CommonPopupDataDict().EnsureGetValue(std::string(key));
    }

    // The rate-us window as the lobby gets it after a won level, open and taking taps; null (reported)
    // when the rule did not let it open.
    vexa::WindowUI* RateUsAfterAWonLevel() {
        WinFirstSublevel();
        SetLastLevel(RestaurantSceneState::Completed);
        vexa::WindowUI* window = nullptr;
        EXPECT_TRUE(agreement->TryPopupRateUs(window));
        EXPECT_TRUE(Opened(window));
        return window;
    }

    static bool IsOpen(const vexa::WindowUI* window) {
        return window && (window->State() == vexa::WindowUI::WindowState::Opened ||
                          window->State() == vexa::WindowUI::WindowState::OpenAnimation);
    }
    // Frames until the window is open and takes taps.
    bool Opened(const vexa::WindowUI* window) {
        return window &&
               RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }, 200);
    }
    // A player's taps are apart: more than the buttons' guard against a double click.
    static constexpr std::uint64_t kTapGapMs = 1000;
    // Taps the node at `path` below the window.
    void TapIn(const vexa::WindowUI& window, const std::string& path) {
        engine::Object* node = window.GetObject().Find(path);
        ASSERT_NE(node, nullptr) << path;
        clock.Advance(kTapGapMs);
        Tap(PathOf(*node));
        last_hit = input->LastHit() ? PathOf(*input->LastHit()) : std::string("nothing");
    }
    std::string last_hit;
    int WaitingHolds() const {
        auto* waiting = framework->UIManager()->FindWindow<vexa::WaitingWindow>(std::string());
        return waiting && waiting->State() != vexa::WindowUI::WindowState::CloseAnimation &&
                       waiting->State() != vexa::WindowUI::WindowState::Closed
                   ? waiting->Reference()
                   : 0;
    }
    // "event_name data1" of each analytics event of that name, data1 or Data1 as the event has it.
    std::vector<std::string> Steps(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            if (event.name != name) continue;
            std::string line;
            if (const auto* value = event.properties.Get<std::string>("event_name")) line = *value;
            for (const char* key : {"data1", "Data1"})
                if (const auto* value = event.properties.Get<std::string>(key)) line += " " + *value;
            out.push_back(line);
        }
        return out;
    }
    int CountStep(const std::string& name, const std::string& line) const {
        const auto steps = Steps(name);
        return static_cast<int>(std::count(steps.begin(), steps.end(), line));
    }
    bool HasStep(const std::string& name, const std::string& line) const { return CountStep(name, line) > 0; }
    // Errors of the templates: a node or component the code looks for and does not find.
    int MissingNodeLines() const {
        int count = 0;
        for (const auto& line : log.Lines())
            if (line.text.find("register_button error") != std::string::npos ||
                line.text.find("find_component error") != std::string::npos ||
                line.text.find(": not found ") != std::string::npos) {
                ADD_FAILURE() << line.text;
                ++count;
            }
        return count;
    }

    AgreementManager* agreement = nullptr;
};

}  // namespace game::testing
