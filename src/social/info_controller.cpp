#include "social/info_controller.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "social/chat.h"

namespace fw::game {

namespace {
constexpr std::string_view kHudInfoTag = "HUDInfo";
constexpr std::string_view kHi = "hi";
}  // namespace

void InfoController::describe(platform::Operations<InfoController>& ops) { ops.bind("SayHi", &InfoController::SayHi); }

void InfoController::update() {
    const Chat* chat = device().state<ChatInstance>().chat.get();
    if (!chat || chat->recentLines().empty()) return;
    const Chat::RecentLine& last = chat->recentLines().back();
    const std::string& line = last.text;
    // The same text sent twice in a row is a new line all the same; the count of lines kept tells it.
    const std::string key = std::to_string(chat->linesAdded()) + '\n' + line;
    if (logged_ == key) return;
    logged_ = key;
    device().log().info("Last chat line: " + line);
}

void InfoController::SayHi() {
    platform::Object* display = platform::findTagged(object(), kHudInfoTag);
    auto* list = display ? display->get<platform::TextList>() : nullptr;
    if (!list) return;
    list->lineLife = kInfoHiSeconds;
    list->add(std::string(kHi));
}

}  // namespace fw::game
