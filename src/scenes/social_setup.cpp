#include "scenes/social_setup.h"

#include <string>
#include <vector>

#include "gamekit/gui_transition.h"
#include "frontend/widget_builders.h"
#include "missions/quest_controller.h"
#include "missions/social_quests.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/ui.h"
#include "social/bio_controller.h"
#include "social/chat.h"
#include "social/full_name.h"
#include "social/info_controller.h"
#include "social/player_list.h"
#include "world/game_controller.h"
#include "world/game_manager.h"

namespace fw::scenes {

using namespace platform;

namespace {

constexpr int kDepth = 40;
constexpr int kChatDepth = 12;
constexpr std::size_t kChatWindows = 3;  // the public one and two private ones
constexpr std::size_t kItemKinds = 19;
constexpr std::size_t kHidingAreas = 10;

constexpr std::string_view kUnder13 = "Chat is for players of 13 and over.";
constexpr std::string_view kSocialHudText = "Find the hidden objects with your friend!";
constexpr float kSocialFindRowY = 462;  // just under the mission's text at 500

constexpr Rect kChatWindowRect{20, 76, 460, 200};
constexpr Rect kPartnerGridRect{490, 76, 180, 200};
constexpr Rect kChatButtonRect{490, 20, 90, 44};
// Above the joystick (which reaches y 384), so that a touch on the stick never presses them.
constexpr Rect kListButtonRect{20, 392, 130, 44};
constexpr Rect kSocialButtonRect{160, 392, 130, 44};
constexpr Rect kNotificationRect{20, 442, 270, 40};
constexpr Rect kHudInfoRect{20, 492, 270, 30};
constexpr Rect kPanelRect{140, 80, 1000, 560};
// The lists (players and friends, a biography, missions with a friend) sit above the chat's windows
// and to the right of the notices on the left, so that a conversation stays readable while the
// player looks someone up: the chat's windows and partner list end at y 276, the notices at x 290.
constexpr Rect kListPanelRect{300, 284, 970, 432};
constexpr float kListColumnX[] = {316, 632, 948};
constexpr float kListColumnWidth = 320;
constexpr float kListHeadingY = 676;
constexpr float kListButtonY = 300;
constexpr Rect kListGridRect{0, 336, kListColumnWidth, 334};
constexpr Rect kBioPanelRect{140, 40, 1000, 660};
constexpr int kBioDepth = kDepth + 4;  // over the chat's partner list
constexpr Rect kEntrySize{0, 0, 320, 40};

std::string text(std::string_view s) { return std::string(s); }

Label& label(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view content, int size, int depth = kDepth) {
    return game::buildLabel(scene, std::move(name), parent, rect, content, size, depth, TextAlignment::Center);
}

Button& button(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view caption, int depth = kDepth) {
    return game::buildButton(scene, std::move(name), parent, rect, caption, depth);
}

AudioSource& sound(Scene& scene, std::string name, Object* parent, std::string_view clip, float length) {
    Object& o = scene.create(std::move(name), parent);
    auto& source = o.add<AudioSource>();
    source.clip = makeClip(text(clip), length);
    return source;
}

Object& grid(Scene& scene, std::string name, Object* parent, Rect rect) {
    Object& o = scene.create(std::move(name), parent);
    auto& g = game::addWidget<Grid>(o, rect, kDepth);
    g.cellWidth = rect.width;
    g.cellHeight = kEntrySize.height + 4;
    return o;
}

// A panel of group `group` of the world's transitions, out at the start.
Object& panel(Scene& scene, std::string name, Object* parent, game::GUITransition& transition, int group,
              Rect rect = kListPanelRect, int depth = kDepth - 1) {
    Object& o = scene.create(std::move(name), parent);
    game::addWidget<Image>(o, rect, depth).sprite = "panel";
    auto& animation = o.add<PanelAnimation>();
    animation.setOut();
    transition.group(group).emplace_back(&animation);
    return o;
}

// A list entry: its root a widget (so that the grid places it), child 0 its frame, child 1 the name
// label "LabelName" with its FullName, child 2 the level label (or the unread marker), then the
// entry's buttons as children 3 and 4. Entry buttons bound to their own object act on the copy's.
struct EntryButton {
    std::string_view name;
    std::string_view caption;
    std::string_view component;  // the click component added to the button, with "OnClick" bound
};

Object& entryTemplate(Scene& scene, std::string name, Object* holder, std::vector<EntryButton> buttons,
                      bool rootButton = false) {
    Object& entry = scene.create(std::move(name), holder);
    if (rootButton) game::addWidget<Button>(entry, kEntrySize, kDepth);
    else game::addWidget<Image>(entry, kEntrySize, kDepth).sprite = "entry";
    game::buildImage(scene, "Frame", &entry, kEntrySize, "frame", kDepth);
    Label& nameLabel = label(scene, "LabelName", &entry, {0, 0, 100, 36}, "", 20, kDepth + 1);
    nameLabel.object().add<game::FullName>();
    label(scene, "LevelLabel", &entry, {100, 0, 85, 36}, "", 16, kDepth + 1);
    float x = 190;
    for (const EntryButton& b : buttons) {
        Button& button = game::buildButton(scene, text(b.name), &entry, {x, 0, 60, 36}, b.caption, kDepth + 1);
        x += 65;
        Component* click = nullptr;
        if (b.component == "AddFriendButtonClick") click = &button.object().add<game::AddFriendButtonClick>();
        else if (b.component == "FriendAcceptedButtonClick") click = &button.object().add<game::FriendAcceptedButtonClick>();
        else if (b.component == "FriendRejectedButtonClick") click = &button.object().add<game::FriendRejectedButtonClick>();
        else if (b.component == "FriendRemoveClick") click = &button.object().add<game::FriendRemoveClick>();
        else if (b.component == "ViewBioButtonClick") click = &button.object().add<game::ViewBioButtonClick>();
        else if (b.component == "FriendSelectClick") click = &button.object().add<game::FriendSelectClick>();
        if (click) button.bind(button.object().ref(), text(b.component), "OnClick");
    }
    entry.setActive(false);
    return entry;
}

}  // namespace

void addSocial(Scene& scene, const SocialWiring& w) {
    if (!w.manager || !w.hud || !w.uiRoot || !w.transitions || !w.questController || !w.screen || !w.dialog) {
        scene.device().log().error("The world scene lacks what playing together needs: chat and friends are not set up.");
        return;
    }
    auto* transition = w.transitions->get<game::GUITransition>();
    auto* hudPanel = w.hud->get<PanelAnimation>();
    if (!transition || !hudPanel) return;
    // Opening a list moves the heads-up display out as group 13.
    transition->group13.emplace_back(hudPanel);

    Object& templates = scene.create("socialTemplates", nullptr);
    templates.setActive(false);

    // --- chat ---
    // The chat comes alive when a room is joined (the world of a joined room finds itself in one).
    // Offline it never starts, so the scene is built as a chat that has not started looks: the panel
    // out, the public window alone, no under-13 notice (the world also hides the chat's controls).
    auto& chat = w.manager->add<game::Chat>();
    chat.setEnabled(false);
    Object& chatPanel = scene.create("chatPanel", w.uiRoot);
    auto& chatAnimation = chatPanel.add<PanelAnimation>();
    chatAnimation.outOffset = {-520, 0};
    chatAnimation.setOut();
    chat.chatPanel = &chatAnimation;
    for (std::size_t i = 0; i < kChatWindows; ++i) {
        Object& window = scene.create("ChatWindow" + std::to_string(i), &chatPanel);
        game::addWidget<TextList>(window, kChatWindowRect, kChatDepth);
        auto& reserved = window.add<game::ChatReservedFor>();
        if (i == 0) reserved.partnerKey = text(game::kEveryone);
        else window.setActive(false);
        chat.windows.emplace_back(&window);
    }
    chat.currentChatList = chat.windows.front();
    // The diagnostic beside the chat, and the small display it can greet on.
    w.manager->add<game::InfoController>();
    Object& hudInfo = scene.create("hudInfo", w.uiRoot);
    hudInfo.setTag("HUDInfo");
    game::addWidget<TextList>(hudInfo, kHudInfoRect, kChatDepth);
    Object& partners = grid(scene, "partnerList", &chatPanel, kPartnerGridRect);
    chat.partnerList = partners.ref();
    chat.messageSound = &sound(scene, "messageSound", w.manager, "chat bell", 1.0f);
    Object* chatControls = scene.findIncludingInactive("chatControls");
    Label& under13 = label(scene, "under13Notice", chatControls ? chatControls : w.hud, {20, 20, 460, 44}, kUnder13, 20, kChatDepth);
    chat.under13Notice = under13.object().ref();
    under13.object().setActive(false);
    button(scene, "chatButton", chatControls ? chatControls : w.hud, kChatButtonRect, "Chat", kChatDepth)
        .bind(w.manager->ref(), "Chat", "ToggleChatPanel");

    // --- the player list ---
    auto& list = w.manager->add<game::PlayerList>();
    chat.playerList = &list;
    list.chat = &chat;
    list.transition = w.transitions->ref();
    list.dialogBox = w.dialog->box;
    list.requestSound = &sound(scene, "requestSound", w.manager, "request", 0.6f);

    Object& listGroup = scene.create("listButtonGroup", w.hud);
    Button& listButton = button(scene, "listButton", &listGroup, kListButtonRect, "Players", kDepth);
    listButton.bind(w.manager->ref(), "PlayerList", "OpenPlayList");
    list.listButton = listButton.object().ref();
    list.listButtonGroup = listGroup.ref();
    Object& notification = scene.create("notificationPanel", w.uiRoot);
    game::addWidget<Image>(notification, kNotificationRect, kDepth).sprite = "notice";
    label(scene, "Text", &notification, kNotificationRect, "Friend request!", 20, kDepth + 1);
    auto& notice = notification.add<PanelAnimation>();
    notice.outOffset = {-300, 0};
    notice.setOut();
    list.notificationPanel = &notice;

    Object& playersPanel = panel(scene, "playerListPanel", w.uiRoot, *transition, 2);
    auto column = [](int i, Rect r) { return Rect{kListColumnX[i], r.y, r.width, r.height}; };
    const Rect heading{0, kListHeadingY, kListColumnWidth, 34};
    label(scene, "PlayersHeading", &playersPanel, column(0, heading), "Players", 26);
    label(scene, "FriendsHeading", &playersPanel, column(1, heading), "Friends", 26);
    label(scene, "RequestsHeading", &playersPanel, column(2, heading), "Requests", 26);
    list.playerGrid = grid(scene, "playerGrid", &playersPanel, column(0, kListGridRect)).ref();
    list.friendGrid = grid(scene, "friendGrid", &playersPanel, column(1, kListGridRect)).ref();
    list.requestGrid = grid(scene, "requestGrid", &playersPanel, column(2, kListGridRect)).ref();
    const Rect closeRect{705, kListButtonY, 160, 36};
    button(scene, "exitPlayListButton", &playersPanel, closeRect, "Close").bind(w.manager->ref(), "PlayerList", "ExitPlayList");

    // The player entry's child 3 is its add-friend button.
    Object& player = entryTemplate(scene, "playerEntry", &templates,
                                   {{"AddFriendButton", "Add", "AddFriendButtonClick"}, {"ViewBioButton", "Bio", "ViewBioButtonClick"}});
    // The biography button also opens the biography view.
    player.child(4)->get<Button>()->bind(w.manager->ref(), "PlayerList", "ViewBio");
    list.playerEntry = player.ref();
    list.friendEntry = entryTemplate(scene, "friendEntry", &templates,
                                     {{"RemoveFriendButton", "Remove", "FriendRemoveClick"}, {"FriendSelectButton", "Pick", "FriendSelectClick"}})
                           .ref();
    list.requestEntry = entryTemplate(scene, "requestEntry", &templates,
                                      {{"AcceptFriendButton", "Yes", "FriendAcceptedButtonClick"}, {"RejectFriendButton", "No", "FriendRejectedButtonClick"}})
                            .ref();
    Object& partner = entryTemplate(scene, "partnerEntry", &templates, {}, true);
    partner.add<game::ChatTargetSelect>();
    partner.get<Button>()->bind(partner.ref(), "ChatTargetSelect", "OnClick");
    // Child 2 of a chat partner's entry is its unread marker.
    partner.child(2)->setName("UnreadMarker");
    partner.child(2)->get<Label>()->text = "(new)";
    partner.child(2)->setActive(false);
    list.partnerEntry = partner.ref();
    list.partnerGrid = partners.ref();

    // A biography is a page of its own: every line of it needs the screen's height, so it covers the
    // chat (and its partner list) until the player goes back to the list.
    Object& bioPanel = panel(scene, "bioPanel", w.uiRoot, *transition, 5, kBioPanelRect, kBioDepth - 1);
    Label& bio = game::buildLabel(scene, "bioLabel", &bioPanel, {200, 110, 880, 560}, "", 22, kBioDepth, TextAlignment::Left);
    bio.object().add<Typewriter>();
    list.bioLabel = &bio;
    button(scene, "backToPlayListButton", &bioPanel, {560, 50, 160, 44}, "Back", kBioDepth).bind(w.manager->ref(), "PlayerList", "BackToPlayList");

    // --- the editor of the player's own animal biography, opened from the player list ---
    Object& editor = scene.create("bioEditorPanel", w.uiRoot);
    game::addWidget<Image>(editor, kPanelRect, kDepth + 9).sprite = "panel";
    auto& editorPanel = editor.add<PanelAnimation>();
    editorPanel.setOut();
    auto& editorBio = editor.add<game::BioController>();
    struct Row {
        std::string_view caption;
        game::BioController::Choices* choices;
        std::vector<std::string> entries;
        std::string_view next;
        std::string_view previous;
    };
    const Row rows[] = {
        {"Gender", &editorBio.genders, {"Female", "Male"}, "NextGender", {}},
        {"Herd", &editorBio.herds, {"None", "Forest Herd", "River Herd", "Mountain Herd"}, "NextHerd", {}},
        {"Home", &editorBio.homes, {"The Jungle", "Old Beach", "First Shelter", "Arctic Land", "Rocky Land"}, "NextHome", {}},
        {"Personality", &editorBio.personalities, {"Brave", "Shy", "Playful", "Curious", "Calm"}, "NextPersonality", {}},
        {"Favourite Food", &editorBio.foods, {"Ferns", "Coconuts", "Berries", "Fish", "Leaves"}, "NextFood", {}},
        {"Favourite Activity", &editorBio.activities, {"Exploring", "Hunting", "Swimming", "Racing", "Resting"}, "NextActivity", {}},
        {"Mother", &editorBio.mothers, {}, "NextMother", "PrevMother"},
        {"Father", &editorBio.fathers, {}, "NextFather", "PrevFather"},
        {"Brother", &editorBio.brothers, {}, "NextBrother", "PrevBrother"},
        {"Sister", &editorBio.sisters, {}, "NextSister", "PrevSister"},
        {"Son", &editorBio.sons, {}, "NextSon", "PrevSon"},
        {"Daughter", &editorBio.daughters, {}, "NextDaughter", "PrevDaughter"},
    };
    float y = 590;
    for (const Row& row : rows) {
        label(scene, text(row.caption) + "Caption", &editor, {180, y, 260, 34}, row.caption, 20, kDepth + 10);
        row.choices->entries = row.entries;
        row.choices->label = &label(scene, text(row.next) + "Label", &editor, {450, y, 300, 34},
                                    row.entries.empty() ? std::string_view{} : std::string_view(row.entries.front()), 20, kDepth + 10);
        if (!row.previous.empty())
            button(scene, text(row.previous) + "Button", &editor, {760, y, 60, 34}, "<", kDepth + 10)
                .bind(editor.ref(), "BioController", text(row.previous));
        button(scene, text(row.next) + "Button", &editor, {830, y, 60, 34}, ">", kDepth + 10)
            .bind(editor.ref(), "BioController", text(row.next));
        y -= 38;
    }
    button(scene, "bioEditorCloseButton", &editor, {1000, 100, 120, 44}, "Close", kDepth + 10).bind(editor.ref(), "PanelAnimation", "PlayOut");
    button(scene, "bioEditorButton", &playersPanel, {1080, kListButtonY, 150, 36}, "My Bio").bind(editor.ref(), "PanelAnimation", "PlayIn");

    // --- missions with a friend: a scene view of their own ---
    Object& socialObject = scene.create("SocialQuests", nullptr);
    socialObject.add<NetworkView>().assign(game::kSocialQuestsView, kNoActor, false);
    auto& social = socialObject.add<game::SocialQuests>();
    social.missionController = Ref<game::QuestController>(w.questController->get<game::QuestController>());
    social.transition = w.transitions->ref();
    social.playerList = &list;
    social.dialogBox = w.dialog->box;
    social.gameController = Ref<game::GameController>(w.screen->get<game::GameController>());
    social.levelController = w.screen->ref();
    if (Object* wallet = scene.findIncludingInactive("HorseShoeController")) social.wallet = wallet->ref();
    social.requestSound = &sound(scene, "socialRequestSound", &socialObject, "request", 0.6f);
    social.startSound = &sound(scene, "socialStartSound", &socialObject, "fanfare", 1.2f);
    social.endSound = &sound(scene, "socialEndSound", &socialObject, "gong", 1.0f);
    social.foundSound = &sound(scene, "socialFoundSound", &socialObject, "pickup", 0.5f);

    Object& socialPanel = panel(scene, "socialListPanel", w.uiRoot, *transition, 3);
    social.listPanelAnimation = socialPanel.get<PanelAnimation>();
    social.hintLabel = &label(scene, "hintLabel", &socialPanel, {305, kListHeadingY, 960, 34}, "", 26);
    social.selectionLabel = &label(scene, "selectionLabel", &socialPanel, {305, 640, 960, 30}, "", 22);
    social.listGrid = grid(scene, "socialListGrid", &socialPanel, {625, 390, 320, 240}).ref();
    button(scene, "questTogetherButton", &socialPanel, {485, kListButtonY, 180, 36}, "Together").bind(socialObject.ref(), "SocialQuests", "QuestTogether");
    button(scene, "questAgainstButton", &socialPanel, {695, kListButtonY, 180, 36}, "Against").bind(socialObject.ref(), "SocialQuests", "QuestAgainst");
    button(scene, "exitSocialListButton", &socialPanel, {905, kListButtonY, 180, 36}, "Close").bind(socialObject.ref(), "SocialQuests", "ExitPlayList");
    Object& socialEntry = entryTemplate(scene, "socialEntry", &templates, {}, true);
    // The entry's name is put into the binding when the list is filled.
    socialEntry.get<Button>()->bind(socialObject.ref(), "SocialQuests", "FriendSelect", {Value(std::string())});
    social.entryTemplate = socialEntry.ref();

    Button& socialButton = button(scene, "socialButton", &listGroup, kSocialButtonRect, "Quest", kDepth);
    socialButton.bind(socialObject.ref(), "SocialQuests", "OpenSocialList");
    social.socialButton = socialButton.object().ref();
    social.listHidden = {listGroup.ref(), Ref<Object>(chatControls ? chatControls : &chatPanel)};
    Object& socialHud = scene.create("socialHud", w.hud);
    label(scene, "socialHudLabel", &socialHud, {440, 500, 400, 32}, kSocialHudText, 20);
    button(scene, "endSocialQuestButton", &socialHud, {1150, 470, 110, 50}, "End").bind(socialObject.ref(), "SocialQuests", "EndSocialQuest");
    socialHud.setActive(false);
    social.socialHud = socialHud.ref();
    // The picture of what to find sits in the row under the mission's text, never on it.
    Object& findPanel = scene.create("socialFindPanel", w.hud);
    for (std::size_t k = 1; k <= kItemKinds; ++k)
        game::buildImage(scene, "SocialFindImage" + std::to_string(k), &findPanel,
                         {300 + 36 * static_cast<float>(k - 1), kSocialFindRowY, 34, 34}, "item " + std::to_string(k), kDepth)
            .object()
            .setActive(false);
    social.socialFindPanel = findPanel.ref();
    if (Object* hiding = scene.findIncludingInactive("hidingAreas"))
        for (std::size_t i = 0; i < hiding->childCount() && i < kHidingAreas; ++i) social.searchAreas.emplace_back(hiding->child(i));
    if (auto* controller = w.questController->get<game::QuestController>()) social.itemTemplates = controller->itemTemplates;

    // The request dialog's "Yes" starts the mission; its "No" only closes it.
    w.dialog->button(3).bind(socialObject.ref(), "SocialQuests", "AcceptSocial");
    w.dialog->button(3).bind(w.dialog->root->ref(), "DialogBox", "DialogHide");

    // Offline there is no one to list, chat with or play with.
    if (auto* manager = w.manager->get<game::GameManager>()) {
        manager->onlineOnlyObjects.emplace_back(&listGroup);
        manager->onlineOnlyObjects.emplace_back(&chatPanel);
    }
}

}  // namespace fw::scenes
