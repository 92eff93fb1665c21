#pragma once
// A diagnostic beside the chat on the world manager object: it writes the chat's last line to the
// log, and can put a short "hi" on the heads-up info display to show that display works. It changes
// nothing in the chat.

#include <optional>
#include <string>

#include "platform/engine/component.h"

namespace fw::game {

// How long the "hi" line stays on the info display.
inline constexpr float kInfoHiSeconds = 2.0f;

class InfoController : public platform::Behaviour<InfoController> {
public:
    FW_COMPONENT(InfoController)
    static void describe(platform::Operations<InfoController>& ops);

    // Looks at the chat's last line every frame but writes it only when it differs from the one
    // written before: the same line once a frame would bury everything else in the log.
    void update() override;
    // Adds "hi" for 2 s to the display tagged "HUDInfo"; nothing when the scene has none.
    void SayHi();

private:
    std::optional<std::string> logged_;
};

}  // namespace fw::game
