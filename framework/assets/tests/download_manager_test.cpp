/*
 * Exercises the download manager from queueing to the final report, with two fixtures. One runs it
 * against a real HTTPS server on the loopback address; the other puts in a scripted HTTP client,
 * so that the test itself gives each reply. A started download waits in a queue until a tick, asks
 * for the size with HEAD, fetches the bytes with a ranged GET into a temporary file, and is
 * checked by MD5 before it is saved. Callbacks arrive from a later tick, so tests run frames
 * before looking at an outcome and a few more to catch a second report.
 */
#include "framework/assets/download_manager.h"

#include <gtest/gtest.h>

#include "framework/assets/tests/assets_test_support.h"
#include "framework/assets/version_manager.h"

namespace vexa::testing {
namespace {

// The bytes repeat every 251 positions, which does not divide the fragment size: 10240 leaves a
// remainder of 200. A fragment that is lost, doubled or written at the wrong offset therefore
// changes the content. Different seeds keep the files of one test apart, and values too large for
// a char just wrap, as only equality matters.
std::string pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + static_cast<char>(i % 251));
    return bytes;
}

// What one download reported.
struct Outcome {
    // Counted and not merely flagged, so that a second report of the same download is noticed.
    int calls = 0;
    DownloadResult result = DownloadResult::None;
    // Not filled by the callback below; a test that wants it connects to ProgressCallback itself.
    std::vector<float> progress;
    // The returned function keeps the address of this object, so the object must stay where it is
    // until the download has reported. Tests with several outcomes size their vector once and do
    // not let it grow.
    std::function<void(DownloadData&)> Callback() {
        return [this](DownloadData& d) {
            ++calls;
            result = d.Result;
        };
    }
};

// Downloads from a real HTTPS resource server on 127.0.0.1.
class DownloadManagerTest : public ResourceServerTest {
protected:
    DownloadManagerTest() {
        // The server's address is known only once it runs, and it has to be in the settings file
        // before the managers start.
        WriteSettings(network.server->BaseUrl());
        versions = &StartModule<VersionManager>();  // also polls the HTTP client every frame
        downloads = &StartModule<DownloadManager>();
    }
    // Serves a file below the data version's folder and names its address.
    std::string Offer(const std::string& name, const std::string& bytes) {
        // Group downloads get their addresses from the version manager and not from the test, so
        // the files have to lie in the folder it derives from the platform and the data version.
        Serve("/Android/1_0_0/" + name, bytes);
        return Url("/Android/1_0_0/" + name);
    }
    std::shared_ptr<DownloadData> Start(const std::string& name, const std::string& bytes, Outcome& outcome,
                                        std::string md5 = {}) {
        // The file is offered before the download starts, so its HEAD request cannot arrive too
        // early.
        const std::string url = Offer(name, bytes);
        // Without a given MD5 the true one is used; a test passes another one to force a mismatch.
        auto data = downloads->StartDownload(name, md5.empty() ? Md5(bytes) : md5, url, outcome.Callback());
        // Connecting after the start loses nothing, because the download stays queued until the
        // next tick.
        data->ProgressCallback.Connect(
            [&outcome](DownloadData& d) { outcome.progress.push_back(d.DownloadProgress); });
        return data;
    }
    // Starts both managers again, the version manager with `listed` as its local version file.
    void RestartWith(const AssetVersionData& listed) {
        // The list is written before the new version manager starts, so that it is there to be
        // read.
        WriteLocalVersion(listed);
        engine::Destroy(*versions);
        engine::Destroy(*downloads);
        // A frame passes between destroying the old managers and starting new ones. The member
        // pointers are replaced below, so a pointer copied from them earlier must not be used
        // afterwards.
        RunFrames(1);
        versions = &StartModule<VersionManager>();
        downloads = &StartModule<DownloadManager>();
    }
    // Returns copies of the GET requests for one file and leaves out the HEAD that precedes each
    // of them, so the size of the result is the number of transfers tried.
    std::vector<platform::testing::TestResourceServer::Request> Gets(const std::string& name) {
        std::vector<platform::testing::TestResourceServer::Request> out;
        for (const auto& r : network.server->Requests())
            if (r.method == "GET" && r.path == "/Android/1_0_0/" + name) out.push_back(r);
        return out;
    }

    VersionManager* versions = nullptr;
    DownloadManager* downloads = nullptr;
};

TEST_F(DownloadManagerTest, AFreshDownloadArrivesInFragmentsAndIsSavedOnce) {
    const std::string bytes = pattern(25000, 'a');
    Outcome outcome;
    auto data = Start("config/worldconfig.ab", bytes, outcome);
    EXPECT_EQ(data->SavePath, Downloaded("config/worldconfig.ab"));
    EXPECT_EQ(data->TempPath, data->SavePath + ".temp");
    ASSERT_TRUE(RunUntilReal([&] { return outcome.calls > 0; }));
    // Further frames give a mistaken second report the chance to arrive before the calls are
    // counted.
    RunFrames(3);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_EQ(data->State, DownloadState::Completed);
    EXPECT_EQ(data->FileSize, 25000);
    // The fragments end at 10240, 20480 and 25000 bytes, so the progress is 0.4096, 0.8192 and 1.
    ASSERT_EQ(outcome.progress.size(), 3u);
    EXPECT_NEAR(outcome.progress[0], 0.41f, 0.005f);
    EXPECT_NEAR(outcome.progress[1], 0.82f, 0.005f);
    EXPECT_FLOAT_EQ(outcome.progress[2], 1.f);
    EXPECT_TRUE(Read(data->SavePath) == bytes);
    EXPECT_FALSE(engine::files::Exists(data->TempPath));
    ASSERT_EQ(Gets("config/worldconfig.ab").size(), 1u);
    // The upper end is the file's size, one past its last byte 24999. HTTP lets a server cut such
    // a range to what exists, so the whole file is sent.
    EXPECT_EQ(Gets("config/worldconfig.ab")[0].range, "bytes=0-25000");
    EXPECT_EQ(network.server->Count("HEAD", "/Android/1_0_0/config/worldconfig.ab"), 1);
    EXPECT_EQ(data->RetryTimes, 0);
}

TEST_F(DownloadManagerTest, AnInterruptedTransferResumesFromTheBytesOnDisk) {
    const std::string bytes = pattern(25000, 'b');
    // The cut at 12000 does not fall on a fragment boundary: it comes 1760 bytes into the second
    // fragment.
    network.server->CutNextAfter("/Android/1_0_0/ui/common.ab", 12000);
    Outcome outcome;
    auto data = Start("ui/common.ab", bytes, outcome);
    ASSERT_TRUE(RunUntilReal([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_EQ(data->RetryTimes, 1);
    const auto gets = Gets("ui/common.ab");
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].range, "bytes=0-25000");
    // The retry starts at 12000 and not at 10240, so the part of a fragment that arrived before
    // the cut was written to disk and counted too.
    EXPECT_EQ(gets[1].range, "bytes=12000-25000");
    // The saved file is made of two transfers, so this also shows that they join without a gap or
    // an overlap.
    EXPECT_TRUE(Read(data->SavePath) == bytes);
    EXPECT_TRUE(log.Contains("RetryDownload[ui/common.ab]: RetryTimes = 1"));
}

TEST_F(DownloadManagerTest, AWholeTemporaryFileIsAnsweredWith416AndFetchedAgain) {
    const std::string bytes = pattern(25000, 'c');
    // Left as if an earlier run had fetched everything but had not come to saving it.
    Write(Downloaded("ui/whole.ab") + ".temp", bytes);
    Outcome outcome;
    auto data = Start("ui/whole.ab", bytes, outcome);
    ASSERT_TRUE(RunUntilReal([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    const auto gets = Gets("ui/whole.ab");
    ASSERT_EQ(gets.size(), 2u);
    // The start equals the size. The last byte is number 24999, so nothing can be sent for this
    // range and the server answers 416.
    EXPECT_EQ(gets[0].range, "bytes=25000-25000");
    // Starting again at 0 shows that the temporary file was given up after the refusal. Had it
    // been kept, each retry would ask for the same impossible range.
    EXPECT_EQ(gets[1].range, "bytes=0-25000");
    EXPECT_TRUE(log.Contains("Failed, StatusCode: 416"));
    EXPECT_TRUE(Read(data->SavePath) == bytes);
}

TEST_F(DownloadManagerTest, AWrongMd5IsTriedFourTimesThenReportedWithoutSaving) {
    // An older copy at the final path shows whether a failed download touches it.
    Write(Downloaded("ui/stale.ab"), "the copy from before");
    Outcome outcome;
    auto data = Start("ui/stale.ab", pattern(3000, 'd'), outcome, Md5("something else"));
    ASSERT_TRUE(RunUntilReal([&] { return outcome.calls > 0; }));
    RunFrames(3);
    EXPECT_EQ(outcome.calls, 1);
    // The last failure is reported as Abort; the mismatch itself appears in the log.
    EXPECT_EQ(outcome.result, DownloadResult::Abort);
    EXPECT_EQ(data->RetryTimes, 3);
    // One first try and three retries. RetryTimes counts only the retries, which is why it ends at
    // 3.
    EXPECT_EQ(Gets("ui/stale.ab").size(), 4u);
    EXPECT_EQ(Read(data->SavePath), "the copy from before");  // a failure changes nothing there
    // The rejected bytes are removed, so a later download of this name does not resume from them.
    EXPECT_FALSE(engine::files::Exists(data->TempPath));
    EXPECT_TRUE(log.Contains("DownloadTask: [ui/stale.ab] MD5 VerifyFailed, DownloadMD5: [" +
                             Md5(pattern(3000, 'd')) + "], TargetMD5: [" + Md5("something else") + "]"));
    EXPECT_TRUE(log.Contains("RetryDownload[ui/stale.ab]: RetryTimes = 3"));
    EXPECT_FALSE(log.Contains("RetryTimes = 4"));
}

TEST_F(DownloadManagerTest, AnUnreachableServerIsRetriedThenReported) {
    Outcome outcome;
    // Nothing listens on this port, so the HEAD request fails without a response and no GET
    // follows.
    const std::string url = "https://127.0.0.1:" + std::to_string(platform::testing::UnusedLoopbackPort()) +
                            "/Android/1_0_0/x.ab";
    auto data = downloads->StartDownload("x.ab", Md5("x"), url, outcome.Callback());
    ASSERT_TRUE(RunUntilReal([&] { return outcome.calls > 0; }));
    // Here the cause itself is reported after the last retry, unlike a wrong MD5, which ends as
    // Abort.
    EXPECT_EQ(outcome.result, DownloadResult::ServerUnreachable);
    EXPECT_EQ(data->RetryTimes, 3);
    // Each matching line adds one, so the four attempts must leave exactly four such lines.
    int nulls = 0;
    for (const auto& line : log.Lines())
        nulls += line.text.find("DownloadTask-Head: Response Was Null") != std::string::npos;
    EXPECT_EQ(nulls, 4);
    EXPECT_FALSE(engine::files::Exists(data->SavePath));
}

// The server sends the file only after the test has looked many times: the waits of these tests
// take no game time while the file is on its way, whatever the server's speed.
TEST_F(DownloadManagerTest, AFileTheServerHoldsBackTakesNoGameTime) {
    // The function handed over reads the game's clock, which lets the helper note the time when
    // the hold begins and when it ends.
    platform::testing::HeldGet held(*network.server, "/Android/1_0_0/world9.ab", 40,
                                    [&] { return engine.Time().time; });
    Outcome outcome;
    Start("world9.ab", pattern(5000, 'k'), outcome);
    ASSERT_TRUE(RunUntilReal([&] {
        // Has to be called on each pass: the looks are what leads to the file being released, and
        // without them the wait would not end in success.
        held.Look();
        return outcome.calls > 0;
    }));
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    // Asserted first, since comparing the two times means nothing if the file was not held and
    // released.
    ASSERT_TRUE(held.Released()) << "the file was held back";
    EXPECT_EQ(held.ReleasedAt(), held.HeldFrom()) << "the game's clock moved while the server held the file";
}

TEST_F(DownloadManagerTest, AtMostFourRunWhileTheOthersWait) {
    // Sized once for the six downloads, because each callback points into this vector.
    std::vector<Outcome> outcomes(6);
    std::vector<std::shared_ptr<DownloadData>> data;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "world" + std::to_string(i) + ".ab";
        // Held before the download starts, so that none can finish and free a place while the
        // counts are checked.
        network.server->Hold("/Android/1_0_0/" + name);
        data.push_back(
            Start(name, pattern(5000, static_cast<char>('e' + i)), outcomes[static_cast<size_t>(i)]));
    }
    RunFrames(1);
    EXPECT_EQ(downloads->RunningTaskCount(), 4);
    EXPECT_EQ(downloads->WaitingCount(), 2);
    // Only the GET requests are held. The four HEAD requests are answered, and the downloads then
    // stand still in their transfers.
    ASSERT_TRUE(RunUntilReal([&] { return network.server->ActiveGets() == 4; }));
    // More frames with the clock moving give a fifth download time to start, if one were going to.
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(1.f / 60.f);
        network.client->Wait(2);
    }
    EXPECT_EQ(network.server->ActiveGets(), 4);
    EXPECT_EQ(network.server->Count("HEAD", "/Android/1_0_0/world4.ab"), 0);  // the fifth has not started

    network.server->Release("/Android/1_0_0/world0.ab");
    // One release frees one place, and the download that has waited longest takes it. The sixth
    // still has to wait, as the next check shows.
    ASSERT_TRUE(RunUntilReal([&] { return network.server->Count("HEAD", "/Android/1_0_0/world4.ab") == 1; }));
    EXPECT_EQ(network.server->Count("HEAD", "/Android/1_0_0/world5.ab"), 0);
    for (int i = 1; i < 6; ++i) network.server->Release("/Android/1_0_0/world" + std::to_string(i) + ".ab");
    ASSERT_TRUE(RunUntilReal([&] {
        for (const Outcome& o : outcomes)
            if (o.calls == 0) return false;
        return true;
    }));
    for (const Outcome& o : outcomes) {
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(o.result, DownloadResult::Success);
    }
    // The highest number seen during the whole test, which also covers the moments when one
    // download replaces another.
    EXPECT_EQ(network.server->MaxActiveGets(), 4);
}

TEST_F(DownloadManagerTest, AGroupReportsOneProgressAndOneOutcomeAndSavesTogether) {
    AssetVersionData listed("1_0_0", "");
    // Two full fragments for the first file and one for the second, so the progress steps come out
    // as round numbers.
    const std::string first = pattern(20480, 'f'), second = pattern(10240, 'g');
    const auto a = Listed(listed, "map/map1.ab", first);
    const auto b = Listed(listed, "map/map2.ab", second);
    RestartWith(listed);  // the version manager gives the addresses
    Offer(a.Name, first);
    Offer(b.Name, second);
    // Keeps the second member unfinished, so the state between the two completions can be looked
    // at.
    network.server->Hold("/Android/1_0_0/map/map2.ab");

    int calls = 0;
    DownloadResult result = DownloadResult::None;
    std::vector<float> progress;
    auto group = downloads->StartDownloadAssetBundleList({a, b}, [&](DownloadGroupData& g) {
        ++calls;
        result = g.Result;
    });
    group->ProgressCallback.Connect([&](DownloadGroupData& g) { progress.push_back(g.DownloadProgress); });
    ASSERT_EQ(group->DataList.size(), 2u);
    // Members of a group do not move their temporary file on their own; saving waits for the
    // outcome of the whole group.
    EXPECT_FALSE(group->DataList[0]->AutoSaveTempFile);

    // Completed means here that the member's own transfer is done, although its bytes still lie in
    // the temporary file.
    ASSERT_TRUE(RunUntilReal([&] { return group->DataList[0]->State == DownloadState::Completed; }));
    RunFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(engine::files::Exists(Downloaded("map/map1.ab")));  // saved only with the second
    EXPECT_TRUE(engine::files::Exists(Downloaded("map/map1.ab.temp")));

    network.server->Release("/Android/1_0_0/map/map2.ab");
    ASSERT_TRUE(RunUntilReal([&] { return calls > 0; }));
    RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, DownloadResult::Success);
    EXPECT_TRUE(Read(Downloaded("map/map1.ab")) == first);
    EXPECT_TRUE(Read(Downloaded("map/map2.ab")) == second);
    ASSERT_EQ(progress.size(), 3u);  // two fragments of the first, one of the second
    // The group's progress is the mean of its members' progress and is not weighted by size. After
    // the first fragment the members stand at 0.5 and 0, which gives 0.25; counted in bytes it
    // would be 10240 of 30720, a third.
    EXPECT_FLOAT_EQ(progress[0], 0.25f);
    EXPECT_FLOAT_EQ(progress[1], 0.5f);
    EXPECT_FLOAT_EQ(progress[2], 1.f);
}

TEST_F(DownloadManagerTest, AFailedMemberEndsTheGroupOnceAndTheRestCarryOnQuietly) {
    // Two at a time, no retries: "held" and "broken" run, "next" and "last" wait. When "broken" has
    // failed, its place goes to "next" in the same tick, so "next" is running when the group reports.
    const std::string held = pattern(5000, 'h'), broken = pattern(5000, 'i'), next = pattern(5000, 'j'),
                      last = pattern(5000, 'k');
    AssetVersionData listed("1_0_0", "");
    // The broken file is listed with the MD5 of other bytes than the server offers, so it arrives
    // whole and then fails its check.
    std::vector<AssetBundleInfo> list = {
        Listed(listed, "g/held.ab", held), Listed(listed, "g/broken.ab", "not it"),
        Listed(listed, "g/next.ab", next), Listed(listed, "g/last.ab", last)};
    RestartWith(listed);
    // Has to follow the restart, which creates a new manager with the default limits. The first
    // number is how many may run at once, the second how many retries are allowed.
    downloads->SetContext({2, 0});
    Offer("g/held.ab", held);
    Offer("g/broken.ab", broken);
    Offer("g/next.ab", next);
    Offer("g/last.ab", last);
    // These two holds fix the order of events: the first member cannot finish before the broken
    // one fails, and the third is still in transfer when the group ends.
    network.server->Hold("/Android/1_0_0/g/held.ab");
    network.server->Hold("/Android/1_0_0/g/next.ab");

    int calls = 0;
    DownloadResult result = DownloadResult::None;
    auto group = downloads->StartDownloadAssetBundleList(list, [&](DownloadGroupData& g) {
        ++calls;
        result = g.Result;
    });
    ASSERT_TRUE(RunUntilReal([&] { return calls > 0; }));
    EXPECT_EQ(result, DownloadResult::Abort);  // the broken member's own result after its last try
    // The fourth member gets a place once the running ones are aborted. Its end is awaited, so
    // that a late second report of the group or a late save would be seen.
    ASSERT_TRUE(RunUntilReal([&] { return group->DataList[3]->State == DownloadState::Completed; }));
    RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(group->DataList[0]->Result, DownloadResult::Abort);    // running: aborted
    EXPECT_EQ(group->DataList[2]->Result, DownloadResult::Abort);    // running by then: aborted
    EXPECT_EQ(group->DataList[3]->Result, DownloadResult::Success);  // still waiting: went on later
    EXPECT_FALSE(engine::files::Exists(Downloaded("g/last.ab")));    // but a failed group saves nothing
    EXPECT_FALSE(engine::files::Exists(Downloaded("g/held.ab")));
}

TEST_F(DownloadManagerTest, ASecondRequestForAFileOnItsWayIsAttachedAndHearsTheOutcome) {
    const std::string bytes = pattern(15000, 'k');
    const std::string url = Offer("ui/shared.ab", bytes);
    Outcome first, second;
    // Both requests are made before a frame has run, so the first is still queued when the second
    // one finds it.
    auto a = downloads->StartDownload("ui/shared.ab", Md5(bytes), url, first.Callback());
    auto b = downloads->StartDownload("ui/shared.ab", Md5(bytes), url, second.Callback());
    EXPECT_TRUE(log.Contains("Task[ui/shared.ab] already in progress"));
    ASSERT_TRUE(RunUntilReal([&] { return first.calls > 0 && second.calls > 0; }));
    RunFrames(3);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.result, DownloadResult::Success);
    EXPECT_EQ(second.result, DownloadResult::Success);
    // The second request sent nothing of its own, yet its data carries the size learned by the
    // first.
    EXPECT_EQ(b->FileSize, 15000);
    EXPECT_EQ(Gets("ui/shared.ab").size(), 1u);
    EXPECT_TRUE(Read(a->SavePath) == bytes);
}

TEST_F(DownloadManagerTest, AGroupMemberAttachedToARunningDownloadStillGetsItsGroupReported) {
    const std::string bytes = pattern(15000, 'l');
    AssetVersionData listed("1_0_0", "");
    const auto info = Listed(listed, "ui/both.ab", bytes);
    RestartWith(listed);
    const std::string url = Offer("ui/both.ab", bytes);

    Outcome single;
    // Started before the group, so that the group's only member finds the file already on its way
    // and is attached to it.
    downloads->StartDownload("ui/both.ab", Md5(bytes), url, single.Callback());
    int group_calls = 0;
    DownloadResult group_result = DownloadResult::None;
    downloads->StartDownloadAssetBundleList({info}, [&](DownloadGroupData& g) {
        ++group_calls;
        group_result = g.Result;
    });
    ASSERT_TRUE(RunUntilReal([&] { return single.calls > 0 && group_calls > 0; }));
    RunFrames(3);
    EXPECT_EQ(single.calls, 1);
    // The group hears of its member through the attached download. If that outcome were not passed
    // on, the group would wait for ever.
    EXPECT_EQ(group_calls, 1);
    EXPECT_EQ(group_result, DownloadResult::Success);
    EXPECT_EQ(Gets("ui/both.ab").size(), 1u);
    EXPECT_TRUE(Read(Downloaded("ui/both.ab")) == bytes);
}

TEST_F(DownloadManagerTest, ANameThatWouldLeaveTheDownloadFolderIsRefused) {
    const std::string bytes = pattern(100, 'm');
    Serve("/evil.ab", bytes);
    // Relative steps upward, an absolute path, steps hidden behind a folder name, backslashes as
    // separators, and no name at all.
    for (const std::string& name :
         std::vector<std::string>{"../evil.ab", "../../evil.ab", "/tmp/evil.ab", "a/../../evil.ab",
                                  "a\\..\\evil.ab", std::string()}) {
        SCOPED_TRACE(name);
        Outcome outcome;
        auto data = downloads->StartDownload(name, Md5(bytes), Url("/evil.ab"), outcome.Callback());
        EXPECT_EQ(outcome.calls, 0);  // never from inside the call
        RunFrames(2);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.result, DownloadResult::Failed);
        // No target path is worked out for a refused name, so there is none that could be written
        // to.
        EXPECT_TRUE(data->SavePath.empty());
    }
    int group_calls = 0;
    DownloadResult group_result = DownloadResult::None;
    // A group takes its names from the version data, so the same refusal has to apply on that way
    // in, and the group must still report.
    downloads->StartDownloadAssetBundleList({AssetBundleInfo{"../evil.ab", {}, Md5(bytes), 0}},
                                            [&](DownloadGroupData& g) {
                                                ++group_calls;
                                                group_result = g.Result;
                                            });
    RunFrames(2);
    EXPECT_EQ(group_calls, 1);
    EXPECT_EQ(group_result, DownloadResult::Failed);
    // The refusal comes before any traffic: not even a HEAD request was sent for these names.
    EXPECT_TRUE(network.server->Requests().empty());
    EXPECT_TRUE(log.Contains("refused [../evil.ab]"));
    EXPECT_FALSE(engine::files::Exists(temp / "data/Download/evil.ab"));
    EXPECT_FALSE(engine::files::Exists(temp / "data/evil.ab"));
    EXPECT_FALSE(engine::files::Exists("/tmp/evil.ab.temp"));
}

TEST_F(DownloadManagerTest, AnEmptyGroupSucceedsAtTheNextDelayedCallPass) {
    int calls = 0;
    DownloadResult result = DownloadResult::None;
    // With no member there is no download whose end could trigger the report, so the group has to
    // arrange its own. It comes from a later frame, and the caller has the group in hand before
    // its callback runs.
    downloads->StartDownloadAssetBundleList({}, [&](DownloadGroupData& g) {
        ++calls;
        result = g.Result;
    });
    EXPECT_EQ(calls, 0);
    RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, DownloadResult::Success);
}

class DownloadSequenceTest : public AssetsTest {
protected:
    // The members below are initialized before this body runs, so the scripted client is already
    // the current one when the manager starts.
    DownloadSequenceTest() { downloads = &StartModule<DownloadManager>(); }
    ScriptedHttpClient http;
    // Declared after the client, so it is destroyed first and the client is no longer installed
    // when it goes away.
    platform::ScopedHttpClient http_scope{http};
    DownloadManager* downloads = nullptr;
};

TEST_F(DownloadSequenceTest, RequestsCarryTheFixedTimeOutsRangeAndFragmentSize) {
    const std::string bytes = pattern(25000, 'n');
    Outcome outcome;
    auto data =
        downloads->StartDownload("a/b.ab", Md5(bytes), "https://res.example/a/b.ab", outcome.Callback());
    data->ProgressCallback.Connect([&](DownloadData& d) { outcome.progress.push_back(d.DownloadProgress); });
    EXPECT_TRUE(http.sent.empty());  // queued until the tick
    RunFrames(1);
    ASSERT_EQ(http.sent.size(), 1u);
    // Stays valid while more requests are added: the vector holds shared pointers, so when it
    // grows the pointers move and the requests do not.
    const auto& head = http.sent[0]->options;
    EXPECT_EQ(head.method, platform::HttpMethod::Head);
    EXPECT_EQ(head.url, "https://res.example/a/b.ab");
    EXPECT_EQ(data->State, DownloadState::Downloading);

    // The header name is in lower case here and in mixed case in other tests, and both must be
    // recognized. The GET request goes out from within this reply, without another frame.
    ScriptedHttpClient::Reply(*http.sent[0], 200, {{"content-length", "25000"}});
    ASSERT_EQ(http.sent.size(), 2u);
    const auto& get = http.sent[1]->options;
    EXPECT_EQ(get.method, platform::HttpMethod::Get);
    EXPECT_EQ(get.headers, (std::vector<platform::HttpHeader>{{"Range", "bytes=0-25000"}}));
    EXPECT_EQ(get.connect_timeout_ms, 5000);
    EXPECT_EQ(get.timeout_ms, 20000);
    EXPECT_TRUE(get.keep_alive);
    EXPECT_EQ(get.fragment_size, 10240u);

    // Cut into 10240, 10240 and 4520 bytes. Progress is reported from within each fragment, so the
    // three values are there at once.
    ScriptedHttpClient::Stream(*http.sent[1], 206, bytes, 10240);
    ASSERT_EQ(outcome.progress.size(), 3u);
    EXPECT_NEAR(outcome.progress[0], 0.4096f, 1e-5f);
    EXPECT_NEAR(outcome.progress[1], 0.8192f, 1e-5f);
    EXPECT_FLOAT_EQ(outcome.progress[2], 1.f);
    ScriptedHttpClient::Reply(*http.sent[1], 206);
    // The outcome waits for the next tick.
    EXPECT_EQ(outcome.calls, 0);
    // The result stays None as well until the tick, so code that reads the data directly sees no
    // early success.
    EXPECT_EQ(data->Result, DownloadResult::None);
    RunFrames(1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_TRUE(Read(data->SavePath) == bytes);
}

TEST_F(DownloadSequenceTest, HeadFailuresAreRetriedWithTheirOwnResults) {
    struct Case {
        const char* name;
        std::function<void(ScriptedHttpClient::Sent&)> answer;
        DownloadResult result;
        const char* line;
    };
    // Each row answers the HEAD request in its own way. A missing reply counts as an unreachable
    // server; a bad status, a missing size and an unusable size count as Failed. The size 12x
    // begins with digits but must be refused as a whole and not read as 12.
    const Case cases[] = {
        {"no reply", [](auto& s) { ScriptedHttpClient::Fail(s, platform::HttpResult::ConnectTimedOut); },
         DownloadResult::ServerUnreachable, "DownloadTask-Head: Response Was Null"},
        {"not found", [](auto& s) { ScriptedHttpClient::Reply(s, 404); }, DownloadResult::Failed,
         "Failed, StatusCode: 404"},
        {"no size", [](auto& s) { ScriptedHttpClient::Reply(s, 200); }, DownloadResult::Failed,
         "DownloadTask-Head: exception in download[c.ab]"},
        {"bad size",
         [](auto& s) {
             ScriptedHttpClient::Reply(s, 200, {{"Content-Length", "12x"}});
         },
         DownloadResult::Failed, "Content-Length is not a size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        http.sent.clear();
        Outcome outcome;
        // Every row uses the same name, so the download of the row before must have ended;
        // otherwise this one would only be attached to it.
        auto data =
            downloads->StartDownload("c.ab", Md5("c"), "https://res.example/c.ab", outcome.Callback());
        for (int attempt = 0; attempt < 4; ++attempt) {
            // A retry is sent from a tick and not from within the failed reply, so each frame
            // brings exactly one new request.
            RunFrames(1);
            ASSERT_EQ(http.sent.size(), static_cast<size_t>(attempt + 1));
            c.answer(*http.sent.back());
        }
        RunFrames(2);
        // Two frames later there is still no fifth request, so the retries stop after three.
        EXPECT_EQ(http.sent.size(), 4u);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST_F(DownloadSequenceTest, AServerThatIgnoresTheRangeStartsTheTemporaryFileOver) {
    const std::string bytes = pattern(3000, 'o');
    // A third of the file is already on disk, so the request below asks for the bytes from 1000
    // on.
    Write(Downloaded("r.ab.temp"), bytes.substr(0, 1000));
    Outcome outcome;
    auto data = downloads->StartDownload("r.ab", Md5(bytes), "https://res.example/r.ab", outcome.Callback());
    RunFrames(1);
    ScriptedHttpClient::Reply(*http.sent[0], 200, {{"Content-Length", "3000"}});
    EXPECT_EQ(http.sent[1]->options.headers[0].second, "bytes=1000-3000");
    // Status 200 in place of 206 means the body starts at byte 0. Appending it to the 1000 bytes
    // on disk would give 4000 bytes and a wrong MD5, so the temporary file has to be emptied
    // first.
    ScriptedHttpClient::Stream(*http.sent[1], 200, bytes, 10240);
    ScriptedHttpClient::Reply(*http.sent[1], 200);
    RunFrames(1);
    EXPECT_EQ(outcome.result, DownloadResult::Success);
    EXPECT_TRUE(Read(data->SavePath) == bytes);
}

TEST_F(DownloadSequenceTest, AbortingEverythingReportsTheRunningAndTheWaiting) {
    std::vector<Outcome> outcomes(6);
    std::vector<std::shared_ptr<DownloadData>> data;
    for (int i = 0; i < 6; ++i)
        data.push_back(downloads->StartDownload("f" + std::to_string(i) + ".ab", Md5("x"),
                                                "https://res.example/f",
                                                outcomes[static_cast<size_t>(i)].Callback()));
    RunFrames(1);
    // Four downloads have sent their HEAD request and two are still waiting, so the abort below
    // meets both kinds.
    ASSERT_EQ(http.sent.size(), 4u);
    downloads->AbortAllDownload();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(http.sent[static_cast<size_t>(i)]->cancelled);
    EXPECT_EQ(downloads->RunningTaskCount(), 0);
    EXPECT_EQ(downloads->WaitingCount(), 0);
    // A late reply to an aborted attempt changes nothing.
    ScriptedHttpClient::Reply(*http.sent[0], 200, {{"Content-Length", "1"}});
    // Had the late reply been accepted, it would have led to a GET request, the fifth entry here.
    EXPECT_EQ(http.sent.size(), 4u);
    // Aborting reports nothing from within the call; the running and the waiting ones hear of it
    // in these frames, once each.
    RunFrames(2);
    for (const Outcome& o : outcomes) {
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(o.result, DownloadResult::Abort);
    }
}

TEST_F(DownloadSequenceTest, AbortingOneDownloadLeavesAWaitingOneAlone) {
    // One place only, so the second download is certain to be waiting when the aborts come.
    downloads->SetContext({1, 3});
    Outcome running, waiting;
    auto a = downloads->StartDownload("a.ab", Md5("a"), "https://res.example/a", running.Callback());
    auto b = downloads->StartDownload("b.ab", Md5("b"), "https://res.example/b", waiting.Callback());
    RunFrames(1);
    downloads->AbortDownload(b);  // waiting: not affected
    downloads->AbortDownload(a);
    // This one frame both reports the aborted download and starts the waiting one.
    RunFrames(1);
    EXPECT_EQ(running.calls, 1);
    EXPECT_EQ(running.result, DownloadResult::Abort);
    EXPECT_EQ(waiting.calls, 0);
    EXPECT_EQ(b->State, DownloadState::Downloading);  // it started in the place that came free
}

// The values are compared as plain numbers, so an enumerator added in the middle fails here
// instead of silently shifting those after it. None lies below Success, so 0 cannot mean that
// nothing has happened yet.
TEST(DownloadEnums, TheirNumbersAreFixed) {
    EXPECT_EQ(static_cast<int>(DownloadResult::None), -1);
    EXPECT_EQ(static_cast<int>(DownloadResult::Success), 0);
    EXPECT_EQ(static_cast<int>(DownloadResult::Abort), 5);
    EXPECT_EQ(static_cast<int>(DownloadState::Completed), 2);
    EXPECT_EQ(ToString(DownloadResult::MD5VerifyFailed), "MD5VerifyFailed");
    // The other tests rest on these defaults: four downloads at once, and three retries after the
    // first try, hence four attempts.
    DownloadContext context;
    EXPECT_EQ(context.MaxDownloadTaskCount, 4);
    EXPECT_EQ(context.MaxRetryTimes, 3);
}

}  // namespace
}  // namespace vexa::testing
