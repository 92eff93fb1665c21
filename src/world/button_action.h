#pragma once
// The action buttons of the world screen: each button object carries a ButtonAction, which turns a
// click into the one event its object's name stands for ("SpeedUpButton" raises SpeedUpSelected, the
// chat's "Send" raises Clicked, ...). The avatar's movement modes and the chat listen to the events.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/signal.h"

namespace fw::game {

enum class ButtonEvent : std::uint8_t {
    SpeedUpSelected,
    SpeedDownSelected,  // nothing listens to it
    Clicked,            // the chat's send button
    JumpSelected,       // the hunting toggle
    EatSelected,
    RearSelected,
    KickSelected,
    SleepSelected,      // the roar
};

// The event a button object of this name raises, or nothing for any other name.
std::optional<ButtonEvent> buttonEventOf(std::string_view buttonObjectName);

class ButtonAction : public platform::Behaviour<ButtonAction> {
public:
    FW_COMPONENT(ButtonAction)
    static void describe(platform::Operations<ButtonAction>& ops);

    ButtonAction() = default;
    // A copy keeps no listeners: they subscribed to the original.
    ButtonAction(const ButtonAction& other) : Behaviour(other) {}

    // Binds the object's button to OnClick, unless the scene already did.
    void awake() override;

    // Raises the event of this button's object name; a button of another name raises none.
    void OnClick();

    // Raised with the event of the button's name on every click.
    platform::ConnectionPoint<ButtonEvent>& pressed() { return pressed_; }
private:
    platform::Signal<ButtonEvent> pressed_;
public:
    std::optional<ButtonEvent> event() const;
};

}  // namespace fw::game
