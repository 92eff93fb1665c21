#pragma once
// Missions with a friend: a player asks a friend who is in the room to find hidden objects together
// or as a race. Both devices place the same objects at the same hiding places of one area, an object
// either player finds disappears on both, and when the last is gone a mission together pays each
// player 3 coins and a race names its winner. The component sits on a scene view of its own, the same
// on every device, so a call one device sends runs here on every device; each acts only when the call
// names it.

#include <cstdint>
#include <string>
#include <vector>

#include "missions/quest_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace fw::game {

class DialogBox;

class PlayerList;
class GameController;

// The view id of the social missions' object, the same on every device.
inline constexpr std::int32_t kSocialQuestsView = 2;
inline constexpr std::int32_t kTogether = 1;
inline constexpr std::int32_t kAgainst = 2;

class SocialQuests : public platform::Behaviour<SocialQuests> {
public:
    FW_COMPONENT(SocialQuests)
    static void describe(platform::Operations<SocialQuests>& ops);

    // --- scene references -------------------------------------------------------------------------
    RemovalNotice RemoveAllObjects;
    platform::Ref<platform::NetworkView> view;  // this object's scene view, taken at start
    platform::Ref<QuestController> missionController;
    platform::Ref<platform::Object> transition;  // GUITransition
    platform::Ref<platform::PanelAnimation> listPanelAnimation;
    platform::Ref<PlayerList> playerList;
    platform::Ref<platform::Object> entryTemplate;
    platform::Ref<platform::Object> listGrid;
    platform::Ref<DialogBox> dialogBox;
    platform::Ref<platform::Label> hintLabel;
    platform::Ref<platform::Label> selectionLabel;
    platform::Ref<platform::Object> socialHud;
    platform::Ref<platform::Object> socialButton;
    std::vector<platform::Ref<platform::Object>> listHidden;
    platform::Ref<platform::AudioSource> requestSound, startSound, endSound, foundSound;
    std::vector<platform::Ref<platform::Object>> searchAreas;    // areas 1 to 10 at 0 to 9
    std::vector<platform::Ref<platform::Object>> itemTemplates;  // item kinds 1 to 19 at 0 to 18
    platform::Ref<platform::Object> socialFindPanel;
    platform::Ref<platform::Object> wallet;           // HorseShoeController
    platform::Ref<platform::Object> levelController;  // LevelController
    platform::Ref<GameController> gameController;

    // --- state ------------------------------------------------------------------------------------
    std::string partner;
    std::string requester;
    std::int32_t requestMode = kTogether;
    std::int32_t objectKind = 0, objectCount = 0, areaNumber = 0;
    bool socialActive = false;
    bool listOpen = false;
    std::int32_t myScore = 0;
    std::int32_t remaining = 0, total = 0;

    void start() override;

    void OpenSocialList();
    void ExitPlayList();
    void RefreshSocialList();
    void ClearLists(bool gridOnly);
    void FriendSelect(std::string name);
    void QuestTogether();
    void QuestAgainst();
    void AcceptSocial();
    void EndSocialQuest();
    void DeactivateFindImages();
    void CreateHiddenObject(std::int32_t kind, std::int32_t count, std::int32_t area, std::vector<std::int32_t> order);
    void FoundObject(std::string text, std::int32_t number);
    void UpdateDisplaySocial(std::int32_t score);
    std::int32_t RemainingObjectsNumber();

    void SocialQuestRequest(std::string target, std::string sender, std::int32_t mode);
    void AcceptSocialRPC(std::string target, std::string accepter, std::int32_t one, std::int32_t kind,
                         std::int32_t count, std::int32_t area, std::vector<std::int32_t> order);
    void FoundObjectRPC(std::string partnerName, std::string finder, std::int32_t number);
    void EndSocialQuestRPC(std::string a, std::string b);
    void CheckSocialCompleteRPC(std::string text, std::int32_t value);

private:
    void ask(std::int32_t mode);
    // The friend, in this room, has the player property "Temp" set to the text "1".
    bool friendWantsRequestAtOnce(const std::string& name);
    std::string ownName();
    void say(const std::string& text);
    void play(const platform::Ref<platform::AudioSource>& sound);
    void showMissionPicture(std::int32_t kind);
    void selectArea(std::int32_t area);
    // Removes the hidden objects numbered `number`; returns how many there were.
    int removeFound(std::int32_t number);
    void finish(bool finder);
    void sendToAll(std::string_view call, platform::Values args);
    void dialog(std::int32_t kind, std::int32_t icon, const std::string& title, const std::string& subtitle,
                const std::string& body);

    platform::Ref<platform::Object> area_;
    std::vector<platform::Ref<platform::Object>> hidden_;
    platform::ConnectionList removal_;
};

}  // namespace fw::game
