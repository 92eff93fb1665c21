/*
 * Turns clicks into events by object name. awake binds the button to the OnClick operation, and
 * each click looks the name up in a fixed table and emits the match on this component's own
 * signal. The name is read at the click, so a renamed button changes its event.
 */
#include "world/button_action.h"

#include <array>
#include <utility>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace fw::game {

namespace {

constexpr std::array<std::pair<std::string_view, ButtonEvent>, 8> kButtonEvents{{
    {"SpeedUpButton", ButtonEvent::SpeedUpSelected},
    {"SpeedDownButton", ButtonEvent::SpeedDownSelected},
    {"Send", ButtonEvent::Clicked},
    {"JumpButton", ButtonEvent::JumpSelected},
    {"EatButton", ButtonEvent::EatSelected},
    {"RearButton", ButtonEvent::RearSelected},
    {"KickButton", ButtonEvent::KickSelected},
    {"SleepButton", ButtonEvent::SleepSelected},
}};

constexpr std::string_view kClassName = "ButtonAction";
// Must equal the name that describe registers, because the binding is made by text.
constexpr std::string_view kOnClick = "OnClick";

}  // namespace

std::optional<ButtonEvent> buttonEventOf(std::string_view buttonObjectName) {
    for (const auto& [name, event] : kButtonEvents)
        if (name == buttonObjectName) return event;
    return std::nullopt;
}

void ButtonAction::describe(platform::Operations<ButtonAction>& ops) { ops.bind("OnClick", &ButtonAction::OnClick); }

void ButtonAction::awake() {
    auto* button = object().get<platform::Button>();
    if (!button) return;
    // Without this check a button already wired in the scene would raise its event twice per
    // click.
    for (const auto& b : button->onClick)
        if (b.target == &object() && b.operation == kOnClick) return;
    button->bind(object().ref(), std::string(kClassName), std::string(kOnClick));
}

std::optional<ButtonEvent> ButtonAction::event() const { return buttonEventOf(object().name()); }

void ButtonAction::OnClick() {
    if (auto e = event()) pressed_.emit(*e);
}

}  // namespace fw::game
