#pragma once
// The game's own dialog box opened for a test, a recorder of the operations buttons run, and small
// scene helpers for the client's tests. The world screen is the game's own (world/game_controller.h):
// the client reads it by class name and field name, as it reads every component.

#include <string>
#include <vector>

#include "fernwild/cell_grid.h"
#include "gamekit/dialog_box.h"
#include "platform/engine/component.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "world/game_controller.h"

namespace fw::client::testing {

// Opens the game's dialog box on `dialog`, its panel being `panel`: the terminal reads it through its
// published fields (open or not, its panel, what it shows).
inline game::DialogBox& openDialog(platform::Object& dialog, platform::Object& panel) {
    auto& box = dialog.add<game::DialogBox>();
    box.dialogPanel = &panel.add<platform::PanelAnimation>();
    box.show(game::DialogKind::Message, game::kIconMissionGiver, "", "", "");
    return box;
}

// Counts the operations buttons and text inputs run on it.
class Recorder : public platform::Behaviour<Recorder> {
public:
    FW_COMPONENT(Recorder)
    static void describe(platform::Operations<Recorder>& ops) {
        ops.bind("Press", &Recorder::Press);
        ops.bind("Submit", &Recorder::Submit);
    }
    void Press(const std::string& what) { pressed.push_back(what); }
    void Submit(const std::string& text) { submitted.push_back(text); }

    std::vector<std::string> pressed;
    std::vector<std::string> submitted;
};

inline platform::Label& addLabel(platform::Scene& scene, std::string name, platform::Rect rect, std::string text,
                                 platform::Object* parent = nullptr) {
    auto& label = scene.create(std::move(name), parent).add<platform::Label>();
    label.rect = rect;
    label.text = std::move(text);
    return label;
}

// A button whose click records `what` on the recorder; with a caption label when one is given.
inline platform::Button& addButton(platform::Scene& scene, std::string name, platform::Rect rect, std::string caption,
                                   platform::Object& recorder, std::string what, platform::Object* parent = nullptr) {
    platform::Object& o = scene.create(std::move(name), parent);
    auto& button = o.add<platform::Button>();
    button.rect = rect;
    button.bind(recorder.ref(), "Recorder", "Press", {platform::Value(std::move(what))});
    if (!caption.empty()) addLabel(scene, "Caption", rect, std::move(caption), &o);
    return button;
}

// The grid's rows with trailing blanks removed, for readable snapshots.
inline std::vector<std::string> trimmedRows(const CellGrid& grid) {
    auto rows = grid.rows();
    for (auto& r : rows) r.erase(r.find_last_not_of(' ') + 1);
    return rows;
}

}  // namespace fw::client::testing
