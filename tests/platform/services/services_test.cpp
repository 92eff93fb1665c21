/*
 * Tests the desktop services against real files and real child processes, and the simulated
 * adverts against a clock the test sets. The file tests each work in a folder of their own under
 * the system's temporary directory and remove it at the end. The advert tests pass the time to
 * update() by hand, so they check exact moments without waiting. The link test only asks whether
 * an address is acceptable and opens nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>

#include "platform/services/child_process.h"
#include "platform/services/desktop_services.h"
#include "platform/services/simulated_ads.h"

namespace fw::platform {
namespace {

// The process id keeps runs side by side apart, and remove_all clears what an earlier run with the
// same id left behind. The folder itself is not created: a test that puts something in it first
// has to make it.
std::filesystem::path freshFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(FileAnalytics, AppendsOneJsonLinePerEvent) {
    auto dir = freshFolder("fw-analytics");
    // A fixed clock makes the time written to each line known in advance.
    FileAnalytics analytics(dir, [] { return 12.5; });
    analytics.event("TakePhoto");
    analytics.event("QuestDone", {{"quest", "3"}});
    analytics.achievement("FirstRescue");
    // Read while `analytics` still exists, so the lines must have reached the file by the end of
    // each call and not when the object is destroyed.
    std::ifstream in(analytics.file());
    std::vector<nlohmann::json> lines;
    // Each line is parsed alone; a broken or half-written one makes parse() throw, which fails the
    // test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "TakePhoto");
    EXPECT_EQ(lines[1]["fields"]["quest"], "3");
    EXPECT_EQ(lines[2]["achievement"], "FirstRescue");
    EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 12.5);
    std::filesystem::remove_all(dir);
}

// A disk that takes nothing: writes are buffered, so only a flushed write shows the failure.
TEST(DesktopServices, AFullDiskIsReportedNotTakenForASave) {
    // On Linux a write to this device fails as if the disk were full. Systems without it skip the
    // test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    auto dir = freshFolder("fw-full-disk");
    std::filesystem::create_directories(dir / "Fernwild");
    // The links carry the names the services write to, so opening those files reaches the device.
    // The folders have to exist before the links can be made.
    std::filesystem::create_symlink("/dev/full", dir / "analytics.jsonl");
    std::filesystem::create_symlink("/dev/full", dir / "Fernwild" / "photo-1.jpg");

    FileAnalytics analytics(dir, [] { return 1.0; });
    std::vector<std::string> errors;
    analytics.onError = [&](const std::string& e) { errors.push_back(e); };
    analytics.event("TakePhoto");
    EXPECT_EQ(errors.size(), 1u);

    FileScreenshots shots(dir);
    // A frame of 4 by 2 pixels with 3 bytes each, 24 bytes in all, so the picture itself is valid
    // and only the write can fail.
    shots.setFrameSource([] { return Frame{4, 2, std::vector<std::uint8_t>(4 * 2 * 3, 200)}; });
    EXPECT_FALSE(shots.save("Fernwild", "photo-1"));
    // remove_all deletes the links themselves and does not follow them to the device.
    std::filesystem::remove_all(dir);
}

TEST(FileScreenshots, SavesTheClientsFrameAsJpegUnderTheAlbum) {
    auto dir = freshFolder("fw-pictures");
    FileScreenshots shots(dir);
    shots.setFrameSource([] { return Frame{4, 2, std::vector<std::uint8_t>(4 * 2 * 3, 200)}; });
    auto path = shots.save("Fernwild", "photo-1");
    // Has to stop the test on failure, because `path` is dereferenced below.
    ASSERT_TRUE(path) << path.error();
    std::ifstream in(*path, std::ios::binary);
    unsigned char magic[2] = {};
    in.read(reinterpret_cast<char*>(magic), 2);
    // FF D8 are the two bytes every JPEG file starts with.
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), dir / "Fernwild");
    // Album and picture name both become parts of a path, so separators and ".." are refused in
    // either, and so is an empty album.
    for (const char* bad : {"../up", "a/b", "", ".."}) EXPECT_FALSE(shots.save(bad, "x")) << bad;
    EXPECT_FALSE(shots.save("Fernwild", "../../escape"));
    std::filesystem::remove_all(dir);
}

// Scheme and characters both count: an https address is still refused for a space or a line break
// in it.
TEST(SystemBrowser, OpensOnlyPlainWebLinks) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/fernwild", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemBrowser::acceptable(c.url), c.ok) << c.url;
}

TEST(SimulatedAds, AnswersWithTheSetResultAfterPlaying) {
    SimulatedAds ads(3.0);
    std::vector<AdResult> results;
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    ads.setResult(AdResult::Skipped);
    ads.show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    // show() is given no time, so the first update() sets the start: from 10.0 the advert plays
    // until 13.0, and at 12.9 there is no answer yet.
    ads.update(10.0);
    ads.update(12.9);
    EXPECT_TRUE(results.empty());
    ads.update(13.0);
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Skipped}));

    // An advert that is not ready still answers its caller, with Failed in place of the result set
    // above.
    ads.setReady(false);
    ads.show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    ads.update(20.0);
    ads.update(23.0);
    EXPECT_EQ(results.back(), AdResult::Failed);
}

TEST(SimulatedAds, AShowRefusedWhilePlayingFailsAndTheAdvertPlayingStillAnswers) {
    SimulatedAds ads(3.0);
    std::vector<std::pair<int, AdResult>> results;
    ads.show("rewardedVideo", [&](AdResult r) { results.emplace_back(1, r); });
    ads.update(10.0);
    ads.show("rewardedVideo", [&](AdResult r) { results.emplace_back(2, r); });
    ads.update(11.0);
    ads.update(14.0);
    EXPECT_EQ(results, (std::vector<std::pair<int, AdResult>>{{2, AdResult::Failed}, {1, AdResult::Finished}}));
    EXPECT_FALSE(ads.playing());
}

// Even with nothing to play, the first update() only marks the start, so the answer comes one
// frame later, at 1.02.
TEST(SimulatedAds, WithNoPlayTimeAnswersInTheFrameAfterItWasShown) {
    SimulatedAds ads(0.0);
    int answers = 0;
    ads.show("rewardedVideo", [&](AdResult) { ++answers; });
    ads.update(1.00);  // the frame it was shown in
    EXPECT_EQ(answers, 0);
    ads.update(1.02);
    EXPECT_EQ(answers, 1);
}

// A test that sees its server gone says how it went: its exit code, or the signal that ended it.
TEST(ChildProcess, SaysHowItEnded) {
    const struct {
        const char* script;
        const char* ended;
    } cases[] = {
        {"exit 3", "exited with 3"},
        {"kill -HUP $$", "ended by signal 1 (Hangup)"},
    };
    for (const auto& c : cases) {
        ChildProcess child({"/bin/sh", "-c", c.script});
        ASSERT_TRUE(child.started());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // An empty text means the child is still running. The limit of 30 seconds turns a child
        // that never ends into a failed check.
        while (child.howItEnded().empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(child.howItEnded(), c.ended) << c.script;
    }
    // Sleeps far longer than the check takes, so it is still running when asked.
    ChildProcess running({"/bin/sleep", "30"});
    EXPECT_EQ(running.howItEnded(), "");
}

}  // namespace
}  // namespace fw::platform
