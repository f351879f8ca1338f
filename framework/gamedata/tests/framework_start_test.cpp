#include <gtest/gtest.h>

#include "framework/audio/audio_manager.h"
#include "framework/gamedata/common_storage.h"
#include "framework/localize/localize_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/testing/game_storage_test.h"

namespace vexa::testing {
namespace {

// The root started as the entry behaviour starts it, with a save registry.
class FrameworkStartTest : public GameStorageTest {};

TEST_F(FrameworkStartTest, AContextWithoutLoadersOrAudioNodeStartsAndLeavesTheSaveAlone) {
    StartFramework();
    ASSERT_NE(framework->AudioManager(), nullptr);
    ASSERT_NE(framework->SceneManager(), nullptr);
    LocalizeManager* localize = framework->LocalizeManager();
    ASSERT_NE(localize, nullptr);
    // Nothing to translate with: no language is chosen, nothing saved, and keys come back as they are.
    EXPECT_FALSE(localize->LocalName().has_value());
    EXPECT_TRUE(
        log.Contains("LocalizeManager: no localisation tables in the context, no language is selected"));
    EXPECT_FALSE(storage->Storage<CommonStorage>()->LocalName().has_value());
    EXPECT_EQ(localize->GetLocalString("UI_title"), "UI_title");
    // No audio node: plays answer no id and the start said why.
    EXPECT_TRUE(log.Contains("AudioManager: no audio node in the context, music and sounds are not played"));
    EXPECT_EQ(framework->AudioManager()->PlayMusic("world1/m_world1"), -1);
    EXPECT_EQ(framework->AudioManager()->PlaySound("sfx_button_s"), -1);
    // Neither manager reports its missing settings as a fault (the test's empty package is another matter).
    for (const auto& line : log.Lines()) {
        if (line.severity != engine::LogSeverity::Error) continue;
        EXPECT_EQ(line.text.find("Localize"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("Audio"), std::string::npos) << line.text;
    }
    RunFrames(12, kStep);
    EXPECT_EQ(Saves(), 0u);
}

TEST_F(FrameworkStartTest, WithTablesTheLanguageIsChosenAndSavedAtTheEndOfTheStart) {
    engine.GetDevice().system_language = "Chinese Traditional";
    auto& entry = root.AddComponent<Entry>();
    framework = &root.AddComponent<Framework>();
    drive(*framework);
    FrameworkContext context;
    InstallGameDataLayout(context);
    context.LocalizeContext.SupportLocalNameList = {"cn", "en", "hk"};
    context.LocalizeContext.LocalizeKeyPrefix = "&key.";
    context.LocalizeContext.RequireLocalizeDataFunc =
        [](const std::string& language) -> std::optional<LocalizeData> {
        return LocalizeData{{"UI_title", "title " + language}};
    };
    engine.StartTask(*framework, framework->Init(std::move(context), &entry));
    bool chosen_before_finish = false;
    for (int i = 0; i < 60 && !framework->IsStarted(); ++i) {
        RunFrames(1);
        if (log.Contains("framework on_init_finished") && !chosen_before_finish)
            chosen_before_finish = framework->LocalizeManager()->LocalName() == "hk";
    }
    ASSERT_TRUE(framework->IsStarted());
    EXPECT_TRUE(chosen_before_finish);
    storage = framework->StorageManager();
    EXPECT_EQ(storage->Storage<CommonStorage>()->LocalName(), "hk");
    EXPECT_EQ(framework->LocalizeManager()->GetLocalString("&key.UI_title"), "title hk");
}

}  // namespace
}  // namespace vexa::testing
