#pragma once
// The game's remote calls: every message one player's game sends another's, with its arguments in
// order, where it goes, and which of its arguments speak for the sender. One table, read by senders
// (sendRemoteCall) and receivers (acceptRemoteCall): peers only understand each other if they agree
// on every name, order and type.
//
// The service stamps each call with its sender's actor number; a call's own arguments may claim to
// come from someone else. Receivers believe a claim only when it matches the stamp: a sender name
// must be the stamped sender's network name, an actor number its actor number, and a view said to be
// the sender's must belong to it.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/result.h"
#include "platform/engine/value.h"
#include "platform/room/room_client.h"

namespace fw::game {

// Where a call goes.
enum class CallAudience : std::uint8_t {
    All,        // every player in the room, the sender included (its own copy runs at once)
    ViewOwner,  // the owner of the view the call is addressed to
    Actor,      // one player, by actor number
};

inline constexpr int kNoArgument = -1;

struct RemoteCallEntry {
    std::string_view name;
    // The component whose operation of the same name runs on the receiving copy.
    std::string_view component;
    CallAudience audience;
    std::span<const platform::ValueType> args;
    // Arguments that speak for the sender (kNoArgument: none).
    int senderNameArg = kNoArgument;   // a whole network name
    int senderActorArg = kNoArgument;  // an actor number
    int senderViewArg = kNoArgument;   // a view id that must be the sender's
    // The object name of the sender's view (senderViewArg), which must be that view's object name.
    int senderObjectNameArg = kNoArgument;
};

// The 18 calls, in the order of the game's design.
std::span<const RemoteCallEntry> remoteCalls();
const RemoteCallEntry* findRemoteCall(std::string_view name);

// The arguments match the table: their number and each one's type.
platform::Result<void> checkArguments(const RemoteCallEntry& entry, const platform::Values& args);

// What a receiver knows for checking a call's claims about its sender.
struct SenderFacts {
    platform::ActorNumber actor = platform::kNoActor;
    std::optional<std::string> networkName;  // empty when the stamped sender is not in the room
    std::function<platform::ActorNumber(platform::ViewId)> ownerOf;
    // The object name of the local copy of a view ("TrexPrefab(Clone)"), if there is one.
    std::function<std::optional<std::string>(platform::ViewId)> objectNameOf;
};

// The call's claims about its sender hold (arguments already checked).
platform::Result<void> checkSender(const RemoteCallEntry& entry, const platform::Values& args, const SenderFacts& facts);

using ObjectNameLookup = std::function<std::optional<std::string>(platform::ViewId)>;

// Everything a receiver checks before it acts on a call from the room service: a known name, the
// arguments of the table, and the claims about the sender against the service's stamp. A refused
// call is logged with its reason and must then be ignored.
bool acceptRemoteCall(const platform::RemoteCall& call, const platform::RoomClient& room,
                      const ObjectNameLookup& objectNameOf, platform::Log& log);

// Sends a call of the table, to the audience the table gives it, after checking its arguments. A call
// the table does not know, or with wrong arguments, is logged and not sent. `view` is the view the
// call is addressed to; for ViewOwner calls its owner receives it, and for Actor calls `actor` does.
bool sendRemoteCall(platform::RoomClient& room, std::string_view name, const platform::Values& args,
                    platform::ViewId view, platform::Log& log, platform::ActorNumber actor = platform::kNoActor);

}  // namespace fw::game
