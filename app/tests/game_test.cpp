/*
 * Checks the program's entry behaviour from the outside, partly through static functions called
 * directly and partly by running a whole program in a test process. The process tests first make a
 * temporary folder, start the process on it, run frames until a start flag is set where they need
 * the started game, and then question the game object. From there they reach the camera, the
 * window layers, the service registry and the language tables. The localisation tests also read
 * the log, since a refused font name or table shows its cause there. The fixture at the end shares
 * a log and a folder between the loader tests, while the process stays local to each test.
 */
#include "app/game.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "engine/camera.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/testing/temp_folder.h"
#include "framework/framework.h"
#include "framework/localize/localize_config.h"
#include "framework/localize/localize_manager.h"
#include "framework/subsystem_container.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/game_random.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"

namespace game {
namespace {

TEST(GameCameraFit, TheSizeFollowsTheHeightToWidthRatioWithinItsBounds) {
    struct Case {
        const char* name;
        float width, height, size;
    };
    // The expected sizes lie on a straight line between the two bounds and are held at the ends.
    // For 1080 x 1920 the ratio is 1.7778, which is (1.7778 - 1.333) / (2.2 - 1.333) = 0.513 of
    // the way, so the size is 5.4 + 0.513 * 1.8, about 6.3234. 1080 x 2400 has the ratio 2.22,
    // above 2.2, and stays at 7.2.
    const Case cases[] = {
        {"1080 x 1920 portrait", 1080, 1920, 6.3235f},
        {"1080 x 2400, ratio 2.22", 1080, 2400, 7.2f},
        {"a far taller screen", 1080, 4000, 7.2f},
        {"exactly the highest ratio", 1000, 2200, 7.2f},
        {"1536 x 2048, ratio 1.3333", 1536, 2048, 5.4007f},
        {"exactly the lowest ratio", 1000, 1333, 5.4f},
        {"square", 1000, 1000, 5.4f},
        {"landscape", 1920, 1080, 5.4f},
    };
    const Game values;  // the bounds the behaviour is constructed with
    // The table above was worked out from these four values, so they are pinned first: if a bound
    // changes, these lines fail beside the sizes and show that the table has to be worked out
    // again.
    EXPECT_FLOAT_EQ(values.DesignMinFactor, 1.333f);
    EXPECT_FLOAT_EQ(values.CameraMinSize, 5.4f);
    EXPECT_FLOAT_EQ(values.DesignMaxFactor, 2.2f);
    EXPECT_FLOAT_EQ(values.CameraMaxSize, 7.2f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Game::FitCameraSize(c.width, c.height, values.DesignMinFactor, values.CameraMinSize,
                                        values.DesignMaxFactor, values.CameraMaxSize),
                    c.size, 0.0005f);
    }
}

TEST(GameCameraFit, TheEntryBehaviourFitsTheWorldCameraOnceAtCreation) {
    engine::testing::TempFolder dir;
    // The screen size has to be given in this callback, because the camera is fitted while the
    // game is created and a size set afterwards is not taken up, as the end of this test shows.
    testing::GameProcess run(dir.Path().string(), [](engine::Engine& engine) {
        engine.GetScreen().width = 1080;
        engine.GetScreen().height = 1920;
    });
    Game& game = run.GetGame();
    ASSERT_NE(game.MainCamera, nullptr);
    EXPECT_NEAR(game.MainCamera->OrthographicSize(), 6.3235f, 0.0005f);
    EXPECT_EQ(engine::Camera::Main(run.Engine()), game.MainCamera);
    // The UI camera's world is the canvases' pixel space.
    ASSERT_NE(game.UICamera, nullptr);
    // A screen point should come back with the same x and y, so one canvas unit is one pixel and
    // the origins agree.
    const engine::Vector3 point = game.UICamera->ScreenToWorld({100.f, 1700.f, 0.f});
    EXPECT_NEAR(point.x, 100.f, 1e-3f);
    EXPECT_NEAR(point.y, 1700.f, 1e-3f);
    // Nothing refits on a later change of resolution.
    run.Engine().GetScreen().height = 3000;
    // Two frames give a per-frame refit the chance to show itself. At 1080 x 3000 the ratio is
    // 2.78, so a refit would give 7.2 instead of the 6.3235 from creation.
    run.RunFrames(2);
    EXPECT_NEAR(game.MainCamera->OrthographicSize(), 6.3235f, 0.0005f);
    // The debug entry is hidden, the UI input object active.
    EXPECT_FALSE(game.DebugConsoleEntry->ActiveSelf());
    EXPECT_TRUE(game.GameEventSystem->ActiveSelf());
    EXPECT_EQ(Game::GetInstance(), &game);
}

TEST(GameStartScene, TheWindowLayersStackFromDefaultToBlock) {
    engine::testing::TempFolder dir;
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    ASSERT_TRUE(run.RunUntil([&] { return game.IsStarted(); }));
    vexa::UIManager* ui = game.Framework().UIManager();
    ASSERT_NE(ui, nullptr);
    // Starts at 1 because each layer is compared with the one below it. The gap must be more than
    // 800 sorting orders; exactly 800 fails.
    for (int layer = 1; layer < vexa::UILayerCount; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_GT(ui->GetWindowLayerSortingOrder(static_cast<vexa::UILayer>(layer)),
                  ui->GetWindowLayerSortingOrder(static_cast<vexa::UILayer>(layer - 1)) + 100 * 8);
    }
}

TEST(GameServices, TheEntryBehaviourHostsTheRegistryItsSubsystemsInstallThemselvesIn) {
    engine::testing::TempFolder dir;
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    game.SetRandomSeed(1234);  // as the program does, before the first frame
    vexa::ServiceRegistry& services = game.HostedServices();
    // Compared by address: the game and its framework must hand out the one hosted registry, not
    // two with equal contents.
    EXPECT_EQ(&game.Services(), &services);
    EXPECT_EQ(&game.Framework().Services(), &services);
    // Its own providers are there from the start; the draws follow the program's seed.
    EXPECT_TRUE(services.IsInstalled<SceneRouter>());
    // A second generator with the same seed is drawn in step with the service's own. The five
    // values agree only while nothing else has drawn from the service, so this comes before any
    // frame is run. The wide range makes a chance match very unlikely.
    GameRandom expected(1234);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(services.Get<GameRandom>().Range(0, 1 << 30), expected.Range(0, 1 << 30));

    // The subsystems are looked up once the game has started; the checks before this line need no
    // frame.
    ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
    vexa::SubsystemContainer* container = game.Framework().SubsystemContainer();
    ASSERT_NE(container, nullptr);
    ZarnManager* zarn = container->Subsystem<ZarnManager>();
    ASSERT_NE(zarn, nullptr);
    EXPECT_EQ(services.Find<ZarnManager>(), zarn);
    EXPECT_EQ(services.Find<GameEventManager>(), container->Subsystem<GameEventManager>());
    EXPECT_EQ(services.Find<ZarnCurrencyManager>(), zarn->Currency());
    EXPECT_EQ(&services.Get<vexa::Translator>(), game.Framework().LocalizeManager());
    EXPECT_EQ(services.Get<vexa::Translator>().Translate("&key.UI_button_cancel", {}), "Cancel");
}

TEST(GameLocalisation, FontNamesAndFontLanguages) {
    engine::MemoryLogSink sink;
    // The log keeps a plain pointer to this local sink, so it has to be detached before the test
    // returns.
    engine::SetLogSink(&sink);
    struct Case {
        const char* name;
        std::shared_ptr<const engine::Font> font;
        const char* base;
        const char* error;  // the error line, or null
    };
    // The base name is the text before the underscore, so "Main_cn SDF" gives "Main". A null font
    // or a name with no underscore falls back to "LocaleFont" and logs an error, while "_en" is
    // accepted and gives an empty name without one.
    const Case cases[] = {
        {"no font", nullptr, "LocaleFont", "ParseFontName error, font was null"},
        {"no underscore", std::make_shared<const engine::Font>("Title"), "LocaleFont",
         "ParseFontName error, invalid format: Title"},
        {"one underscore", std::make_shared<const engine::Font>("Title_en"), "Title", nullptr},
        {"an SDF asset name", std::make_shared<const engine::Font>("Main_cn SDF"), "Main", nullptr},
        {"leading underscore", std::make_shared<const engine::Font>("_en"), "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an error line from an earlier case would still be there and fail the cases
        // that expect an empty log.
        sink.Clear();
        EXPECT_EQ(Game::ParseFontName(c.font), c.base);
        if (c.error) {
            EXPECT_TRUE(sink.Contains(c.error));
        } else {
            EXPECT_TRUE(sink.Lines().empty());
        }
    }
    engine::SetLogSink(nullptr);

    const std::pair<const char*, const char*> languages[] = {
        {"fr", "en"}, {"de", "en"}, {"en", "en"}, {"cn", "cn"}, {"jp", "jp"}, {"kr", "kr"}, {"hk", "hk"}};
    for (const auto& [language, font_language] : languages)
        EXPECT_EQ(Game::convert_local_font(language), font_language);

    // Both pointers start out non-null so that the null checks below prove the failed calls clear
    // their output. The font is passed as source and as output at once, which covers the case
    // where the two are the same variable.
    std::shared_ptr<const engine::Font> font = std::make_shared<const engine::Font>("x");
    std::shared_ptr<const engine::Material> material = std::make_shared<const engine::Material>("x");
    EXPECT_FALSE(Game::LoadLocalizeFontInEditor(font, "en", font));
    EXPECT_EQ(font, nullptr);
    EXPECT_FALSE(Game::LoadLocalizeMaterialInEditor(nullptr, "en", "Outline", material));
    EXPECT_EQ(material, nullptr);
}

// The loaders read the built package through the framework's resources manager.
class GameLoadersTest : public ::testing::Test {
protected:
    // Fixture members outlive the test body, so the log and the folder are still there when the
    // test's local process is torn down.
    testing::ProgramLog sink{vexa::Logger::LogLevel::Log};
    engine::testing::TempFolder dir;
};

TEST_F(GameLoadersTest, TablesFontsAndMaterialsComeFromTheLanguagesFolders) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    ASSERT_TRUE(run.RunUntil([&] { return game.IsStarted(); }));

    const auto en = game.require_localize_data("en");
    ASSERT_TRUE(en.has_value());
    ASSERT_TRUE(en->contains("UI_button_cancel"));
    EXPECT_EQ(en->at("UI_button_cancel"), "Cancel");
    const auto fr = game.require_localize_data("fr");
    ASSERT_TRUE(fr.has_value());
    EXPECT_EQ(fr->at("UI_button_cancel"), "Annuler");
    // An unknown language gives an empty optional; it does not fall back to English.
    EXPECT_FALSE(game.require_localize_data("xx").has_value());

    // The start chose English on this device, from its table.
    vexa::LocalizeManager* localize = game.Framework().LocalizeManager();
    ASSERT_NE(localize, nullptr);
    EXPECT_EQ(localize->LocalName(), "en");
    EXPECT_EQ(localize->GetLocalString("&key.UI_button_cancel"), "Cancel");
    EXPECT_EQ(localize->GetLocalString("UI_button_cancel", "fr"), "Annuler");

    // French and German look in the English folder; the package holds no fonts, so none is found.
    const auto title = std::make_shared<const engine::Font>("Title_en SDF");
    struct Case {
        const char* language;
        const char* font_path;
        const char* material_path;
    };
    // The path asked for is built from the base name and the font language, in lower case:
    // "Title_en SDF" for jp becomes "fonts/jp/title_jp sdf", and the material adds " outline". For
    // fr and de the font language is en, which gives the same path for both.
    const Case cases[] = {
        {"fr", "fonts/en/title_en sdf", "fonts/en/title_en sdf outline"},
        {"de", "fonts/en/title_en sdf", "fonts/en/title_en sdf outline"},
        {"jp", "fonts/jp/title_jp sdf", "fonts/jp/title_jp sdf outline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The fr and de cases expect the same paths, so lines left over from fr would let de pass
        // without asking for anything.
        sink.Clear();
        std::shared_ptr<const engine::Font> font;
        std::shared_ptr<const engine::Material> material;
        EXPECT_FALSE(game.require_localize_font(title, c.language, font));
        EXPECT_EQ(font, nullptr);
        EXPECT_FALSE(game.require_localize_material(title, c.language, "Outline", material));
        EXPECT_EQ(material, nullptr);
        bool font_asked = false, material_asked = false;
        for (const auto& line : sink.Lines()) {
            // Matching the end of the line keeps the two apart: the material's path contains the
            // font's path, but ends in "outline", so one line cannot set both flags.
            if (line.text.ends_with(c.font_path)) font_asked = true;
            if (line.text.ends_with(c.material_path)) material_asked = true;
        }
        EXPECT_TRUE(font_asked);
        EXPECT_TRUE(material_asked);
    }
}

// The game reads its language tables with the tables' one loader: every shipped language comes out of
// the package row for row as the loader reads its data file.
TEST_F(GameLoadersTest, EveryShippedLanguageLoadsAsTheLoaderReadsItsFile) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    ASSERT_TRUE(run.RunUntil([&] { return game.IsStarted(); }));
    for (const char* language : {"cn", "en", "de", "fr", "jp", "kr", "hk"}) {
        SCOPED_TRACE(language);
        // The expected table comes straight from the data file, past the package. Both sides go
        // through the same parser, so this compares what the package delivers and does not test
        // the parsing itself.
        const auto file = engine::files::ReadAllText(std::string(QB_TEST_DATA_DIR) + "/" +
                                                     vexa::LocalizeConfig::TablePath(language) + ".json");
        ASSERT_TRUE(file);
        std::string reason;
        const auto expected = vexa::LocalizeConfig::ParseTable(*file, &reason);
        ASSERT_TRUE(expected) << reason;
        const auto loaded = game.require_localize_data(language);
        ASSERT_TRUE(loaded);
        // Two empty tables would compare equal, so a minimum size keeps the comparison below from
        // passing on nothing.
        EXPECT_GT(loaded->size(), 100u);
        // Must stop the test on a mismatch: the loop below checks the end of the loaded table
        // alone and would run past the end of a shorter expected one.
        ASSERT_EQ(loaded->size(), expected->size());
        for (auto got = loaded->begin(), want = expected->begin(); got != loaded->end(); ++got, ++want) {
            EXPECT_EQ(got->first, want->first);
            EXPECT_EQ(got->second, want->second) << got->first;
        }
    }
}

// A table that is not whole is refused with its reason, never kept in part: a row that is not an object or
// a text that is not a string spoils the file, as a truncated file does.
TEST_F(GameLoadersTest, ATableThatIsNotWholeGivesNothingAndTheReason) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    ASSERT_TRUE(run.RunUntil([&] { return game.IsStarted(); }));
    struct Case {
        const char* why;
        const char* text;
    };
    const Case cases[] = {
        {"empty text", ""},
        {"not JSON", "not json"},
        {"a row, not a list", R"({"Key": "UI_a", "Value": "x"})"},
        {"cut off after a row", R"([{"Key": "UI_a", "Value": "x"},)"},
        {"a row that is not an object", R"([{"Key": "UI_a", "Value": "x"}, "UI_b"])"},
        {"a value that is a number", R"([{"Key": "UI_a", "Value": "x"}, {"Key": "UI_b", "Value": 5}])"},
        {"a key that is a number", R"([{"Key": 7, "Value": "x"}])"},
    };
    // The language passed to the reader appears in this message; the texts come from the cases and
    // not from the package.
    const std::string said = "require_localize_data: the table of de cannot be read: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        sink.Clear();
        EXPECT_FALSE(game.read_localize_table("de", c.text).has_value());
        bool reported = false;
        for (const auto& line : sink.Lines()) {
            const size_t at = line.text.find(said);
            // The line has to be an error and longer than the prefix, so a message that ends right
            // after the colon, with no reason, does not count. The npos test comes first, which
            // keeps the sum below from using a position that was not found.
            if (line.severity == engine::LogSeverity::Error && at != std::string::npos)
                reported = line.text.size() > at + said.size();  // with the reason after it
        }
        EXPECT_TRUE(reported);
    }

    sink.Clear();
    // Six rows give three entries. The rows with an empty or missing key are dropped, a null or
    // missing value is kept as a key without text, and of the two UI_a rows the later one wins.
    const auto table = game.read_localize_table("de", R"([
        {"Key": "UI_a", "Value": "erst"}, {"Key": "", "Value": "no key"}, {"Value": "no key either"},
        {"Key": "UI_b", "Value": null}, {"Key": "UI_c"}, {"Key": "UI_a", "Value": "später"}])");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table,
              (vexa::LocalizeData{{"UI_a", "später"}, {"UI_b", std::nullopt}, {"UI_c", std::nullopt}}));
    // Rows dropped for lack of a key do not count as a spoilt table, so no refusal may be logged
    // for them.
    EXPECT_FALSE(sink.Contains("cannot be read"));
}

}  // namespace
}  // namespace game
