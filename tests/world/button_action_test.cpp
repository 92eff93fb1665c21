/*
 * Checks how the name of an object decides the event its button raises. The first test asks
 * buttonEventOf directly; the second loads a scene where ButtonAction sits beside a Button,
 * clicks, and collects what comes out of pressed(). Renaming an object therefore changes what its
 * button does.
 */
#include "world/button_action.h"

#include <gtest/gtest.h>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"

namespace fw::game {
namespace {

TEST(ButtonAction, EventOfEachButtonName) {
    struct Case {
        const char* name;
        std::optional<ButtonEvent> event;
    };
    // The match is exact, case included: "SpeedUpButton" has an event and "speedupbutton" has
    // none, and Clicked belongs to "Send", not to "SendButton".
    for (const Case& c : {Case{"SpeedUpButton", ButtonEvent::SpeedUpSelected},
                          Case{"SpeedDownButton", ButtonEvent::SpeedDownSelected}, Case{"Send", ButtonEvent::Clicked},
                          Case{"JumpButton", ButtonEvent::JumpSelected}, Case{"EatButton", ButtonEvent::EatSelected},
                          Case{"RearButton", ButtonEvent::RearSelected}, Case{"KickButton", ButtonEvent::KickSelected},
                          Case{"SleepButton", ButtonEvent::SleepSelected}, Case{"SendButton", std::nullopt},
                          Case{"speedupbutton", std::nullopt}})
        EXPECT_EQ(buttonEventOf(c.name), c.event) << c.name;
}

TEST(ButtonAction, EachClickRaisesTheEventOnce) {
    platform::Device device;
    device.catalog().add("Test", [](platform::Scene& s) {
        for (const char* name : {"EatButton", "Quit"}) {
            platform::Object& b = s.create(name);
            b.add<platform::Button>();
            b.add<ButtonAction>();
        }
    });
    device.loadScene("Test");
    std::vector<ButtonEvent> raised;
    // Declared after raised, so the connections are destroyed before the vector their handlers
    // write to.
    std::vector<platform::Connection> keep;
    for (auto* action : device.activeScene()->findAllComponents<ButtonAction>())
        keep.push_back(action->pressed().connect([&](ButtonEvent e) { raised.push_back(e); }));

    auto* eat = device.activeScene()->find("EatButton")->get<platform::Button>();
    EXPECT_EQ(eat->onClick.size(), 1u);
    eat->click();
    eat->click();
    device.activeScene()->find("Quit")->get<platform::Button>()->click();
    // Quit is clicked too but has no event, so the two clicks on EatButton are all that arrives.
    EXPECT_EQ(raised, (std::vector<ButtonEvent>{ButtonEvent::EatSelected, ButtonEvent::EatSelected}));
}

}  // namespace
}  // namespace fw::game
