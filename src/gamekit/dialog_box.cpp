/*
 * Fills and opens the dialog box, and closes it again. DialogShow sets icon, buttons, captions and
 * texts at once and leaves the panel's movement to DialogPanelIn, run after a short delay;
 * DialogHide does the same with DialogPanelOut, and each cancels the other's pending half so that
 * the last request wins. Both also set the shared GameState overlay and, in the world scene, tell
 * the mission controller's object to move its widgets. What was shown last stays readable after
 * closing, and RatingController relies on that.
 */
#include "gamekit/dialog_box.h"

#include <string_view>

#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::game {

namespace {

using platform::TextAlignment;

// Compared with the scene's name, so the two have to change together; it decides both the body's
// placement and whether mission widgets make way.
constexpr std::string_view kWorldScene = "Main1";

constexpr float kShowDelay = 0.01f;
constexpr float kHideDelay = 0.001f;

// Where the body's clipping panel sits (its local position) and how its text is shifted: the world
// scene lays its dialog out differently from the menus.
constexpr platform::Vec2 kWorldScrollPosition{379, 100};
constexpr platform::Vec2 kMenuScrollPosition{0, 24};
constexpr platform::Vec2 kWorldClipOffset{0, 28};
constexpr platform::Vec2 kMenuClipOffset{0, -34};

// Places left out of a row's button array are 0, which is itself a real button, so the count at
// the end must match: Message with a count of 2 would show button 0 beside button 2.
constexpr std::array<DialogKindStyle, 15> kDialogKinds{{
    {DialogKind::Progress, 22, TextAlignment::Center, {}, 0},
    {DialogKind::LongChoice, 32, TextAlignment::Left, {0, 1}, 2},
    {DialogKind::Message, 32, TextAlignment::Center, {2}, 1},
    {DialogKind::SocialRequest, 32, TextAlignment::Center, {3, 4}, 2},
    {DialogKind::Buttons13_14_18, 32, TextAlignment::Center, {13, 14, 18}, 3},
    {DialogKind::Buttons7_8_18_16, 32, TextAlignment::Center, {7, 8, 18, 16}, 4},
    {DialogKind::Buttons5_11, 32, TextAlignment::Center, {5, 11}, 2},
    {DialogKind::Rating, 32, TextAlignment::Center, {3, 4, 5}, 3},
    {DialogKind::SocialMedia, 32, TextAlignment::Center, {6, 7, 8, 9}, 4},
    {DialogKind::Buttons3_4, 32, TextAlignment::Center, {3, 4}, 2},
    {DialogKind::Buttons10_12, 32, TextAlignment::Center, {10, 12}, 2},
    {DialogKind::Buttons6_7_17, 32, TextAlignment::Center, {6, 7, 17}, 3},
    {DialogKind::CrystalUnlock, 32, TextAlignment::Center, {15, 1}, 2},
    {DialogKind::NameAccepted, 32, TextAlignment::Center, {5}, 1},
    {DialogKind::AllMissionsDone, 32, TextAlignment::Center, {18}, 1},
}};

void hideChildren(platform::Object& parent) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) parent.child(i)->setActive(false);
}

}  // namespace

const DialogKindStyle* dialogKindStyle(std::int32_t kind) {
    for (const auto& style : kDialogKinds)
        if (static_cast<std::int32_t>(style.kind) == kind) return &style;
    // Kinds 4, 5 and 6, for instance, have no row and end here.
    return nullptr;
}

void DialogBox::describe(platform::Operations<DialogBox>& ops) {
    ops.field("dialogPanel", &DialogBox::dialogPanel);
    ops.field("titleLabel", &DialogBox::titleLabel);
    ops.field("subtitleLabel", &DialogBox::subtitleLabel);
    ops.field("bodyLabel", &DialogBox::bodyLabel);
    ops.field("iconGroup", &DialogBox::iconGroup);
    ops.field("buttonGroup", &DialogBox::buttonGroup);
    ops.field("bodyScrollPanel", &DialogBox::bodyScrollPanel);
    ops.field("questController", &DialogBox::questController);
    // What the scenario runner reads.
    ops.field("shownKind", &DialogBox::shownKind_);
    ops.field("shownIcon", &DialogBox::shownIcon_);
    ops.field("shownTitle", &DialogBox::shownTitle_);
    ops.field("shownSubtitle", &DialogBox::shownSubtitle_);
    ops.field("shownBody", &DialogBox::shownBody_);
    ops.field("isOpen", &DialogBox::isOpen_);

    ops.bind("DialogShow", &DialogBox::DialogShow);
    ops.bind("DialogHide", &DialogBox::DialogHide);
    ops.bind("GemCostAndIdentify", &DialogBox::GemCostAndIdentify);
    // invoke and cancelInvoke refer to these two by name, so a rename must change the strings
    // there as well.
    ops.bind("DialogPanelIn", &DialogBox::DialogPanelIn);
    ops.bind("DialogPanelOut", &DialogBox::DialogPanelOut);
}

void DialogBox::DialogShow(std::int32_t kind, std::int32_t icon, const std::string& title,
                           const std::string& subtitle, const std::string& body) {
    // Sent again when one dialog replaces another, so dialogOpened() can arrive twice with no
    // dialogClosed() in between.
    if (MakesWayForDialog* widgets = widgetsToMove()) widgets->dialogOpened();
    device().state<GameState>().OverlayState = Overlay::Dialog;

    if (iconGroup) {
        hideChildren(*iconGroup);
        iconGroup->setActive(true);
        if (icon >= 1)
            if (auto* shown = iconGroup->child(static_cast<std::size_t>(icon - 1))) shown->setActive(true);
    }

    const DialogKindStyle* style = dialogKindStyle(kind);
    if (buttonGroup) {
        hideChildren(*buttonGroup);
        buttonGroup->setActive(true);
        // The children are switched on too, as buildDialogBox() switches them off together with
        // their button.
        if (style)
            for (int i = 0; i < style->buttonCount; ++i)
                if (auto* button = buttonGroup->child(static_cast<std::size_t>(style->buttons[static_cast<std::size_t>(i)])))
                    button->setActiveWithChildren(true);
    }
    applyCaptions(kind);
    // A kind without a style keeps the font size and alignment left by the dialog before it.
    if (style && bodyLabel) {
        bodyLabel->fontSize = style->bodyFontSize;
        bodyLabel->alignment = style->bodyAlignment;
    }

    if (titleLabel) titleLabel->text = title;
    if (subtitleLabel) subtitleLabel->text = subtitle;
    if (bodyLabel) bodyLabel->text = body;

    shownKind_ = kind;
    shownIcon_ = icon;
    shownTitle_ = title;
    shownSubtitle_ = subtitle;
    shownBody_ = body;
    // Open from here on, before the panel moves, so ShowRatingDialog() already holds back during
    // the delay.
    isOpen_ = true;

    // A hide asked for just before must not close this dialog, nor clear the overlay state under it.
    cancelInvoke("DialogPanelOut");
    invoke("DialogPanelIn", kShowDelay);
}

platform::Label* DialogBox::buttonLabel(int button) const {
    if (!buttonGroup || button < 0) return nullptr;
    platform::Object* child = buttonGroup->child(static_cast<std::size_t>(button));
    return child ? child->get<platform::Label>() : nullptr;
}

void DialogBox::setKindCaption(DialogKind kind, int button, std::string caption) {
    platform::Label* label = buttonLabel(button);
    if (!label) return;
    std::string usual = label->text;
    // The label may be showing another kind's caption now, so an earlier entry's usual text is
    // preferred. If button 3 reads "Yes" and Rating makes it "Sure", a later call for
    // SocialRequest still stores "Yes".
    for (const KindCaption& other : kindCaptions_)
        if (other.button == button) usual = other.usual;  // the caption before any kind's own
    kindCaptions_.push_back({static_cast<std::int32_t>(kind), button, std::move(caption), std::move(usual)});
    // Makes the new caption appear at once when its kind is the one last shown.
    applyCaptions(shownKind_);
}

void DialogBox::applyCaptions(std::int32_t kind) {
    // Every button back to its usual caption first: two kinds may give one button their own.
    for (const KindCaption& entry : kindCaptions_)
        if (platform::Label* label = buttonLabel(entry.button)) label->text = entry.usual;
    // Entries are applied in the order they were added, so when a kind and button were set twice
    // the later caption stays.
    for (const KindCaption& entry : kindCaptions_)
        if (entry.kind == kind)
            if (platform::Label* label = buttonLabel(entry.button)) label->text = entry.caption;
}

void DialogBox::DialogHide() {
    if (MakesWayForDialog* widgets = widgetsToMove()) widgets->dialogClosed();
    device().state<GameState>().OverlayState = Overlay::None;
    // shownKind_ is left as it is: a button handler that runs after the hide can still learn which
    // dialog it answered.
    isOpen_ = false;
    // A dialog shown just before must not appear after it was closed.
    cancelInvoke("DialogPanelIn");
    invoke("DialogPanelOut", kHideDelay);
}

void DialogBox::GemCostAndIdentify(std::int32_t price, const std::string& identifier) {
    platform::Object* row = buttonGroup ? buttonGroup->child(kCrystalUnlockRow) : nullptr;
    if (!row) {
        device().log().error("The dialog box has no crystal-unlock row.");
        return;
    }
    // The children are found by the order buildDialogBox() creates them in: crystal 0, price 1,
    // identifier 2. DialogShow resets neither value, so both last until the next call.
    if (platform::Object* priceObject = row->child(1))
        if (auto* label = priceObject->getInChildren<platform::Label>(true)) label->text = std::to_string(price);
    if (platform::Object* identifierObject = row->child(2)) identifierObject->setName(identifier);
}

void DialogBox::DialogPanelIn() {
    if (dialogPanel) dialogPanel->playIn();
    if (!bodyScrollPanel) return;
    const bool world = inWorldScene();
    platform::Object& panel = bodyScrollPanel->object();
    const platform::Vec2 at = world ? kWorldScrollPosition : kMenuScrollPosition;
    panel.setLocalPosition({at.x, at.y, panel.localPosition().z});
    bodyScrollPanel->clipOffset = world ? kWorldClipOffset : kMenuClipOffset;
}

void DialogBox::DialogPanelOut() {
    // DialogHide has already cleared the overlay; this clears it again after the delay, whatever
    // was set in between.
    device().state<GameState>().OverlayState = Overlay::None;
    if (dialogPanel) dialogPanel->playOut();
}

// Null too when the object is in no scene, so callers have to check.
DialogBox* DialogBox::of(const platform::Object& self) {
    const platform::Scene* scene = self.scene();
    return scene ? scene->findComponent<DialogBox>() : nullptr;
}

bool DialogBox::inWorldScene() const {
    const platform::Scene* scene = object().scene();
    return scene && scene->name() == kWorldScene;
}

MakesWayForDialog* DialogBox::widgetsToMove() const {
    if (!inWorldScene() || !questController) return nullptr;
    MakesWayForDialog* widgets = questController->get<MakesWayForDialog>();
    // A controller left unset passes silently above; one that is set but lacks the interface gets
    // a warning, and the dialog still opens or closes.
    if (!widgets)
        device().log().warning("DialogBox: the mission controller's object " + questController->name() +
                               " has nothing that makes way for a dialog.");
    return widgets;
}

}  // namespace fw::game
