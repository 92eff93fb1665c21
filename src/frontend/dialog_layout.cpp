/*
 * Builds a scene's dialog box as a tree of widgets and returns pointers into it. buildDialogBox()
 * creates the objects, stores references to them in the DialogBox component and hides the icons
 * and buttons, which DialogBox::DialogShow later turns on by child index. The order in which
 * children are created is therefore part of the contract with DialogBox, and the tables of
 * sprites, captions and slots follow the same numbering. Canvas y grows upwards: the title sits at
 * 580, the buttons at 100.
 */
#include "frontend/dialog_layout.h"

#include <string_view>

namespace fw::game {

namespace {

using platform::Rect;

constexpr Rect kPanelRect{190, 80, 900, 560};
constexpr Rect kIconRect{220, 520, 96, 96};
constexpr Rect kTitleRect{330, 580, 730, 48};
constexpr Rect kSubtitleRect{330, 530, 730, 40};
constexpr Rect kBodyRect{230, 215, 820, 300};
constexpr float kButtonRowY = 100;
constexpr float kButtonWidth = 190;
constexpr float kButtonHeight = 70;
constexpr float kFirstSlotX = 230;
// The pitch leaves a gap of 20 between buttons 190 wide: slots 0 to 3 start at 230, 440, 650 and
// 860, and the last ends at 1050, level with the right edge of the body text.
constexpr float kSlotPitch = 210;
constexpr int kPanelDepth = 100;

constexpr std::array<std::string_view, kDialogIconCount> kIconSprites{"giver", "star", "friends", "notice", "vet"};

// Default captions; a scene gives a button its own where the kind it serves needs one.
constexpr std::array<std::string_view, kDialogButtonCount> kCaptions{
    "Yes", "No",     "OK",    "Yes",    "No", "OK",    "Like",   "Follow", "Watch", "Later",
    "Yes", "Cancel", "No",    "Yes",    "No", "Unlock", "Later", "Close",  "OK",
};

// Places 0 to 3 along the bottom, or the middle; chosen so that each kind's buttons sit apart.
constexpr std::array<int, kDialogButtonCount> kSlots{
    0, 1, kCenteredSlot, 0, 1, 2, 0, 1, 2, 3, 0, 1, 1, 0, 1, 0, 0, 2, 3,
};

template <typename W>
W& addWidget(platform::Object& object, Rect rect, int depth) {
    W& w = object.add<W>();
    w.rect = rect;
    w.depth = depth;
    return w;
}

platform::Label& addLabel(platform::Object& object, Rect rect, int depth, std::string text, int fontSize,
                          platform::TextAlignment alignment = platform::TextAlignment::Center) {
    auto& label = addWidget<platform::Label>(object, rect, depth);
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    return label;
}

}  // namespace

// at() throws for a button outside 0 to 18; a negative one becomes a huge index and throws as
// well.
int dialogButtonSlot(int button) { return kSlots.at(static_cast<std::size_t>(button)); }

Rect dialogButtonRect(int button) {
    const int slot = dialogButtonSlot(button);
    // The middle place starts at (1280 - 190) / 2 = 545 and so overlaps slots 1 and 2: a button
    // given it must be the only one its kind shows, as button 2 is.
    const float x = slot == kCenteredSlot ? (platform::kCanvasWidth - kButtonWidth) / 2
                                          : kFirstSlotX + kSlotPitch * static_cast<float>(slot);
    return {x, kButtonRowY, kButtonWidth, kButtonHeight};
}

// Writes the label on the button object itself. Call it before DialogBox::setKindCaption for the
// same button, which remembers the text it finds and puts it back on later shows.
void DialogLayout::setCaption(int i, std::string caption) const {
    if (auto* label = button(i).object().get<platform::Label>()) label->text = std::move(caption);
}

DialogLayout buildDialogBox(platform::Scene& scene, platform::Object* parent) {
    DialogLayout layout;
    platform::Object& root = scene.create("DialogBox", parent);
    DialogBox& box = root.add<DialogBox>();
    layout.root = &root;
    layout.box = &box;

    platform::Object& panelObject = scene.create("DialogPanel", &root);
    addWidget<platform::Image>(panelObject, kPanelRect, kPanelDepth).sprite = "dialog";
    auto& panel = panelObject.add<platform::PanelAnimation>();
    box.dialogPanel = platform::Ref<platform::PanelAnimation>(&panel);

    platform::Object& icons = scene.create("Icons", &panelObject);
    // Icons are numbered from 1, so icon k becomes child k - 1, where DialogShow looks for it.
    for (int k = 1; k <= kDialogIconCount; ++k) {
        platform::Object& icon = scene.create("Icon" + std::to_string(k), &icons);
        addWidget<platform::Image>(icon, kIconRect, kPanelDepth + 1).sprite =
            std::string(kIconSprites[static_cast<std::size_t>(k - 1)]);
        icon.setActive(false);
    }
    box.iconGroup = icons.ref();

    platform::Object& title = scene.create("Title", &panelObject);
    box.titleLabel = platform::Ref<platform::Label>(&addLabel(title, kTitleRect, kPanelDepth + 1, "", 40));
    platform::Object& subtitle = scene.create("Subtitle", &panelObject);
    box.subtitleLabel =
        platform::Ref<platform::Label>(&addLabel(subtitle, kSubtitleRect, kPanelDepth + 1, "", 30));

    platform::Object& scroll = scene.create("BodyScroll", &panelObject);
    box.bodyScrollPanel = platform::Ref<ScrollPanel>(&addWidget<ScrollPanel>(scroll, kBodyRect, kPanelDepth + 1));
    platform::Object& body = scene.create("Body", &scroll);
    box.bodyLabel = platform::Ref<platform::Label>(&addLabel(body, kBodyRect, kPanelDepth + 2, "", 32));

    platform::Object& buttons = scene.create("Buttons", &panelObject);
    for (int i = 0; i < kDialogButtonCount; ++i) {
        platform::Object& b = scene.create("Button" + std::to_string(i), &buttons);
        const Rect rect = dialogButtonRect(i);
        layout.buttons[static_cast<std::size_t>(i)] = &addWidget<platform::Button>(b, rect, kPanelDepth + 2);
        // The caption goes on the button's own object, not on a child, since setCaption and
        // DialogBox look for the label there.
        addLabel(b, rect, kPanelDepth + 3, std::string(kCaptions[static_cast<std::size_t>(i)]), 28);
        // GemCostAndIdentify reaches the price as child 1 and the identifier as child 2, so the
        // crystal has to be created first and this order kept.
        if (i == kCrystalUnlockRow) {
            // The row: a crystal, the price above the button, and an object named after what it unlocks.
            platform::Object& crystal = scene.create("Crystal", &b);
            addWidget<platform::Image>(crystal, {rect.x + 4, rect.y + 10, 40, 50}, kPanelDepth + 3).sprite = "crystal";
            platform::Object& price = scene.create("Price", &b);
            addLabel(price, {rect.x, rect.y + rect.height + 5, rect.width, 30}, kPanelDepth + 3, "0", 26);
            scene.create("Identifier", &b);
        }
        b.setActiveWithChildren(false);
    }
    box.buttonGroup = buttons.ref();

    panel.setOut();
    return layout;
}

}  // namespace fw::game
