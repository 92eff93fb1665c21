/*
 * Runs an item hunt shared by two players over remote calls. One picks a friend and asks; the
 * asked device draws the item kind and count, and on acceptance sends them with a shuffled list of
 * places, so both worlds hide the same items under the same numbers. Finds and endings travel as
 * calls too: items go and counters drop where a call arrives, including the sender's own device.
 * Calls carry player names, and each receiver compares them with its own name and `partner`, so
 * `partner` must be set before the hunt and kept until its end call is sent.
 */
#include "missions/social_quests.h"

#include <algorithm>

#include "gamekit/gui_transition.h"
#include "missions/objective_scripts.h"
#include "net/network_names.h"
#include "net/remote_calls.h"
#include "platform/engine/device.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "social/full_name.h"
#include "social/player_list.h"
#include "world/game_controller.h"
#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"

namespace fw::game {

namespace {

using platform::Color;
using platform::Object;
using platform::Ref;
using platform::Value;

constexpr std::string_view kSelectFriend = "Select an online friend";
constexpr std::string_view kNoFriendSelected = "No friend selected";
constexpr std::string_view kFriendSelected = "Friend Selected: ";
constexpr std::string_view kRequestSent = "Request Sent to ";
constexpr std::string_view kBeginning = "Beginning Quest with ";
constexpr std::string_view kQuest = "Quest";
constexpr std::string_view kQuestRequest = "Quest Request";
constexpr std::string_view kOtherFound = "Other player found an object! ";
constexpr std::string_view kOtherWon = "Other player won!";
constexpr std::string_view kYouWon = "You won";
constexpr std::string_view kTeamwork = "Great Teamwork! Earned 3 Coins!";
// Items are both counted and looked up by this tag, so a template without it would be placed but
// neither counted nor removed when found.
constexpr std::string_view kFindObjectTag = "FindObject";
constexpr std::string_view kLabelName = "LabelName";
constexpr float kMessageSeconds = 4.0f;
// Besides choosing the dialog to show, this number is what AcceptSocial compares with the last
// kind shown before it starts a hunt.
constexpr std::int32_t kRequestDialog = 3;
constexpr std::int32_t kMessageDialog = 2;
constexpr std::int32_t kQuestIcon = 4;
constexpr std::int32_t kLastItemKind = 19;
// Kinds 18 and 19 can be drawn for a hunt but lie past this limit, so showMissionPicture turns on
// no picture for them.
constexpr std::int32_t kLastPictureKind = 17;
constexpr std::int32_t kFirstCount = 2, kLastCount = 5;
// Requests always draw the second hiding area.
constexpr std::int32_t kRequestArea = 2;
constexpr std::int32_t kAreaCount = 10;
constexpr std::int32_t kTeamworkCoins = 3;

}  // namespace

// The names bound here are matched as text elsewhere: sendToAll passes the RPC names as strings,
// and RefreshSocialList looks for "FriendSelect" among a button's operations. Renaming one means
// changing those strings too.
void SocialQuests::describe(platform::Operations<SocialQuests>& ops) {
    ops.bind("OpenSocialList", &SocialQuests::OpenSocialList);
    ops.bind("ExitPlayList", &SocialQuests::ExitPlayList);
    ops.bind("RefreshSocialList", &SocialQuests::RefreshSocialList);
    ops.bind("ClearLists", &SocialQuests::ClearLists);
    ops.bind("FriendSelect", &SocialQuests::FriendSelect);
    ops.bind("QuestTogether", &SocialQuests::QuestTogether);
    ops.bind("QuestAgainst", &SocialQuests::QuestAgainst);
    ops.bind("AcceptSocial", &SocialQuests::AcceptSocial);
    ops.bind("EndSocialQuest", &SocialQuests::EndSocialQuest);
    ops.bind("DeactivateFindImages", &SocialQuests::DeactivateFindImages);
    ops.bind("CreateHiddenObject", &SocialQuests::CreateHiddenObject);
    ops.bind("FoundObject", &SocialQuests::FoundObject);
    ops.bind("UpdateDisplaySocial", &SocialQuests::UpdateDisplaySocial);
    ops.bind("SocialQuestRequest", &SocialQuests::SocialQuestRequest);
    ops.bind("AcceptSocialRPC", &SocialQuests::AcceptSocialRPC);
    ops.bind("FoundObjectRPC", &SocialQuests::FoundObjectRPC);
    ops.bind("EndSocialQuestRPC", &SocialQuests::EndSocialQuestRPC);
    ops.bind("CheckSocialCompleteRPC", &SocialQuests::CheckSocialCompleteRPC);

    ops.field("view", &SocialQuests::view);
    ops.field("missionController", &SocialQuests::missionController);
    ops.field("transition", &SocialQuests::transition);
    ops.field("listPanelAnimation", &SocialQuests::listPanelAnimation);
    ops.field("playerList", &SocialQuests::playerList);
    ops.field("entryTemplate", &SocialQuests::entryTemplate);
    ops.field("listGrid", &SocialQuests::listGrid);
    ops.field("dialogBox", &SocialQuests::dialogBox);
    ops.field("hintLabel", &SocialQuests::hintLabel);
    ops.field("selectionLabel", &SocialQuests::selectionLabel);
    ops.field("socialHud", &SocialQuests::socialHud);
    ops.field("socialButton", &SocialQuests::socialButton);
    ops.field("listHidden", &SocialQuests::listHidden);
    ops.field("requestSound", &SocialQuests::requestSound);
    ops.field("startSound", &SocialQuests::startSound);
    ops.field("endSound", &SocialQuests::endSound);
    ops.field("foundSound", &SocialQuests::foundSound);
    ops.field("searchAreas", &SocialQuests::searchAreas);
    ops.field("itemTemplates", &SocialQuests::itemTemplates);
    ops.field("socialFindPanel", &SocialQuests::socialFindPanel);
    ops.field("wallet", &SocialQuests::wallet);
    ops.field("levelController", &SocialQuests::levelController);
    ops.field("gameController", &SocialQuests::gameController);
    ops.field("partner", &SocialQuests::partner);
    ops.field("requester", &SocialQuests::requester);
    ops.field("requestMode", &SocialQuests::requestMode);
    ops.field("objectKind", &SocialQuests::objectKind);
    ops.field("objectCount", &SocialQuests::objectCount);
    ops.field("areaNumber", &SocialQuests::areaNumber);
    ops.field("socialActive", &SocialQuests::socialActive);
    ops.field("listOpen", &SocialQuests::listOpen);
    ops.field("myScore", &SocialQuests::myScore);
    ops.field("remaining", &SocialQuests::remaining);
    ops.field("total", &SocialQuests::total);
}

void SocialQuests::start() {
    // This switches off the panel together with its pictures; the next line brings back the panel
    // alone. In the opposite order the panel would stay hidden.
    DeactivateFindImages();
    if (socialFindPanel) socialFindPanel->setActive(true);
    socialActive = false;
    view = Ref<platform::NetworkView>(object().get<platform::NetworkView>());
    listOpen = false;
    if (hintLabel) hintLabel->text = std::string(kSelectFriend);
    partner.clear();
    if (selectionLabel) {
        selectionLabel->text = std::string(kNoFriendSelected);
        selectionLabel->color = Color::red();
    }
    total = myScore = remaining = 0;
    // Clears whatever is left of a hunt when the signal fires. Items already found may be gone
    // while their entries remain in `hidden_`, hence the check on each entry.
    removal_.add(RemoveAllObjects.connect([this] {
        for (auto& o : hidden_)
            if (o) removeNow(*o);
        hidden_.clear();
    }));
}

// The network name is the identity that the calls carry and compare. The display name is for
// labels and messages, so it must not be put into a call.
std::string SocialQuests::ownName() { return device().room().localPlayer().networkName; }

void SocialQuests::say(const std::string& text) {
    if (gameController) gameController->DescriptionAdd(text, kMessageSeconds);
}

void SocialQuests::play(const Ref<platform::AudioSource>& sound) {
    if (sound) sound->play();
}

void SocialQuests::dialog(std::int32_t kind, std::int32_t icon, const std::string& title, const std::string& subtitle,
                       const std::string& body) {
    // Without a box set, the one belonging to this object is used. AcceptSocial finds its box the
    // same way, so it asks the box that showed the request.
    DialogBox* box = dialogBox ? dialogBox.get() : DialogBox::of(object());
    if (box) box->DialogShow(kind, icon, title, subtitle, body);
}

void SocialQuests::sendToAll(std::string_view call, platform::Values args) {
    auto& room = device().room();
    // Offline or outside a room the call is dropped without a message. Since finds and endings
    // take effect in the receiving methods, nothing is removed or ended here in that case.
    if (device().state<GameState>().OfflinePlay || !room.inRoom()) return;
    // The calls go to this object's scene view, the same on every device.
    sendRemoteCall(room, call, args, view ? view->viewId() : kSocialQuestsView, device().log());
}

// --- the friend list -----------------------------------------------------------------------------

void SocialQuests::OpenSocialList() {
    device().state<GameState>().OverlayState = Overlay::List;
    if (GUITransition* t = transition ? transition->get<GUITransition>() : nullptr) t->Trans<13, 3>();
    for (auto& o : listHidden)
        if (o) o->setActive(false);
    listOpen = true;
    RefreshSocialList();
}

void SocialQuests::ExitPlayList() {
    device().state<GameState>().OverlayState = Overlay::None;
    // What the list covered comes back with the screen, or the list could be opened only once.
    for (auto& o : listHidden)
        if (o) o->setActive(true);
    if (GUITransition* t = transition ? transition->get<GUITransition>() : nullptr) t->Trans<3, 1>();
    ClearLists(true);
}

void SocialQuests::ClearLists(bool /*gridOnly*/) {
    if (listGrid) emptyGrid(*listGrid);
}

void SocialQuests::RefreshSocialList() {
    ClearLists(true);
    std::vector<std::string> names;
    if (playerList) {
        playerList->CheckExistingFriends();
        // Rows with an empty first column are unused and skipped. The names are copied out first,
        // because the list is needed again below to check the selected partner.
        for (const auto& row : playerList->tables.friendTable)
            if (!row[0].empty()) names.push_back(row[0]);
    }
    for (const auto& name : names) {
        if (!listPanelAnimation || !entryTemplate || !listGrid) break;
        Object* made = instantiateEntry(*entryTemplate, *listGrid);
        if (!made) break;
        Object& entry = *made;
        if (Object* label = entry.findChild(kLabelName)) {
            if (auto* l = label->get<platform::Label>()) l->text = displayName(name);
            if (auto* full = label->get<FullName>()) full->fullName = name;
        }
        if (Object* level = entry.child(2))
            if (auto* l = level->get<platform::Label>()) l->text = "Level " + playerList->FindLevel(name);
        // Gives the row's button the network name as its argument, so FriendSelect receives the
        // name used in calls and not the shortened text on the label.
        if (auto* button = entry.get<platform::Button>())
            for (auto& b : button->onClick)
                if (b.operation == "FriendSelect") b.args = {Value(name)};
    }
    if (listGrid) layoutEntries(*listGrid);
    // A selected friend who is no longer listed is dropped. `ask` relies on this: it refreshes
    // first and then stops if `partner` has become empty.
    if (std::find(names.begin(), names.end(), partner) == names.end()) {
        partner.clear();
        if (selectionLabel) {
            selectionLabel->text = std::string(kNoFriendSelected);
            selectionLabel->color = Color::red();
        }
    }
}

void SocialQuests::FriendSelect(std::string name) {
    // AcceptSocialRPC later accepts an answer from this name alone, so choosing another friend
    // before the answer arrives makes the first friend's acceptance be ignored.
    partner = name;
    if (selectionLabel) {
        selectionLabel->text = std::string(kFriendSelected) + displayName(name);
        selectionLabel->color = Color::green();
    }
    // A friend whose "Temp" reads "1" is asked at once, in the mode last asked. This game never
    // writes that key, so between two of its players selecting only selects.
    if (friendWantsRequestAtOnce(name)) {
        device().log().info("sending quest request");
        sendToAll("SocialQuestRequest", {Value(partner), Value(ownName()), Value(requestMode)});
        say(std::string(kRequestSent) + displayName(partner));
    }
}

bool SocialQuests::friendWantsRequestAtOnce(const std::string& name) {
    for (const auto& p : device().room().players()) {
        if (p.networkName != name) continue;
        // The first player with a matching name decides. A missing property or one that is not
        // text counts as no, and the type is checked before the value is read as a string.
        auto it = p.properties.find(std::string(kTempProperty));
        return it != p.properties.end() && it->second.type() == platform::ValueType::Text &&
               it->second.as<std::string>() == "1";
    }
    return false;
}

// --- asking and accepting ------------------------------------------------------------------------

void SocialQuests::QuestTogether() { ask(kTogether); }
void SocialQuests::QuestAgainst() { ask(kAgainst); }

void SocialQuests::ask(std::int32_t mode) {
    RefreshSocialList();
    if (partner.empty()) return;
    device().log().info("sending quest request");
    ExitPlayList();
    sendToAll("SocialQuestRequest", {Value(partner), Value(ownName()), Value(mode)});
    // Kept on the asking side because the acceptance does not carry the mode; `finish` reads it
    // here. The asked side takes its mode from the request.
    requestMode = mode;
    say(std::string(kRequestSent) + displayName(partner));
}

void SocialQuests::showMissionPicture(std::int32_t kind) {
    DeactivateFindImages();
    if (!missionController || !missionController->findPanel) return;
    // Kinds count from 1 and children from 0, so kind 5 shows child 4. A kind outside 1 to 17
    // still opens the panel, with no picture turned on here.
    if (kind >= 1 && kind <= kLastPictureKind)
        if (Object* picture = missionController->findPanel->child(static_cast<std::size_t>(kind - 1))) picture->setActive(true);
    missionController->findPanel->setActive(true);
}

void SocialQuests::SocialQuestRequest(std::string target, std::string sender, std::int32_t mode) {
    // The call reaches players it is not meant for, so everyone but the named target drops it, as
    // does a player who asked themselves.
    if (target != ownName() || sender == target) return;
    auto& random = device().random();
    // The upper bound of `range` is excluded, hence the + 1: kinds run from 1 to 19 and counts
    // from 2 to 5. The asked device draws them and holds them in fields until the player accepts.
    objectKind = random.range(1, kLastItemKind + 1);
    objectCount = random.range(kFirstCount, kLastCount + 1);
    areaNumber = kRequestArea;
    showMissionPicture(objectKind);
    dialog(kRequestDialog, kQuestIcon, std::string(kQuest), std::string(kQuestRequest),
               "Find " + std::to_string(objectCount) + " objects with " + displayName(sender) + ". Do you accept?");
    // A second request before the answer overwrites the sender, the mode and the drawn kind and
    // count, so "Yes" answers the latest one.
    requester = sender;
    requestMode = mode;
    play(requestSound);
}

void SocialQuests::selectArea(std::int32_t area) {
    // Area numbers start at 1, so area 2 is `searchAreas[1]`. The number may come from the other
    // device; one out of range leaves the previously selected area in place.
    if (area >= 1 && area <= kAreaCount && static_cast<std::size_t>(area) <= searchAreas.size())
        area_ = searchAreas[static_cast<std::size_t>(area - 1)];
}

void SocialQuests::AcceptSocial() {
    // The request's "Yes" is a dialog button that other kinds of dialog show too (the rating prompt's
    // "Rate Now"): pressed there it answers that dialog and must not start a mission. The last kind
    // shown tells which dialog the button answered, even once the button has closed it.
    const DialogBox* box = dialogBox ? dialogBox.get() : DialogBox::of(object());
    if (!box || box->shownKind() != kRequestDialog || requester.empty()) return;
    selectArea(areaNumber);
    if (missionController && missionController->missionActive) missionController->ForceEndQuest();
    // Must come before `partner` is replaced below, since the end call names the old partner, who
    // would otherwise not recognise it.
    if (socialActive) EndSocialQuest();
    std::vector<std::int32_t> order;
    const std::size_t places = area_ ? area_->childCount() : 0;
    for (std::size_t i = 0; i < places; ++i) order.push_back(static_cast<std::int32_t>(i));
    auto& random = device().random();
    // Shuffles the place numbers by swapping each position with itself or a later one, so no place
    // appears twice. With 4 places, {0,1,2,3} might become {2,0,3,1}, and a hunt for 2 items then
    // uses places 2 and 0.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto j = static_cast<std::size_t>(random.range(static_cast<std::int32_t>(i), static_cast<std::int32_t>(order.size())));
        std::swap(order[i], order[j]);
    }
    // The shuffled order goes along because the two devices draw random numbers separately; the
    // asker must place from this list, not from a shuffle of its own.
    sendToAll("AcceptSocialRPC", {Value(requester), Value(ownName()), Value(1), Value(objectKind), Value(objectCount),
                                  Value(areaNumber), Value(order)});
    say(std::string(kBeginning) + displayName(requester));
    myScore = 0;
    // From here on, found and end calls from this player are accepted; FoundObjectRPC and
    // EndSocialQuestRPC compare the sender with `partner`.
    partner = requester;
    CreateHiddenObject(objectKind, objectCount, areaNumber, order);
}

void SocialQuests::AcceptSocialRPC(std::string target, std::string accepter, std::int32_t /*one*/, std::int32_t kind,
                                   std::int32_t count, std::int32_t area, std::vector<std::int32_t> order) {
    // Three conditions must hold: the answer is meant for this player, a friend is still selected,
    // and the accepter is that friend.
    if (target != ownName() || partner.empty() || accepter != partner) return;
    if (missionController && missionController->missionActive) missionController->ForceEndQuest();
    // Clears the old items locally without calling EndSocialQuest. `partner` already names the
    // accepter, so an end call sent now could stop the hunt that the accepter has just begun.
    if (socialActive) RemoveAllObjects.fire();
    CreateHiddenObject(kind, count, area, order);
    showMissionPicture(kind);
    dialog(kMessageDialog, kQuestIcon, std::string(kQuest), displayName(accepter) + " Accepted",
               "Find " + std::to_string(count) + " objects with " + displayName(accepter));
    say(std::string(kBeginning) + displayName(accepter));
    myScore = 0;
    play(startSound);
}

// --- the hidden objects --------------------------------------------------------------------------

void SocialQuests::DeactivateFindImages() {
    if (socialFindPanel) socialFindPanel->setActiveWithChildren(false);
}

void SocialQuests::CreateHiddenObject(std::int32_t kind, std::int32_t count, std::int32_t area,
                                      std::vector<std::int32_t> order) {
    socialActive = true;
    if (socialButton) socialButton->setActive(false);
    if (socialHud) socialHud->setActive(true);
    device().log().info("creating hidden objects for social quest");
    say("Find " + std::to_string(count) + " objects");
    DeactivateFindImages();
    if (socialFindPanel) socialFindPanel->setActive(true);
    selectArea(area);

    platform::Scene* scene = object().scene();
    // The kind may come from the other device, so it is checked against the limits, the length of
    // the template list and an empty slot before it is used as an index. An unknown kind places
    // nothing.
    const bool knownKind = kind >= 1 && kind <= kLastItemKind && static_cast<std::size_t>(kind) <= itemTemplates.size() &&
                           itemTemplates[static_cast<std::size_t>(kind - 1)];
    for (std::int32_t i = 0; i < count && scene && area_ && knownKind; ++i) {
        // Places come from the other device: one that is not a place of this area is skipped.
        if (static_cast<std::size_t>(i) >= order.size()) break;
        const std::int32_t place = order[static_cast<std::size_t>(i)];
        // Item i goes to the child numbered `order[i]`: with order {4,0,2}, item 0 is put at child
        // 4, item 1 at child 0 and item 2 at child 2.
        Object* spot = place >= 0 ? area_->child(static_cast<std::size_t>(place)) : nullptr;
        if (!spot) continue;
        Object& item = scene->instantiate(*itemTemplates[static_cast<std::size_t>(kind - 1)], spot->position(),
                                          platform::Quat::identity());
        item.setActive(true);
        if (auto* find = item.get<FindObjectCollision>()) {
            // The loop number, not a count of items placed, identifies the item in found calls. It
            // stays the same on both devices even if one of them skipped a place.
            find->objectIndex = i;
            find->joinSocialMission(*this);
        }
        hidden_.emplace_back(&item);
        if (socialFindPanel)
            if (Object* picture = socialFindPanel->child(static_cast<std::size_t>(kind - 1))) picture->setActive(true);
    }
    // Counted from the scene and not taken from `count`, so skipped places do not leave the hunt
    // waiting for items that were never made. Other objects with the tag are counted as well,
    // including leftovers of an earlier mission.
    remaining = total = RemainingObjectsNumber();
}

std::int32_t SocialQuests::RemainingObjectsNumber() {
    platform::Scene* scene = object().scene();
    return scene ? static_cast<std::int32_t>(scene->findAllWithTag(kFindObjectTag).size()) : 0;
}

void SocialQuests::FoundObject(std::string /*text*/, std::int32_t number) {
    // The score rises before the call is sent, so the display shown when the call comes back
    // already includes this find. The item itself is removed in FoundObjectRPC, not here.
    ++myScore;
    sendToAll("FoundObjectRPC", {Value(partner), Value(ownName()), Value(number)});
}

// Returns how many items carried the number, so callers lower `remaining` by what really
// disappeared. Once an item is gone, a repeated report gives 0 and changes no counter.
int SocialQuests::removeFound(std::int32_t number) {
    int removed = 0;
    platform::Scene* scene = object().scene();
    if (!scene) return 0;
    for (Object* o : scene->findAllWithTag(kFindObjectTag)) {
        auto* find = o->get<FindObjectCollision>();
        if (!find || find->objectIndex != number) continue;
        removeNow(*o);
        ++removed;
    }
    return removed;
}

void SocialQuests::FoundObjectRPC(std::string partnerName, std::string finder, std::int32_t number) {
    const std::string me = ownName();
    if (!socialActive) return;
    // The call arrives at both partners and takes a different branch on each: this one for the
    // player told about the find, the other for the finder. Anyone else in the room matches
    // neither.
    if (partnerName == me && finder != me) {
        // Only the partner of the running mission takes objects away here.
        if (finder != partner) return;
        for (int n = removeFound(number); n > 0; --n) {
            --remaining;
            play(foundSound);
            say(std::string(kOtherFound) + std::to_string(remaining) + " left!");
            if (remaining == 0) finish(false);
        }
    } else if (finder == me) {
        for (int n = removeFound(number); n > 0; --n) {
            --remaining;
            play(foundSound);
            // `remaining` is lowered first because the message reads it, and because
            // UpdateDisplaySocial asks for the end of the hunt when it sees 0.
            UpdateDisplaySocial(myScore);
            if (remaining == 0) finish(true);
        }
    }
}

void SocialQuests::UpdateDisplaySocial(std::int32_t score) {
    say("Your score: " + std::to_string(score) + ", and " + std::to_string(remaining) + " left!");
    if (remaining == 0) {
        device().log().info("Quest finished");
        EndSocialQuest();
    }
}

void SocialQuests::finish(bool finder) {
    if (requestMode == kAgainst) {
        const std::int32_t half = total / 2;
        device().log().info("half of the objects: " + std::to_string(half));
        // Each device judges from its own score. With 4 items, half is 2: at 2 to 2 the finder of
        // the last item wins, since 2 is not below 2, and the other loses, since 2 is not above 2.
        const bool won = finder ? !(myScore < half) : half < myScore;
        say(std::string(won ? kYouWon : kOtherWon));
        EndSocialQuest();
        play(won ? startSound : endSound);
        return;
    }
    // Playing together has no loser: `finish` runs on the finder's device and on the partner's,
    // and each pays its own player.
    say(std::string(kTeamwork));
    Profile profile = profileOf(device());
    // The coins are added to the number stored under "hShoes", so an existing 7 becomes 10. The
    // stored value is updated before the unlock display and the wallet are told.
    profile.setInt("hShoes", profile.getInt("hShoes") + kTeamworkCoins);
    if (levelController)
        if (auto* unlocks = levelController->get<MissionUnlocks>()) unlocks->showCoinsWon(kTeamworkCoins);
    if (wallet)
        if (auto* purse = wallet->get<MissionWallet>()) purse->refreshCoins();
    EndSocialQuest();
    play(startSound);
}

// Only sends the request to end; the clean-up is done by EndSocialQuestRPC on arrival. Calling it
// with no hunt running does nothing.
void SocialQuests::EndSocialQuest() {
    if (!socialActive) return;
    sendToAll("EndSocialQuestRPC", {Value(partner), Value(ownName())});
}

void SocialQuests::EndSocialQuestRPC(std::string a, std::string b) {
    const std::string me = ownName();
    // The ender speaks for itself; a player who is not our partner cannot end our mission.
    if (!(b == me || (a == me && b == partner))) return;
    device().log().info("trying to remove all social objects");
    // Runs the handler connected in `start`, which destroys the items nobody found and empties the
    // list for the next hunt.
    RemoveAllObjects.fire();
    if (socialHud) socialHud->setActive(false);
    socialActive = false;
    if (socialButton) socialButton->setActive(true);
    // With no partner left, a late acceptance is ignored until a friend is selected again. The
    // mode and the last requester are kept.
    partner.clear();
    play(endSound);
}

// Bound as an operation, so the call can be received, but it changes no state.
void SocialQuests::CheckSocialCompleteRPC(std::string /*text*/, std::int32_t /*value*/) {}

}  // namespace fw::game
