// A hosted player's keys on the game's own scenes: Escape closes what is open and asks before the
// game's Escape leaves, and the letters press the buttons they press in every client.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fernwild-web/hosted_player.h"
#include "fernwild/published_fields.h"
#include "gamekit/dialog_box.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::web {
namespace {

// Records the presses of the buttons it is bound to, besides what the game's own bindings do.
class PressRecorder : public platform::Behaviour<PressRecorder> {
public:
    FW_COMPONENT(PressRecorder)
    static void describe(platform::Operations<PressRecorder>& ops) { ops.bind("Press", &PressRecorder::Press); }
    void Press(const std::string& what) { pressed.push_back(what); }
    std::vector<std::string> pressed;
};

// A player hosted on a device of its own, with a profile in a folder of its own, started in a scene
// of the game; `page` is the screen as its page has it.
struct Hosted {
    std::filesystem::path folder;
    std::unique_ptr<HostedPlayer> player;
    Json page = Json::object();

    explicit Hosted(const std::string& scene) {
        folder = std::filesystem::temp_directory_path() / ("fw-hosted-" + std::to_string(std::random_device{}()));
        client::DeviceSetup setup;
        setup.profile = "hosted";
        setup.profileFolder = folder;
        setup.scene = scene;
        setup.offline = true;
        auto opened = client::LocalDevice::open(setup);
        if (auto* why = std::get_if<client::StartFailure>(&opened)) ADD_FAILURE() << why->message;
        else player = std::make_unique<HostedPlayer>(std::get<std::unique_ptr<client::LocalDevice>>(std::move(opened)));
        frames(1.0);
    }
    ~Hosted() {
        player.reset();
        std::filesystem::remove_all(folder);
    }

    // Frames of the page's usual length, the page taking each update.
    void frames(double seconds) {
        for (double t = 0; t < seconds && !player->quit(); t += 0.05) {
            player->frame(0.05);
            applyChanges(page, player->patch());
        }
    }
    void key(std::string name) {
        player->receive(PageKey{std::move(name)});
        frames(0.3);
    }
    void answer(bool leave) {
        player->receive(LeaveAnswer{leave});
        frames(0.3);
    }
    // A tap in the middle of the widget that shows this text.
    void tap(std::string_view text) {
        for (const auto& [id, w] : page["widgets"].items())
            if (w.value("text", "") == text) {
                const auto& r = w["r"];
                player->receive(Tap{r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2});
                return;
            }
        ADD_FAILURE() << "no \"" << text << "\" on the screen";
    }
    bool asked() const { return page.value("leave", false); }
    bool dialogOpen() const { return page.value("dialog", false); }
};

game::DialogBox& dialogOf(HostedPlayer& player) {
    auto* box = dynamic_cast<game::DialogBox*>(client::findByClass(player.device(), "DialogBox"));
    if (!box) throw std::runtime_error("the scene has no dialog box");
    return *box;
}

TEST(HostedPlayerKeys, EscapeWithNothingOpenAsksAndTheChildCanSayNoOrYes) {
    for (const char* scene : {"Main1", "Connect"}) {
        SCOPED_TRACE(scene);
        Hosted h(scene);
        ASSERT_TRUE(h.player);
        // An answer the page was never asked for does nothing.
        h.answer(true);
        EXPECT_FALSE(h.player->quit());

        h.key("escape");
        EXPECT_TRUE(h.asked());
        EXPECT_FALSE(h.player->quit());
        h.key("escape");  // Escape again is "no"
        EXPECT_FALSE(h.asked());
        EXPECT_FALSE(h.player->quit());

        h.key("escape");
        h.answer(false);
        EXPECT_FALSE(h.asked());
        EXPECT_FALSE(h.player->quit());

        h.key("escape");
        h.answer(true);
        EXPECT_TRUE(h.player->quit());
    }
}

TEST(HostedPlayerKeys, EscapeClosesTheOpenDialogAndTheChildStays) {
    Hosted h("Main1");
    ASSERT_TRUE(h.player);
    dialogOf(*h.player).show(game::DialogKind::Message, game::kIconMissionGiver, "A message", "", "Read me.");
    h.frames(1.0);
    ASSERT_TRUE(h.dialogOpen());
    h.key("escape");
    EXPECT_FALSE(h.dialogOpen());
    EXPECT_FALSE(h.asked());
    EXPECT_FALSE(h.player->quit());

    // A dialog without a button that closes it keeps Escape until the game closes it.
    dialogOf(*h.player).show(game::DialogKind::Progress, game::kIconMissionGiver, "Loading...", "", "");
    h.frames(1.0);
    ASSERT_TRUE(h.dialogOpen());
    h.key("escape");
    EXPECT_TRUE(h.dialogOpen());
    EXPECT_FALSE(h.asked());
    EXPECT_FALSE(h.player->quit());
}

TEST(HostedPlayerKeys, TheLettersPressTheWorldsButtons) {
    Hosted h("Main1");
    ASSERT_TRUE(h.player);
    platform::Scene& scene = *h.player->device().activeScene();
    auto& recorder = scene.create("Recorder").add<PressRecorder>();
    const struct {
        const char* key;
        const char* button;
    } cases[] = {{"e", "EatButton"}, {"g", "SleepButton"}, {"v", "cameraButton"}, {"4", "KickButton"},
                 {"5", "RearButton"}, {"1", "SpeedUpButton"},
                 {"c", "photoButton"}};  // last: the controls hide for the photo
    for (const auto& c : cases) {
        platform::Object* o = scene.findIncludingInactive(c.button);
        ASSERT_TRUE(o && o->activeInHierarchy()) << c.button << " is on the world's screen";
        o->get<platform::Button>()->bind(recorder.object().ref(), "PressRecorder", "Press", {platform::Value(std::string(c.button))});
    }
    // The island's story is told on arrival; the child skips it.
    h.frames(10);
    h.tap("Skip");
    h.frames(2);
    for (const auto& c : cases) {
        recorder.pressed.clear();
        h.key(c.key);
        EXPECT_EQ(recorder.pressed, std::vector<std::string>{c.button}) << c.key;
    }
    // The photo button's own binding ran: the photo was taken.
    EXPECT_EQ(h.page.value("photo", 0), 1);
}

}  // namespace
}  // namespace fw::web
