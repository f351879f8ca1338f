/*
 * Pins how a resource path becomes an asset: the folder part names a bundle, its file comes from
 * the downloaded or the packaged folder, its dependencies are opened with it, and the asset is
 * looked up inside. The fixture gathers a version listing and bundle files, then starts the
 * version manager and the resources manager on them, so tests prepare their bundles first. Results
 * are read from the returned assets, the bundle cache's counts and the captured log. The last
 * tests cover the sprite atlas list and hold its fast reader to the answers of the general one.
 */
#include "framework/assets/resources_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/random.h"
#include "engine/testing/json_edge_cases.h"
#include "framework/assets/tests/assets_test_support.h"
#include "framework/assets/version_manager.h"
#include "platform/format.h"

namespace vexa::testing {
namespace {

// SplitPath lowers the case, takes a backslash for a slash and cuts at the last one:
// Fonts\EN\Title_en SDF gives the bundle fonts/en.ab and the asset title_en sdf, with its space
// kept. A path without a folder leaves only the extension, so world asks for the bundle .ab.
TEST(ResourcePathRule, FolderPartNamesTheBundleAndTheLastPartTheAsset) {
    struct Case {
        const char* path;
        const char* bundle;
        const char* asset;
    };
    const Case cases[] = {
        {"Config/Common/registry", "config/common.ab", "registry"},
        {"Config/MapConfig/Map5Config/mapconfig", "config/mapconfig/map5config.ab", "mapconfig"},
        {"Config/WorldConfig/world", "config/worldconfig.ab", "world"},
        {"Fonts\\EN\\Title_en SDF", "fonts/en.ab", "title_en sdf"},
        {"world", ".ab", "world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto path = ResourcesManager::SplitPath(c.path);
        EXPECT_EQ(path.BundleName, c.bundle);
        EXPECT_EQ(path.AssetName, c.asset);
    }
}

// An asset's path is its folder's pattern filled with the name, whatever either holds, up to and
// past the pattern's limit.
TEST(AssetPathRule, APathBelowItsFolderIsWhatThePatternFillsIn) {
    // Prefab/UI/ takes 10 bytes, so with this name the whole path is exactly kMaxFormattedLength
    // long, and one more x takes it past the limit. The other folders have other lengths, so they
    // meet the limit at other points.
    const std::string near_limit(platform::kMaxFormattedLength - std::string("Prefab/UI/").size(), 'n');
    const std::vector<std::string> folders = {"Prefab/UI", "", "{1}", "Audio/Sound/"};
    // The names with braces look like the pattern's own placeholders, to show that text inside a
    // value is handled as Format handles it. The name with a nul byte is given its length of 8,
    // since a plain literal would end at the nul.
    const std::vector<std::string> names = {
        "Lobby/WorldMain",           "",         "{0}",           "a/b\\c", "{{1}}",
        std::string("nul\0byte", 8), near_limit, near_limit + "x"};
    for (const std::string& folder : folders)
        for (const std::string& name : names) {
            SCOPED_TRACE(folder + " | " + name.substr(0, 20) + " (" + std::to_string(name.size()) +
                         " bytes)");
            // The expected value comes from Format itself, so AssetPathIn has to follow it even
            // where the result is odd.
            EXPECT_EQ(AssetPathIn(folder, name), platform::Format("{0}/{1}", folder, name));
        }
    EXPECT_EQ(AssetPathIn("Prefab/UI", near_limit + "x"), "{0}/{1}")
        << "past the limit the pattern comes back as it is";
    EXPECT_EQ(AssetPathIn("Prefab/UI", near_limit), "Prefab/UI/" + near_limit) << "at the limit it is filled";
}

class ResourcesManagerTest : public AssetsTest {
protected:
    // Lists the bundle in the version data and puts its file in the packaged folder.
    AssetBundleInfo Pack(const std::string& name, const std::map<std::string, std::string>& texts,
                         std::vector<std::string> dependencies = {}) {
        // The file and its listing are made from the same bytes, so the packed copy matches its
        // listed MD5. Tests that need a damaged copy overwrite the file after this call and leave
        // the listing as it is.
        const std::string bytes = BundleBytes(name, texts);
        Write(Packaged(name), bytes);
        return Listed(data, name, bytes, std::move(dependencies));
    }
    // The settings and the version file must be on disk before either module starts, and the
    // version manager goes first so that the listing is there for the resources manager. Changes
    // to data or atlas_list_path after this call do not reach the files.
    ResourcesManager& Start() {
        WriteSettings("https://res.example", "1.0.0", atlas_list_path);
        WriteLocalVersion(data);
        StartModule<VersionManager>();
        return StartModule<ResourcesManager>();
    }
    int Count(const std::string& fragment) {
        int n = 0;
        // Adds one for each line that holds the fragment, so a line holding it twice still counts
        // once.
        for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
    AssetVersionData data{"1_0_0", "test"};
    std::string atlas_list_path;
};

TEST_F(ResourcesManagerTest, LoadsAnAssetByItsPathFromThePackagedBundle) {
    Pack("config/common.ab", {{"registry", R"(["WorldConfig/world.json"])"}});
    ResourcesManager& resources = Start();
    EXPECT_TRUE(resources.LoadFromAssetBundle());
    auto registry = resources.LoadResource<engine::TextAsset>("Config/Common/registry");
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->Text(), R"(["WorldConfig/world.json"])");
    EXPECT_TRUE(log.Contains("try to load assets bundle: config/common.ab"));
    // Read once: a second load only looks the bundle up.
    EXPECT_EQ(resources.LoadResource<engine::TextAsset>("config/common/REGISTRY"), registry);
    // The first load of a bundle counts as 0 and the next adds one, so two loads leave 1. The
    // second path differs only in case and reached the same bundle and the same object.
    EXPECT_EQ(resources.BundleCache().ReferenceCount("config/common.ab"), 1);
}

// Walks through the points where a load can stop: an empty path, an asset the open bundle lacks,
// an asset of another kind, and a bundle that is not there. Each answers null, and the messages
// about a missing asset or bundle quote the path in lower case.
TEST_F(ResourcesManagerTest, MissingThingsAreReportedAndAnswerNone) {
    Pack("config/common.ab", {{"registry", "[]"}});
    ResourcesManager& resources = Start();
    EXPECT_EQ(resources.LoadResource<engine::TextAsset>(""), nullptr);
    EXPECT_EQ(resources.LoadResource<engine::TextAsset>("Config/Common/other"), nullptr);
    EXPECT_TRUE(
        log.Contains("load_resource not found resource[other] from asset bundle: config/common/other"));
    EXPECT_EQ(resources.LoadResource<engine::DataAsset>("Config/Common/registry"), nullptr);  // another kind
    // One load, two messages: a missing listing alone does not stop it, and it fails only because
    // there is no file either.
    EXPECT_EQ(resources.LoadResource<engine::TextAsset>("Config/Missing/registry"), nullptr);
    EXPECT_TRUE(log.Contains("Not Found AssetBundleInfo: config/missing.ab"));
    EXPECT_TRUE(log.Contains("load_resource not found asset bundle: config/missing/registry"));
    EXPECT_EQ(resources.LoadResource<engine::TextAsset>("world"), nullptr);  // asks for ".ab"
    EXPECT_TRUE(log.Contains("try to load assets bundle: .ab"));
}

TEST_F(ResourcesManagerTest, AnUnlistedBundleLoadsWithoutDependencies) {
    // Written without Listed, so the version data knows neither an MD5 nor dependencies for this
    // bundle; the packaged file is opened all the same.
    Write(Packaged("ui/loose.ab"), BundleBytes("ui/loose.ab", {{"a", "A"}}));
    ResourcesManager& resources = Start();
    ASSERT_NE(resources.LoadResource<engine::TextAsset>("UI/Loose/a"), nullptr);
    EXPECT_TRUE(log.Contains("Not Found AssetBundleInfo: ui/loose.ab"));
}

TEST_F(ResourcesManagerTest, TheDownloadedCopyIsPreferredOnceItMatchesItsMd5) {
    const std::string packaged = BundleBytes("config/worldconfig.ab", {{"world", "packaged"}});
    const std::string downloaded = BundleBytes("config/worldconfig.ab", {{"world", "downloaded"}});
    Write(Packaged("config/worldconfig.ab"), packaged);
    Write(Downloaded("config/worldconfig.ab"), downloaded);
    // Lists the downloaded bytes, so only that copy matches. Both files hold the same bundle and
    // asset names, and just the text tells which one was read.
    Listed(data, "config/worldconfig.ab", downloaded);
    ResourcesManager& resources = Start();
    auto world = resources.LoadResource<engine::TextAsset>("Config/WorldConfig/world");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->Text(), "downloaded");
}

TEST_F(ResourcesManagerTest, ADownloadedCopyThatDoesNotMatchIsNotUsed) {
    const std::string packaged = BundleBytes("config/worldconfig.ab", {{"world", "packaged"}});
    Write(Packaged("config/worldconfig.ab"), packaged);
    Listed(data, "config/worldconfig.ab", packaged);
    // A stale or tampered copy, well-formed and enciphered with the right key, but not the listed one.
    Write(Downloaded("config/worldconfig.ab"), BundleBytes("config/worldconfig.ab", {{"world", "tampered"}}));
    Pack("ui/only.ab", {{"a", "packaged a"}});
    Write(Downloaded("ui/only.ab"), BundleBytes("ui/only.ab", {{"a", "tampered a"}}));
    // Leaves the mismatched download as the only copy on disk. The load must then answer null
    // instead of taking that copy as a last resort.
    engine::files::Delete(Packaged("ui/only.ab"));

    ResourcesManager& resources = Start();
    auto world = resources.LoadResource<engine::TextAsset>("Config/WorldConfig/world");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->Text(), "packaged");
    EXPECT_TRUE(log.Contains(
        "load_asset_bundle [config/worldconfig.ab]: the downloaded copy does not match its MD5"));
    EXPECT_EQ(resources.LoadResource<engine::TextAsset>("UI/Only/a"),
              nullptr);  // and no packaged copy to fall back on
}

// Loading a.ab opens it at 0 and goes on to b.ab, also at 0, whose dependency leads back to a.ab.
// That one is already known, so its count rises to 1 and the walk ends. If it were opened again,
// the two would call for each other until the depth limit logged an overflow.
TEST_F(ResourcesManagerTest, ADependencyCycleLoadsEachBundleOnce) {
    Pack("a.ab", {{"x", "X"}}, {"b.ab"});
    Pack("b.ab", {{"y", "Y"}}, {"a.ab"});
    ResourcesManager& resources = Start();
    ASSERT_NE(resources.LoadResource<engine::TextAsset>("A/x"), nullptr);
    EXPECT_TRUE(resources.BundleCache().Exist("a.ab"));
    EXPECT_TRUE(resources.BundleCache().Exist("b.ab"));
    EXPECT_EQ(resources.BundleCache().Count(), 2u);
    EXPECT_EQ(resources.BundleCache().ReferenceCount("a.ab"), 1);  // met again through b
    EXPECT_EQ(resources.BundleCache().ReferenceCount("b.ab"), 0);
    EXPECT_FALSE(log.Contains("stack size overflow"));
}

// The asset's own bundle b0 is not counted as a dependency: b1 to b6 are the six allowed levels,
// and b7 is the seventh and is refused with one message. The bundles above it stay loaded and the
// asset is still returned.
TEST_F(ResourcesManagerTest, AChainDeeperThanSixStopsAtTheSeventhDependency) {
    for (int i = 0; i < 8; ++i) {
        std::vector<std::string> next;
        // The last bundle, b7, names no dependency, so the chain ends there by itself and only the
        // depth limit can keep b7 out.
        if (i < 7) next.push_back("chain/b" + std::to_string(i + 1) + ".ab");
        Pack("chain/b" + std::to_string(i) + ".ab", {{"asset", "level " + std::to_string(i)}}, next);
    }
    ResourcesManager& resources = Start();
    ASSERT_NE(resources.LoadResource<engine::TextAsset>("Chain/B0/asset"), nullptr);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(resources.BundleCache().Exist("chain/b" + std::to_string(i) + ".ab")) << i;
    EXPECT_FALSE(resources.BundleCache().Exist("chain/b7.ab"));
    EXPECT_EQ(Count("load_asset_bundle [chain/b7.ab] stack size overflow"), 1);
}

TEST_F(ResourcesManagerTest, AFailedDependencyDoesNotFailTheBundle) {
    // Two kinds of failure: the first dependency is listed but has no file, the second is refused
    // for a name that climbs out of the bundle folders. Neither is passed up to the bundle that
    // names them.
    Pack("ui/window.ab", {{"panel", "P"}}, {"ui/gone.ab", "../outside.ab"});
    Listed(data, "ui/gone.ab", "never written");
    ResourcesManager& resources = Start();
    ASSERT_NE(resources.LoadResource<engine::TextAsset>("UI/Window/panel"), nullptr);
    EXPECT_FALSE(resources.BundleCache().Exist("ui/gone.ab"));
    EXPECT_TRUE(
        log.Contains("load_asset_bundle [../outside.ab]: a bundle name must stay inside the bundle folders"));
}

TEST_F(ResourcesManagerTest, ReleasingABundleLoadedOnceUnloadsItAtOnce) {
    Pack("ui/common.ab", {{"a", "A"}, {"b", "B"}});
    ResourcesManager& resources = Start();
    auto a = resources.LoadResource<engine::TextAsset>("UI/Common/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(resources.BundleCache().ReferenceCount("ui/common.ab"), 0);
    resources.ReleaseAssetBundleCache("ui/common.ab");
    EXPECT_FALSE(resources.BundleCache().Exist("ui/common.ab"));
    EXPECT_EQ(a->Text(), "A");  // taken assets stay alive
    // The first load counts 0: loaded three times, the second release unloads it.
    resources.LoadResource<engine::TextAsset>("UI/Common/a");
    resources.LoadResource<engine::TextAsset>("UI/Common/b");
    resources.LoadResource<engine::TextAsset>("UI/Common/a");
    // The count belongs to the bundle, so loads of a and b add up: 0, 1, 2. The first release
    // leaves 1 and keeps the bundle, the second brings it to 0 and drops it. Three loads thus take
    // two releases, while a single load still takes one.
    EXPECT_EQ(resources.BundleCache().ReferenceCount("ui/common.ab"), 2);
    resources.ReleaseAssetBundleCache("ui/common.ab");
    EXPECT_TRUE(resources.BundleCache().Exist("ui/common.ab"));
    resources.ReleaseAssetBundleCache("ui/common.ab");
    EXPECT_FALSE(resources.BundleCache().Exist("ui/common.ab"));
    resources.LoadResource<engine::TextAsset>("UI/Common/a");
    // Clearing drops the open bundles without any release having been made for them.
    resources.ClearAssetBundleCache();
    EXPECT_EQ(resources.BundleCache().Count(), 0u);
}

// A repeated load of a small asset is answered from what the manager kept of the first; whatever
// happens to the bundles between loads, each answer is the object a load that keeps nothing gives,
// with the text the bundle file holds now, and the bundle counted once per load.
TEST_F(ResourcesManagerTest, AKeptAssetIsWhatAFreshLoadGivesThroughSeededLoadsAndBundleChanges) {
    const std::vector<std::string> bundles = {"ui/common.ab", "sound/fx.ab"};
    const std::vector<std::string> assets = {"a", "b", "big", "gone"};  // "gone" is never packed
    // Two spellings for each bundle, in the order of bundles: a load picks entry which * 2 or the
    // one after it, so bundle 1 uses entries 2 and 3. A bundle added above needs its pair here at
    // the same place.
    const std::vector<std::string> spellings = {"UI/Common/", "ui/common/", "Sound/FX/", "sound\\fx\\"};
    std::map<std::string, std::map<std::string, std::string>> texts;  // what each bundle file holds now
    int edition = 0;
    const auto pack = [&](const std::string& bundle) {
        ++edition;
        auto& held = texts[bundle];
        // The edition number is part of each text, so an answer left over from an earlier file
        // shows up as a wrong text. The big asset is 200 bytes and more above kKeptAssetBytes, so
        // it is too large to be kept. The name a is packed a second time as data, so a kept answer
        // must also match in kind.
        held = {
            {"a", "A" + std::to_string(edition)},
            {"b", "B" + std::to_string(edition)},
            {"big", std::string(engine::AssetBundle::kKeptAssetBytes + 200, 'g') + std::to_string(edition)}};
        Write(Packaged(bundle), BundleBytes(bundle, held, {{"a", engine::AssetKind::Data}},
                                            R"({"edition": )" + std::to_string(edition) + "}"));
    };
    for (const std::string& bundle : bundles) pack(bundle);
    ResourcesManager& resources = Start();
    AssetBundleCache& cache = resources.BundleCache();

    // The fixed seed gives the same run of steps each time, so the step number in the trace is
    // enough to find a failure again.
    engine::Random random(59);
    std::vector<std::shared_ptr<const void>> held;  // what the game would still hold
    int kept_answers = 0;
    for (int step = 0; step < 1500; ++step) {
        // Changes are rare enough that most loads meet a path already loaded since the last.
        const int what = random.Range(0, 40);
        const size_t which = static_cast<size_t>(random.Range(0, 2));
        const std::string& bundle = bundles[which];
        SCOPED_TRACE("step " + std::to_string(step) + ", bundle " + bundle);
        if (what == 0) {
            resources.ClearAssetBundleCache();
        } else if (what == 1) {
            resources.ReleaseAssetBundleCache(bundle);
        } else if (what == 2) {
            // A new edition in place, seen once the cache lets the old file go.
            pack(bundle);
            // texts already holds the new edition at this point. Were the old file left open, its
            // answers would no longer match the text compared below.
            resources.ClearAssetBundleCache();
        } else if (what == 3 || what == 4) {
            // Closes the file but leaves the bundle's entry in the cache, so later loads meet a
            // bundle that is there and not loaded. The argument is true for 4 only, which takes
            // the loaded objects along as well.
            if (auto open = cache.Get(bundle)) open->Unload(what == 4);
        } else if (what == 5) {
            // Lets go of the assets taken so far, so that later loads also run when nobody outside
            // holds the object any more.
            held.clear();
        } else {
            const std::string& asset = assets[static_cast<size_t>(random.Range(0, 4))];
            const std::string path = spellings[which * 2 + static_cast<size_t>(random.Range(0, 2))] + asset;
            const engine::AssetKind kind =
                random.Range(0, 4) == 0 ? engine::AssetKind::Data : engine::AssetKind::Text;
            SCOPED_TRACE(path);
            // Empty when the bundle is not in the cache, which is different from a count of 0.
            const std::optional<int> count_before = cache.ReferenceCount(bundle);
            const auto load = [&](bool kept) -> std::shared_ptr<const void> {
                // Both ways must be asked for the same kind. The kept way takes it as a template
                // argument, so the run-time value is turned into a type here.
                if (!kept) return resources.LoadResourceAfresh(path, kind);
                if (kind == engine::AssetKind::Data) return resources.LoadResource<engine::DataAsset>(path);
                return resources.LoadResource<engine::TextAsset>(path);
            };
            // Either way may go first: the kept answer is tried against an object the fresh load
            // has just given, and the fresh load against one already handed out.
            const bool kept_first = random.Range(0, 2) == 0;
            std::shared_ptr<const void> first = load(kept_first);
            const std::shared_ptr<const void> second = load(!kept_first);
            // Compares the pointers and not the texts, so an equal copy would not pass. Two null
            // answers count as equal and are judged below.
            EXPECT_EQ(first, second);
            // Each of the two loads adds one, even when the asset is not found, so the count rises
            // by 2. A bundle that was not open has no count to add to, as its first load starts at
            // 0, and is left out.
            if (count_before) {
                EXPECT_EQ(cache.ReferenceCount(bundle), *count_before + 2);
            }
            // What the bundle file should hold: a, b and big as text, but only a as data. So b
            // asked for as data is expected to be missing.
            const bool listed = asset != "gone" && (kind == engine::AssetKind::Text || asset == "a");
            const AssetBundleData* open = cache.Find(bundle);
            if (!first) {
                // Not in the bundle, or its file closed before the asset was made (or with its objects).
                EXPECT_TRUE(!listed || (open && !open->AssetBundle->IsLoaded()));
                continue;
            }
            EXPECT_TRUE(listed);
            if (kind == engine::AssetKind::Text) {
                EXPECT_EQ(static_cast<const engine::TextAsset*>(first.get())->Text(), texts[bundle][asset]);
            }
            // Counts the loads that something kept could have answered: a small asset from a
            // bundle loaded at least twice before. The -1 keeps out bundles that were not open.
            kept_answers += asset != "big" && count_before.value_or(-1) > 0;
            held.push_back(std::move(first));
        }
    }
    // Guards the test itself: with another seed or more frequent changes, few loads might meet a
    // kept asset, and the comparisons would show little.
    EXPECT_GT(kept_answers, 200) << "many loads meet a small asset of a bundle loaded before";
}

TEST_F(ResourcesManagerTest, ACorruptBundleFileIsReportedNotCrashedOn) {
    // The 300 letters make the file longer than the 60 bytes the truncated case cuts it to.
    const std::string good = BundleBytes("ui/broken.ab", {{"a", std::string(300, 'a')}});
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The first case changes four bytes and leaves the rest intact. The last is a well-formed file
    // of another bundle: a file carries its own bundle name, which has to match the one asked for.
    const Case cases[] = {
        {"bad header", "XXXX" + good.substr(4), "not an asset bundle"},
        {"truncated index", good.substr(0, 60), "truncated"},
        {"random bytes", std::string(200, '\x7f'), "not an asset bundle"},
        {"another bundle's file", BundleBytes("ui/other.ab", {{"a", "A"}}), "holds the bundle ui/other.ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message from an earlier case could satisfy the checks, since two cases
        // expect the same reason.
        log.Clear();
        Write(Packaged("ui/broken.ab"), c.bytes);
        ResourcesManager& resources = StartModule<ResourcesManager>();
        EXPECT_EQ(resources.LoadResource<engine::TextAsset>("UI/Broken/a"), nullptr);
        EXPECT_TRUE(log.Contains(c.reason));
        EXPECT_TRUE(log.Contains("load_resource not found asset bundle: ui/broken/a"));
        // The manager goes and a frame runs before the next case, which starts a new one that has
        // not met this bundle yet.
        engine::Destroy(resources);
        RunFrames(1);
    }
}

TEST_F(ResourcesManagerTest, CheckAssetBundlesReportsMissingAndDamagedCopies) {
    const auto fine_download = Pack("w/fine_download.ab", {{"a", "1"}});
    Write(Downloaded("w/fine_download.ab"), Read(Packaged("w/fine_download.ab")));
    Pack("w/fine_package.ab", {{"a", "2"}});
    // Pack also leaves a whole packaged copy, yet this bundle is expected in the result: when a
    // downloaded copy is there, a good packaged one does not make up for its damage.
    const auto damaged_download = Pack("w/damaged_download.ab", {{"a", "3"}});
    Write(Downloaded("w/damaged_download.ab"), "damaged");
    const auto damaged_package = Pack("w/damaged_package.ab", {{"a", "4"}});
    // Overwrites the file after Pack has listed the good bytes, so the MD5 no longer fits.
    Write(Packaged("w/damaged_package.ab"), "damaged");
    const auto missing = Listed(data, "w/missing.ab", "never written");
    ResourcesManager& resources = Start();

    const auto result =
        resources.CheckAssetBundles({"w/fine_download.ab", "w/unlisted.ab", "w/fine_package.ab",
                                     "w/damaged_download.ab", "w/damaged_package.ab", "w/missing.ab"});
    std::vector<std::string> names;
    for (const auto& info : result) names.push_back(info.Name);
    // The answers keep the order asked. The unlisted name gives no entry, because there is no
    // listed info to return for it.
    EXPECT_EQ(names,
              (std::vector<std::string>{"w/damaged_download.ab", "w/damaged_package.ab", "w/missing.ab"}));
    EXPECT_EQ(result[0], damaged_download);
}

TEST_F(ResourcesManagerTest, SpriteAtlasesAreServedByNameFromTheBuildsList) {
    atlas_list_path = "SpriteAtlas/SpriteAtlasConfig";
    // The list is itself an asset: SpriteAtlas/SpriteAtlasConfig splits into the bundle
    // spriteatlas.ab and the asset spriteatlasconfig. The writer is used directly because Pack
    // takes texts only, and this asset is data.
    engine::AssetBundleWriter list("spriteatlas.ab");
    list.Add("spriteatlasconfig", engine::AssetKind::Data,
             R"({"ItemList": [{"AtlasName": "LoadingAtlas", "DirectoryPath": "Old/Place"},
                              {"AtlasName": "LoadingAtlas", "DirectoryPath": "SpriteAtlas/Loading"},
                              {"AtlasName": "Lost", "DirectoryPath": "Nowhere"}]})");
    const std::string list_bytes = list.Build(AssetVersionFile::BuildBundleKey());
    Write(Packaged("spriteatlas.ab"), list_bytes);
    Listed(data, "spriteatlas.ab", list_bytes);
    // An item's DirectoryPath is the folder and its AtlasName the last part: SpriteAtlas/Loading
    // with LoadingAtlas leads to the asset loadingatlas in spriteatlas/loading.ab.
    engine::AssetBundleWriter atlases("spriteatlas/loading.ab");
    atlases.Add("loadingatlas", engine::AssetKind::SpriteAtlas,
                R"({"Sprites": [{"Name": "loading_icon_map3", "Rect": [0, 0, 10, 10]}]})");
    const std::string atlas_bytes = atlases.Build(AssetVersionFile::BuildBundleKey());
    Write(Packaged("spriteatlas/loading.ab"), atlas_bytes);
    Listed(data, "spriteatlas/loading.ab", atlas_bytes);

    ResourcesManager& resources = Start();
    // Nothing has been asked for yet, so this line shows that the list is read during the start.
    EXPECT_TRUE(log.Contains("atlas: LoadingAtlas: path: SpriteAtlas/Loading"));
    EXPECT_EQ(resources.AtlasList().at("LoadingAtlas"), "SpriteAtlas/Loading");  // the later item wins
    auto atlas = resources.LoadSpriteAtlas("LoadingAtlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetSprite("loading_icon_map3"), nullptr);
    EXPECT_EQ(resources.LoadSpriteAtlas("LoadingAtlas"), atlas);
    EXPECT_EQ(resources.LoadSpriteAtlas("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("LoadSpriteAtlas Error, not found SpriteAtlas path: Missing"));
    EXPECT_EQ(resources.LoadSpriteAtlas("Lost"), nullptr);  // listed, but its asset is nowhere

    // The engine asks for atlases that sprites name, until the manager goes.
    EXPECT_EQ(engine::Resources::RequestAtlas("LoadingAtlas"), atlas);
    // Cleanup runs as a task, so frames have to pass before the engine's requests for atlases go
    // unanswered.
    engine.StartTask(resources, resources.Cleanup());
    RunFrames(2);
    EXPECT_EQ(engine::Resources::RequestAtlas("LoadingAtlas"), nullptr);
    resources.ClearSpriteAtlasConfig();
    EXPECT_TRUE(resources.AtlasList().empty());
}

// The settings name a list that no bundle holds. The failed load is logged like any other, leaves
// the list empty and does not disable the manager.
TEST_F(ResourcesManagerTest, WithoutAnAtlasListTheStartGoesOn) {
    atlas_list_path = "SpriteAtlas/SpriteAtlasConfig";
    ResourcesManager& resources = Start();
    EXPECT_TRUE(resources.IsEnabled());
    EXPECT_TRUE(resources.AtlasList().empty());
    EXPECT_TRUE(log.Contains("load_resource not found asset bundle: spriteatlas/spriteatlasconfig"));
}

TEST_F(ResourcesManagerTest, BeforeItsStartOnlyTheBuiltInResourcesAnswer) {
    Write(temp / "package/Resources/Upload/Share/cake.txt", "built in");
    // Added without StartModule, so no bundles are in use and paths are looked up below
    // package/Resources, without the file's extension. The failure message quotes the path as it
    // was given, not in lower case.
    auto& resources = root.AddComponent<ResourcesManager>();
    EXPECT_FALSE(resources.LoadFromAssetBundle());
    auto cake = resources.LoadResource<engine::TextAsset>("Upload/Share/cake");
    ASSERT_NE(cake, nullptr);
    EXPECT_EQ(cake->Text(), "built in");
    EXPECT_EQ(resources.LoadResource<engine::TextAsset>("Config/Common/registry"), nullptr);
    EXPECT_TRUE(log.Contains("LoadResource failed: Config/Common/registry"));
}

TEST(SpriteAtlasConfigFile, TheListFollowsTheAtlasFilesFound) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(engine::files::CreateDirectories(folder / "SpriteAtlas/Loading"));
    ASSERT_TRUE(engine::files::CreateDirectories(folder / "UI/Common"));
    ASSERT_TRUE(engine::files::WriteAllText(folder / "SpriteAtlas/Loading/LoadingAtlas.spriteatlas", "{}"));
    ASSERT_TRUE(engine::files::WriteAllText(folder / "UI/Common/CommonAtlas.spriteatlas", "{}"));
    ASSERT_TRUE(engine::files::WriteAllText(folder / "UI/Common/readme.txt", "not an atlas"));
    SpriteAtlasConfig config;
    EXPECT_TRUE(config.CheckUpdateFromFile(folder.Path().string()));
    ASSERT_EQ(config.ItemList.size(), 2u);
    // The name is the file name without its extension and the folder is relative to the one
    // searched. The readme is passed over, as only .spriteatlas files count.
    EXPECT_TRUE(config.ItemList[0].Equal({"LoadingAtlas", "SpriteAtlas/Loading"}));
    EXPECT_TRUE(config.ItemList[1].Equal({"CommonAtlas", "UI/Common"}));
    // The answer tells whether the list changed. The files are the same as in the first call, so
    // the second has nothing to update.
    EXPECT_FALSE(config.CheckUpdateFromFile(folder.Path().string()));
    const auto again = SpriteAtlasConfig::Parse(config.ToJson());
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->ItemList.size(), 2u);
    EXPECT_TRUE(again->ItemList[1].Equal(config.ItemList[1]));
}

TEST(SpriteAtlasConfigFile, AListThatIsNoListOfItemsDoesNotRead) {
    // The first text has an object where the list should be. The second nests 100000 arrays,
    // enough to exhaust the stack of a reader that recursed once per bracket without a limit, so
    // it has to end in an error instead.
    for (const std::string& text :
         {std::string(R"({"ItemList": {"AtlasName": "A"}})"),
          std::string(R"({"ItemList": [)") + std::string(100000, '[') + std::string(100000, ']') + "]}"}) {
        SCOPED_TRACE(text.substr(0, 20));
        std::string error;
        EXPECT_FALSE(SpriteAtlasConfig::Parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// Every list reads as the general parser reads it: the same items, or the same error; the form the
// bundle build writes is read the fast way, and the rest is left to the general reader.
TEST(SpriteAtlasConfigFile, BothReadersGiveOneAnswer) {
    SpriteAtlasConfig written;
    written.ItemList = {{"LoadingAtlas", "SpriteAtlas/Loading"}, {"CommonAtlas", "SpriteAtlas/Common"}};
    const std::string shipped = written.ToJson();
    // The deep nesting sits in a member the list does not use, with a readable list after it. The
    // fast reader must not take this text, so the general reader decides what becomes of it.
    const std::string deep = R"({"Other": )" + std::string(5000, '[') + std::string(5000, ']') +
                             R"(, "ItemList": [{"AtlasName": "A"}]})";
    struct Case {
        const char* name;
        std::string json;
        // Whether the fast reader is expected to take the whole text. False says only that the
        // general reader gives the answer, not that the text is refused.
        bool direct;
    };
    const Case cases[] = {
        {"as the bundle build writes it", shipped, true},
        {"members in another order", R"({"ItemList": [{"DirectoryPath": "D", "AtlasName": "A"}]})", true},
        {"a member left out", R"({"ItemList": [{"AtlasName": "A"}, {"DirectoryPath": "D"}, {}]})", true},
        {"other members", R"({"Version": [1, {"x": null}], "ItemList": [{"Tag": true, "AtlasName": "A"}]})",
         true},
        {"escaped texts", R"({"ItemList": [{"AtlasName": "caf\u00e9 \"1\"", "Directory\u0050ath": "a\\b"}]})",
         true},
        {"no list", R"({"Items": []})", true},
        {"empty list", R"({"ItemList": []})", true},
        {"null list", R"({"ItemList": null})", false},
        {"list twice", R"({"ItemList": [{"AtlasName": "A"}], "ItemList": [{"AtlasName": "B"}]})", false},
        {"name twice", R"({"ItemList": [{"AtlasName": "A", "AtlasName": "B"}]})", false},
        {"folder twice", R"({"ItemList": [{"DirectoryPath": "A", "DirectoryPath": "B"}]})", false},
        {"a name that is a number", R"({"ItemList": [{"AtlasName": 7}]})", false},
        {"a null name", R"({"ItemList": [{"AtlasName": null}]})", false},
        {"an item that is text", R"({"ItemList": ["A"]})", false},
        {"a list that is an object", R"({"ItemList": {"AtlasName": "A"}})", false},
        {"a list at the top", R"([{"ItemList": []}])", false},
        {"not JSON", "{", false},
        {"empty text", "", false},
        {"trailing text", R"({"ItemList": []} x)", false},
        {"cut short", R"({"ItemList": [{"AtlasName": "A"})", false},
        {"nested deep elsewhere", deep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the route as well as the answer: a fast reader that took nothing would still
        // agree with the general one everywhere below.
        EXPECT_EQ(detail::IsSpriteAtlasConfigReadDirectly(c.json), c.direct);
        std::string error, general_error;
        const auto config = SpriteAtlasConfig::Parse(c.json, &error);
        const auto general = detail::ParseSpriteAtlasConfigGenerally(c.json, &general_error);
        // Has to stop the test on a difference, because general is read further down after a look
        // at config alone.
        ASSERT_EQ(config.has_value(), general.has_value()) << error << " / " << general_error;
        EXPECT_EQ(error, general_error);
        if (!config) continue;
        ASSERT_EQ(config->ItemList.size(), general->ItemList.size());
        for (std::size_t i = 0; i < config->ItemList.size(); ++i) {
            EXPECT_EQ(config->ItemList[i].AtlasName, general->ItemList[i].AtlasName) << i;
            EXPECT_EQ(config->ItemList[i].DirectoryPath, general->ItemList[i].DirectoryPath) << i;
        }
    }
    // Compares with the known items, since two readers could also agree on a wrong answer.
    const auto read = SpriteAtlasConfig::Parse(shipped);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->ItemList.size(), 2u);
    EXPECT_TRUE(read->ItemList[1].Equal({"CommonAtlas", "SpriteAtlas/Common"}));
}

// The two readers' answers to one text: both read it alike, or both refuse it with the same error.
void ExpectOneAnswer(const std::string& text) {
    std::string error, general_error;
    const auto config = SpriteAtlasConfig::Parse(text, &error);
    const auto general = detail::ParseSpriteAtlasConfigGenerally(text, &general_error);
    // A failed ASSERT leaves only this function, so the caller's loop goes on with the next text.
    ASSERT_EQ(config.has_value(), general.has_value()) << error << " / " << general_error;
    EXPECT_EQ(error, general_error);
    if (!config) return;
    ASSERT_EQ(config->ItemList.size(), general->ItemList.size());
    for (std::size_t i = 0; i < config->ItemList.size(); ++i)
        EXPECT_TRUE(config->ItemList[i].Equal(general->ItemList[i])) << i;
}

// Lists broken anywhere, a few bytes at a time, and the edges of the grammar in every place of a list:
// the fast reader reads only what the general reader reads, and reads it alike.
TEST(SpriteAtlasConfigFile, TextsBrokenAtRandomReadAsTheGeneralReaderReadsThem) {
    SpriteAtlasConfig written;
    written.ItemList = {{"LoadingAtlas", "SpriteAtlas/Loading"}, {"Map1Atlas", "SpriteAtlas/Map/Map1"}};
    // The first text is in the form the build writes. The second adds what that form lacks:
    // escapes, an unknown member with nested values, an empty item and a member after the list.
    const std::vector<std::string> bases = {
        written.ToJson(),
        R"({"ItemList":[{"AtlasName":"a\"b\u00e9","DirectoryPath":"x/y","Tag":[1,{"k":null}]},{}],"V":2})",
    };
    // Holds JSON's punctuation, the characters of numbers and the letters of true, false and null,
    // so that damage often stays close to valid JSON. The last two are a control character and a
    // byte that UTF-8 does not use.
    const std::string alphabet = "{}[],:\"\\ 0123456789-.eEtrufalsn\x01\xff";
    engine::Random random(44);
    int read_directly = 0;
    for (const std::string& base : bases)
        for (int round = 0; round < 400; ++round) {
            const std::string text = engine::testing::BrokenAtRandom(base, alphabet, 3, random);
            SCOPED_TRACE(text);
            if (detail::IsSpriteAtlasConfigReadDirectly(text)) ++read_directly;
            ExpectOneAnswer(text);
        }
    // If no broken text were read the fast way, the general reader would only have been compared
    // with itself.
    EXPECT_GT(read_directly, 0) << "some broken texts still read, the fast way";
    for (const auto& edge : engine::testing::EdgeCases()) {
        // Edges with deep in their name are left out here; nesting has its own texts in the tests
        // above.
        if (std::string_view(edge.name).find("deep") != std::string_view::npos) continue;
        // Puts the edge in four places: as an atlas name, as an unknown member of an item, as an
        // unknown member before the list, and as the list itself.
        for (const std::string& text :
             {R"({"ItemList": [{"AtlasName": )" + edge.text + "}]}",
              R"({"ItemList": [{"Other": )" + edge.text + R"(, "AtlasName": "A"}]})",
              R"({"Other": )" + edge.text + R"(, "ItemList": []})", R"({"ItemList": )" + edge.text + "}"}) {
            SCOPED_TRACE(edge.name + (": " + text));
            ExpectOneAnswer(text);
        }
    }
}

}  // namespace
}  // namespace vexa::testing
