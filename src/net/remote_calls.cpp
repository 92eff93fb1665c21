/*
 * Decides which remote calls may be sent and which received ones may run, from one table of calls.
 * acceptRemoteCall looks the call up, checks its arguments, gathers what the room knows of the
 * sender, then lets checkSender compare that with what the arguments claim; the first failure logs
 * the reason and drops the call. sendRemoteCall uses the same table and argument check, then takes
 * the audience from the entry. The order matters, since checkSender reads arguments by the types
 * that checkArguments has confirmed.
 */
#include "net/remote_calls.h"

#include <array>

#include "platform/engine/control_text.h"

namespace fw::game {

namespace {

using platform::ValueType;
constexpr ValueType T = ValueType::Text;
constexpr ValueType I = ValueType::Int;
constexpr ValueType IA = ValueType::IntArray;

constexpr std::array<ValueType, 0> kNone{};
// The TakeDamageRPC entry points into this list by position, counted from 0: attacker name 1,
// attacker object name 2, attacker view 3. Reordering the types means changing those numbers too.
constexpr std::array kTakeDamage{T, T, T, I, I};  // victim, attacker, attacker object name, attacker view, level
constexpr std::array kOneText{T};
constexpr std::array kOneInt{I};
constexpr std::array kTwoInts{I, I};
constexpr std::array kNameAndActor{T, I};
constexpr std::array kTwoTexts{T, T};
constexpr std::array kThreeTexts{T, T, T};
constexpr std::array kSocialRequest{T, T, I};
// In step with the parameters of SocialQuests::AcceptSocialRPC: target, accepter, one, kind,
// count, area, order.
constexpr std::array kAcceptSocial{T, T, I, I, I, I, IA};
constexpr std::array kFoundObject{T, T, I};

using A = CallAudience;

// Peers rely on every name, order and type here.
constexpr std::array<RemoteCallEntry, 18> kCalls{{
    // Hunting
    {"TakeDamageRPC", "Fight2", A::ViewOwner, kTakeDamage, 1, kNoArgument, 3, 2},
    {"HuntingWarning", "Fight2", A::ViewOwner, kNone},
    {"UpdateHealthDisplayDelay", "Fight2", A::All, kNone},
    {"DisplayHuntedMsg", "Fight2", A::All, kOneText, 0},
    {"AddXP", "Fight2", A::ViewOwner, kOneInt},
    // World manager
    {"SetTrail", "GameManager", A::All, kTwoInts, kNoArgument, kNoArgument, 0},
    // Player list and friends
    {"UpdateID", "PlayerList", A::All, kNameAndActor, 0, 1},
    {"UpdateIDReturn", "PlayerList", A::All, kNameAndActor, 0, 1},
    {"AddFriendSelectedRPC", "PlayerList", A::All, kTwoTexts, 1},
    {"FriendRequestAcceptedRPC", "PlayerList", A::All, kTwoTexts, 1},
    {"FriendRequestRejectRPC", "PlayerList", A::All, kTwoTexts, 1},
    {"FriendRemoveRPC", "PlayerList", A::All, kTwoTexts, 1},
    // Chat
    {"SendChatMessageGlobal", "Chat", A::All, kThreeTexts, 1},
    {"SendChatMessagePrivate", "Chat", A::Actor, kThreeTexts, 1},
    // Missions with a friend
    {"SocialQuestRequest", "SocialQuests", A::All, kSocialRequest, 1},
    {"AcceptSocialRPC", "SocialQuests", A::All, kAcceptSocial, 1},
    {"FoundObjectRPC", "SocialQuests", A::All, kFoundObject, 1},
    {"EndSocialQuestRPC", "SocialQuests", A::All, kTwoTexts, 1},
}};

platform::Error refuse(std::string why) { return platform::fail(std::move(why)); }

}  // namespace

std::span<const RemoteCallEntry> remoteCalls() { return kCalls; }

// Matches the whole name, case included. The result points into the constant table, so it stays
// valid; nullptr means there is no such call.
const RemoteCallEntry* findRemoteCall(std::string_view name) {
    for (auto& c : kCalls)
        if (c.name == name) return &c;
    return nullptr;
}

// The count is settled first, which lets the loop index both lists. Types must match exactly, with
// no conversion, and the message numbers arguments from 1.
platform::Result<void> checkArguments(const RemoteCallEntry& entry, const platform::Values& args) {
    if (args.size() != entry.args.size())
        return refuse(std::to_string(args.size()) + " arguments, expected " + std::to_string(entry.args.size()));
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].type() != entry.args[i])
            return refuse("argument " + std::to_string(i + 1) + " is " + std::string(platform::valueTypeName(args[i].type())) +
                          ", expected " + std::string(platform::valueTypeName(entry.args[i])));
    }
    return {};
}

// Call only after checkArguments has passed: the two helpers read arguments without testing index
// or type themselves. Each comparison runs only if the entry gives a position for it; for
// TakeDamageRPC that is the name, the view and the view's object name, but no actor number.
platform::Result<void> checkSender(const RemoteCallEntry& entry, const platform::Values& args, const SenderFacts& facts) {
    auto argText = [&](int i) -> const std::string& { return args[static_cast<std::size_t>(i)].as<std::string>(); };
    auto argInt = [&](int i) { return args[static_cast<std::size_t>(i)].as<std::int32_t>(); };

    if (entry.senderNameArg != kNoArgument) {
        if (!facts.networkName) return refuse("the sender is not in the room");
        if (argText(entry.senderNameArg) != *facts.networkName)
            return refuse("names '" + argText(entry.senderNameArg) + "' as its sender, but came from '" + *facts.networkName + "'");
    }
    if (entry.senderActorArg != kNoArgument && argInt(entry.senderActorArg) != facts.actor)
        return refuse("names actor " + std::to_string(argInt(entry.senderActorArg)) + " as its sender, but came from actor " +
                      std::to_string(facts.actor));
    if (entry.senderViewArg != kNoArgument) {
        platform::ViewId view = argInt(entry.senderViewArg);
        // Without a lookup the owner is kNoActor. The second test below is needed because
        // facts.actor could be kNoActor too, and the two would then count as equal.
        platform::ActorNumber owner = facts.ownerOf ? facts.ownerOf(view) : platform::kNoActor;
        if (owner != facts.actor || owner == platform::kNoActor)
            return refuse("view " + std::to_string(view) + " does not belong to its sender, actor " + std::to_string(facts.actor));
        // Looked at only when the entry also gives a view, because the object's name is found
        // through it. A view whose name is not known is refused.
        if (entry.senderObjectNameArg != kNoArgument) {
            std::optional<std::string> objectName = facts.objectNameOf ? facts.objectNameOf(view) : std::nullopt;
            if (!objectName || *objectName != argText(entry.senderObjectNameArg))
                return refuse("names the object '" + argText(entry.senderObjectNameArg) + "', but view " + std::to_string(view) +
                              " is " + (objectName ? "'" + *objectName + "'" : std::string("unknown")));
        }
    }
    return {};
}

bool acceptRemoteCall(const platform::RemoteCall& call, const platform::RoomClient& room,
                      const ObjectNameLookup& objectNameOf, platform::Log& log) {
    // The name and the reason carry what the sender wrote (its call's name, the names it claims), which
    // the service passes on as it came: escaped, it cannot break the line to forge another.
    auto drop = [&](const std::string& why) {
        log.warning(platform::escapeControlCharacters("dropped remote call '" + call.name + "' from actor " +
                                                      std::to_string(call.sender) + ": " + why));
        return false;
    };
    const RemoteCallEntry* entry = findRemoteCall(call.name);
    if (!entry) return drop("unknown call");
    if (auto ok = checkArguments(*entry, call.args); !ok) return drop(ok.error());
    SenderFacts facts;
    facts.actor = call.sender;
    // A sender not found in the room leaves networkName unset: checkSender then refuses a call
    // that must carry the sender's name, while other calls go on to their own checks.
    if (const platform::RoomPlayer* p = room.findPlayer(call.sender)) {
        facts.networkName = p->networkName;
        // A name speaks for one player only: were it also another's, a claim by name could be
        // either's, so the actor numbers decide and such a call is not believed.
        if (entry->senderNameArg != kNoArgument)
            for (const platform::RoomPlayer& other : room.players())
                if (other.actor != p->actor && other.networkName == p->networkName)
                    return drop("its sender's name is also actor " + std::to_string(other.actor) + "'s");
    }
    facts.ownerOf = [&room](platform::ViewId v) { return room.ownerOf(v); };
    facts.objectNameOf = objectNameOf;
    if (auto ok = checkSender(*entry, call.args, facts); !ok) return drop(ok.error());
    return true;
}

// Returns true once the call is handed to the room, which says nothing of its arrival. `actor`
// matters only for the Actor audience, as with SendChatMessagePrivate; `view` picks the receiver
// for ViewOwner calls and is passed on with the others as well.
bool sendRemoteCall(platform::RoomClient& room, std::string_view name, const platform::Values& args,
                    platform::ViewId view, platform::Log& log, platform::ActorNumber actor) {
    const RemoteCallEntry* entry = findRemoteCall(name);
    if (!entry) {
        log.warning("remote call '" + std::string(name) + "' not sent: unknown call");
        return false;
    }
    // The same test the receiver makes, so a call it would drop for its arguments is reported here
    // instead.
    if (auto ok = checkArguments(*entry, args); !ok) {
        log.warning("remote call '" + std::string(name) + "' not sent: " + ok.error());
        return false;
    }
    platform::CallTarget target;
    switch (entry->audience) {
        case CallAudience::All: target = platform::CallTarget::all(); break;
        case CallAudience::ViewOwner: target = platform::CallTarget::ownerOf(view); break;
        case CallAudience::Actor: target = platform::CallTarget::actor(actor); break;
    }
    room.rpc(std::string(name), args, target, view);
    return true;
}

}  // namespace fw::game
