/*
 * Keeps an avatar's health, shows it, and carries a hunt from hit to payout. TakeDamageRPC lowers
 * the health and logs the attacker's view; a delayed ShowHealth then notices zero, pays through
 * HandOutXP, announces the death and schedules Respawn. On the hunter's side, noteHitOn remembers
 * victims, acceptExperienceFrom checks a sender against them, and AddXP banks the share. The code
 * runs on the copies of an avatar on all devices, so isOwnersCopy guards the steps that take hits,
 * move experience or respawn.
 */
#include "combat/fight2.h"

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "net/remote_calls.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "progression/breed_experience.h"
#include "world/avatar_parts.h"
#include "world/game_controller.h"
#include "world/game_manager.h"

namespace fw::game {

namespace {

constexpr std::string_view kHealthPrefix = "Health ";
constexpr std::string_view kXPPrefix = "XP ";
constexpr std::string_view kLevelPrefix = "Level ";
constexpr std::string_view kAttackPrefix = "Attack: ";
constexpr std::string_view kMustBothHunt = "Other player must be in Hunting mode to battle.";
constexpr std::string_view kLevelUpTitle = "Level Up!";
constexpr std::string_view kLevelUpSubtitleStart = "You are now a Level ";
constexpr std::string_view kLevelUpSubtitleEnd = " Hunter!";
constexpr std::string_view kLevelUpBody = "The higher your level, the stronger you get!";
constexpr std::int32_t kLevelUpDialogIcon = 3;

constexpr std::string_view kChatHuntedLine = "PlayerHunted";
constexpr std::string_view kRespawnScene = "Respawning";
constexpr std::string_view kWinSmallTag = "WinSmall";
constexpr std::string_view kWinBigTag = "WinBig";

// Each bar's label is its child 2.
constexpr std::size_t kBarLabelChild = 2;

// A std::string cannot be joined to a string_view with + in C++20, so the pieces are copied first.
std::string text(std::string_view s) { return std::string(s); }

platform::Label* labelOf(const platform::Ref<platform::Object>& o) { return o ? o->getInChildren<platform::Label>(true) : nullptr; }

// Accepts a null bar, as the widgets are looked up only on the owner's copy; callers test the
// returned pointer.
platform::Label* barLabel(const platform::Ref<platform::Object>& bar) {
    if (!bar) return nullptr;
    platform::Object* child = bar->child(kBarLabelChild);
    return child ? child->get<platform::Label>() : nullptr;
}

platform::Slider* barSlider(const platform::Ref<platform::Object>& bar) { return bar ? bar->get<platform::Slider>() : nullptr; }

void playTaggedSound(const platform::Object& self, std::string_view tag) {
    if (platform::Object* o = platform::findTagged(self, tag))
        if (auto* source = o->get<platform::AudioSource>()) source->play();
}

}  // namespace

void Fight2::describe(platform::Operations<Fight2>& ops) {
    ops.field("health", &Fight2::health);
    ops.field("maxHealth", &Fight2::maxHealth);
    ops.field("alive", &Fight2::alive);
    ops.field("nameTag", &Fight2::nameTag);
    ops.field("view", &Fight2::view);
    ops.field("movement", &Fight2::movement);
    ops.field("chat", &Fight2::chat);
    ops.field("worldScreen", &Fight2::worldScreen);
    ops.field("dinoPower", &Fight2::dinoPower);
    ops.field("xpBank", &Fight2::xpBank);
    ops.field("healthSlider", &Fight2::healthSlider);
    ops.field("xpSlider", &Fight2::xpSlider);
    ops.field("playerLevel", &Fight2::playerLevel);
    ops.field("attackLabel", &Fight2::attackLabel);
    // These names are used as strings by invoke and sendRemoteCall, so renaming one means changing
    // its callers as well.
    ops.bind("ShowHealth", &Fight2::ShowHealth);
    ops.bind("UpdateHealthDisplay", &Fight2::UpdateHealthDisplay);
    ops.bind("UpdateXPandLevelandAttack", &Fight2::UpdateXPandLevelandAttack);
    ops.bind("HandOutXP", &Fight2::HandOutXP);
    ops.bind("Respawn", &Fight2::Respawn);
    // Called by other devices: the parameters must stay in the order in which Fight::InflictDamage
    // lists its five values.
    ops.bind("TakeDamageRPC", &Fight2::TakeDamageRPC);
    ops.bind("HuntingWarning", &Fight2::HuntingWarning);
    ops.bind("UpdateHealthDisplayDelay", &Fight2::UpdateHealthDisplayDelay);
    ops.bind("DisplayHuntedMsg", &Fight2::DisplayHuntedMsg);
    ops.bind("AddXP", &Fight2::AddXP);
}

// --- lifecycle ---------------------------------------------------------------------------------------

void Fight2::start() {
    // The network view knows its owner only once the copy has been made, so this waits for start.
    findReferences();
    hitLog = emptyHitLog();
    alive = true;
    // Offline the player's own animal has its health and its screen widgets too: only the hunt
    // itself needs the room.
    if (isOwnersCopy()) {
        // The order matters: the level gives the maximum, the maximum fills the health, and the
        // widgets must be found before the two label updates or those would write nothing.
        const std::int32_t level = currentLevel();
        maxHealth = CalculateMaxHealth(level);
        health = maxHealth;
        findWidgets();
        setHealthLabel();
        UpdateXPandLevelandAttack();
        publishLevel(level);
    }
    // Scheduled on other players' copies too, since they colour their name tags as well.
    invoke("ShowHealth", kFirstHealthShowSeconds);
}

void Fight2::findReferences() {
    platform::Object& self = object();
    if (platform::Object* tag = self.child(kNameTagChild)) nameTag = tag->getInChildren<platform::Label>(true);
    view = self.get<platform::NetworkView>();
    movement = self.get<MovementModes>();
    chat = platform::findTagged(self, kWorldManagerTag);
    worldScreen = platform::findTagged(self, kWorldScreenTag);
    // Without a world screen both references stay null, and the level and experience code falls
    // back to BreedExperience on the device profile.
    if (worldScreen) {
        dinoPower = worldScreen->get<DinoPower>();
        xpBank = worldScreen->get<XPandLevelBank>();
    }
}

void Fight2::publishLevel(std::int32_t level) {
    // The stored level is written as 0 by the flows that skip the menu; other players' name tags
    // show what this avatar publishes, so it follows the experience of the breed being played.
    profileOf(device()).setInt("CurrentLevel", level);
    if (movement) movement->UpdateLevelProperty();
}

void Fight2::findWidgets() {
    platform::Scene* scene = object().scene();
    if (!scene) return;
    healthSlider = scene->findIncludingInactive("HealthSlider");
    xpSlider = scene->findIncludingInactive("XPSlider");
    playerLevel = scene->findIncludingInactive("PlayerLevel");
    attackLabel = scene->findIncludingInactive("AttackLabel");
}

// Tells the chosen play mode, not the connection: it can be true outside a room, so senders also
// ask inRoom().
bool Fight2::online() const { return !device().state<GameState>().OfflinePlay; }

bool Fight2::isOwnersCopy() const { return isLocalAvatar(object()); }

bool Fight2::hunting() const { return movement && movement->huntMode == 1; }

std::int32_t Fight2::currentLevel() {
    if (xpBank) return xpBank->CalcPlayerLevel();
    return BreedExperience(profileOf(device())).CalcPlayerLevel();
}

// --- operations --------------------------------------------------------------------------------------

std::int32_t Fight2::CalculateMaxHealth(std::int32_t level) {
    // Stores the result as well as returning it, so a call also changes this copy's maximum.
    maxHealth = maxHealthFor(level, object().name());
    return maxHealth;
}

// The level is the attacker's. For the attack label the avatar passes its own name and level.
std::int32_t Fight2::CalculateDamage(const std::string& attackerAvatarName, std::int32_t level) const {
    return damageFor(level, attackerAvatarName);
}

void Fight2::setHealthLabel() {
    // Health can drop below zero, as a hit of 7 on 5 points leaves -2; the label then reads 0.
    if (platform::Label* label = barLabel(healthSlider))
        label->text = text(kHealthPrefix) + std::to_string(std::max(health, 0));
}

// Both repaints the avatar and decides its death. Outside hunt mode it only turns the name tag
// white and returns, so an avatar dies only while hunting.
void Fight2::ShowHealth() {
    if (!hunting()) {
        if (nameTag) nameTag->color = platform::Color::white();
        return;
    }
    const float x = healthRatio(health, maxHealth);
    if (nameTag) nameTag->color = healthColour(x);
    if (!isOwnersCopy()) return;
    if (platform::Slider* slider = barSlider(healthSlider)) slider->setValue(x);
    setHealthLabel();
    // Nobody hunts an offline player: without a room there is no death and no way back through
    // reconnection, whatever the health reads.
    if (health > 0 || !alive || !online()) return;

    // Hunted: pay the hunters, tell the room, fall, and come back through reconnection.
    HandOutXP();
    // The payout above and this message need the room, so both come before Respawn disconnects.
    const std::string ownName = device().room().localPlayer().networkName;
    auto& room = device().room();
    // Outside a room the line goes straight to this device's chat.
    if (room.inRoom() && view) sendRemoteCall(room, "DisplayHuntedMsg", {platform::Value(ownName)}, view->viewId(), device().log());
    else DisplayHuntedMsg(ownName);
    if (movement) movement->Die();
    // Further hits can still queue ShowHealth before the respawn; this flag keeps them from paying
    // out and dying again.
    alive = false;
    // The delay of 1.5 seconds keeps the connection open for a while after the messages are sent.
    invoke("Respawn", kRespawnSeconds);
}

void Fight2::UpdateXPandLevelandAttack() {
    if (!isOwnersCopy()) return;
    BreedExperience fallback(profileOf(device()));
    // Experience and both bounds come from the same source, the bank or the fallback, so the bar's
    // fraction is consistent. With 150 points between bounds 100 and 300 it shows 50 / 200 = 0.25.
    auto xp = [&] { return xpBank ? xpBank->GetPlayerXP() : fallback.GetPlayerXP(); }();
    auto lower = xpBank ? xpBank->CalcLowerXPBound() : fallback.CalcLowerXPBound();
    auto upper = xpBank ? xpBank->CalcUpperXPBound() : fallback.CalcUpperXPBound();
    const std::int32_t level = currentLevel();
    if (platform::Label* label = barLabel(xpSlider)) label->text = text(kXPPrefix) + std::to_string(xp);
    if (platform::Slider* slider = barSlider(xpSlider))
        // A breed with broken (negative) experience has no span: its bar stays empty.
        slider->setValue(upper > lower ? static_cast<float>(xp - lower) / static_cast<float>(upper - lower) : 0.0f);
    if (platform::Label* label = labelOf(playerLevel)) {
        platform::Object* model = modelOf(object());
        label->text = text(kLevelPrefix) + std::to_string(level) + " " + (model ? model->name() : std::string());
    }
    if (platform::Label* label = labelOf(attackLabel))
        label->text = text(kAttackPrefix) + std::to_string(CalculateDamage(object().name(), level));
}

void Fight2::HandOutXP() {
    if (!isOwnersCopy()) return;
    platform::Device& d = device();
    // The sum to share is the maximum health at the present level, computed anew, so the level at
    // death counts rather than the one at start.
    const std::int32_t share = maxHealthFor(currentLevel(), object().name());
    maxHealth = share;
    // Marks the paid slots in hitLog, so a second call does not pay the same hits again. Attackers
    // whose view is gone get nothing.
    auto shares = shareExperience(hitLog, share, [&d](std::int32_t v) { return d.findView(v) != nullptr; });
    for (const ExperienceShare& s : shares)
        sendRemoteCall(d.room(), "AddXP", {platform::Value(s.amount)}, s.view, d.log());
}

void Fight2::Respawn() {
    if (!isOwnersCopy()) return;
    // Leaves the room before the scene changes.
    device().room().disconnect();
    device().loadScene(kRespawnScene);
}

void Fight2::TakeDamageRPC(std::string /*victimName*/, std::string /*attackerName*/, std::string attackerAvatarName,
                           std::int32_t attackerView, std::int32_t level) {
    // Only the victim's own device keeps its health.
    if (!isOwnersCopy()) return;
    // The level comes from another device, so it is checked before it can affect damage, the hit
    // log or health.
    if (!plausibleHuntLevel(level)) {
        device().log().warning("hit with level " + std::to_string(level) + " from view " + std::to_string(attackerView) +
                               " refused");
        return;
    }
    platform::Device& d = device();
    // A victim that isn't hunting loses no health and logs no hit; the attacker's view is told
    // why.
    if (!hunting()) {
        sendRemoteCall(d.room(), "HuntingWarning", {}, attackerView, d.log());
        return;
    }
    // Damage is computed here from name and level; the message carries no damage figure.
    const std::int32_t damage = CalculateDamage(attackerAvatarName, level);
    // The result is ignored on purpose of the rules below: once the log is full a hit still hurts
    // but earns no share.
    recordHit(hitLog, attackerView);
    health -= damage;
    if (view && d.room().inRoom()) sendRemoteCall(d.room(), "UpdateHealthDisplayDelay", {}, view->viewId(), d.log());
    else UpdateHealthDisplayDelay();
    // Health is not tested for zero here; this delayed call does that, 0.25 seconds after the hit.
    invoke("ShowHealth", kHitHealthShowSeconds);
    if (worldScreen)
        if (auto* screen = worldScreen->get<GameController>()) screen->RedHurt();
}

// Runs on the attacker's side, as TakeDamageRPC addresses it to the attacker's view.
void Fight2::HuntingWarning() { describeToPlayer(object(), text(kMustBothHunt)); }

void Fight2::UpdateHealthDisplayDelay() {
    // The red lasts until ShowHealth repaints the tag half a second later.
    if (nameTag) nameTag->color = platform::Color::red();
    invoke("ShowHealth", kDelayedHealthShowSeconds);
}

void Fight2::DisplayHuntedMsg(std::string victimName) {
    if (chat) chat->sendMessage(kChatHuntedLine, {platform::Value(std::move(victimName))});
}

void Fight2::noteHitOn(platform::ActorNumber victim) {
    if (victim == platform::kNoActor) return;
    // A new hit overwrites the time, so the window runs from the latest hit on that player.
    recentVictims_[victim] = device().time();
}

// With a last hit at 100 s, a share at 125 s is accepted and a second at 126 s refused, as the
// entry is gone. A first share at 131 s is refused as too old, and its entry is erased too.
bool Fight2::acceptExperienceFrom(platform::ActorNumber sender) {
    auto it = recentVictims_.find(sender);
    if (it == recentVictims_.end()) return false;
    const bool recent = device().time() - it->second <= kExperienceWindowSeconds;
    recentVictims_.erase(it);  // once per death: the next share needs new hits
    return recent;
}

void Fight2::AddXP(std::int32_t amount) {
    if (!isOwnersCopy()) return;
    // A share is never negative and never more than the largest maximum health: anything else would
    // let any peer drain or inflate this player's experience.
    if (amount < 0 || amount > largestExperienceShare()) {
        device().log().warning("experience " + std::to_string(amount) + " refused");
        return;
    }
    // Read before the points are added; ShowExperience needs the old level to tell a level-up from
    // a plain gain.
    const std::int32_t before = currentLevel();
    if (xpBank) xpBank->AddPlayerXP(amount);
    else BreedExperience(profileOf(device())).AddPlayerXP(amount);
    // The bars change at once, while the message follows after a delay.
    UpdateXPandLevelandAttack();
    startSequence(ShowExperience(amount, before));
}

platform::Sequence Fight2::ShowExperience(std::int32_t amount, std::int32_t levelBefore) {
    co_await platform::seconds(kExperienceShownSeconds);
    // Read after the wait, so a level gained from another share in the meantime counts here too.
    const std::int32_t now = currentLevel();
    if (now == levelBefore) {
        if (xpBank) xpBank->ShowXPAdded(amount);
        playTaggedSound(object(), kWinSmallTag);
    } else {
        // Without a dialog box the level-up still plays its sound.
        if (DialogBox* box = DialogBox::of(object()))
            box->show(DialogKind::Message, kLevelUpDialogIcon, text(kLevelUpTitle),
                      text(kLevelUpSubtitleStart) + std::to_string(now) + text(kLevelUpSubtitleEnd), text(kLevelUpBody));
        playTaggedSound(object(), kWinBigTag);
    }
}

}  // namespace fw::game
