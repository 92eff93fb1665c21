/*
 * Checks the table of remote calls and the two functions that rely on it, one on each side of the
 * wire. sendRemoteCall looks a call up, checks its arguments and sends it to the audience the
 * table gives. acceptRemoteCall runs at the receiver and compares what the arguments claim about
 * the sender with the actor the call really came from. A refused call returns false and leaves one
 * line in the log. The fixture runs two clients on a local room server, and nothing crosses
 * between them until frame() is called.
 */
#include "net/remote_calls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "net/network_names.h"
#include "platform/engine/control_text.h"
#include "platform/room/local_room_server.h"

namespace fw::game {
namespace {

using platform::CallTarget;
using platform::RemoteCall;
using platform::Value;
using platform::Values;
using platform::ValueType;

TEST(RemoteCallTable, EighteenCallsWhoseSenderClaimsPointAtArgumentsOfTheRightType) {
    auto calls = remoteCalls();
    EXPECT_EQ(calls.size(), 18u);
    std::set<std::string_view> names;
    for (auto& c : calls) {
        SCOPED_TRACE(std::string(c.name));
        // insert reports false for a name already present, so a duplicate entry fails here.
        EXPECT_TRUE(names.insert(c.name).second);
        // Comparing addresses shows that the lookup returns the table's own entry and not merely
        // an equal one.
        EXPECT_EQ(findRemoteCall(c.name), &c);
        auto typeAt = [&](int i) { return c.args[static_cast<std::size_t>(i)]; };
        auto inRange = [&](int i) { return i == kNoArgument || (i >= 0 && static_cast<std::size_t>(i) < c.args.size()); };
        // Has to stop the test, since typeAt indexes args without a check and a bad position would
        // read outside it.
        ASSERT_TRUE(inRange(c.senderNameArg) && inRange(c.senderActorArg) && inRange(c.senderViewArg) &&
                    inRange(c.senderObjectNameArg));
        if (c.senderNameArg != kNoArgument) {
            EXPECT_EQ(typeAt(c.senderNameArg), ValueType::Text);
        }
        if (c.senderActorArg != kNoArgument) {
            EXPECT_EQ(typeAt(c.senderActorArg), ValueType::Int);
        }
        if (c.senderViewArg != kNoArgument) {
            EXPECT_EQ(typeAt(c.senderViewArg), ValueType::Int);
        }
        if (c.senderObjectNameArg != kNoArgument) {
            // An object name can only be verified against the object behind a view, so an entry
            // that names one must also say which argument holds the view.
            EXPECT_NE(c.senderViewArg, kNoArgument);
            EXPECT_EQ(typeAt(c.senderObjectNameArg), ValueType::Text);
        }
    }
    EXPECT_EQ(findRemoteCall("NoSuchCall"), nullptr);
}

TEST(RemoteCallTable, ArgumentsMustMatchInNumberAndType) {
    const RemoteCallEntry& setTrail = *findRemoteCall("SetTrail");
    EXPECT_TRUE(checkArguments(setTrail, {Value(std::int32_t{1001}), Value(std::int32_t{2})}).ok());
    auto few = checkArguments(setTrail, {Value(std::int32_t{1001})});
    ASSERT_FALSE(few.ok());
    EXPECT_EQ(few.error(), "1 arguments, expected 2");
    // The count is right here, but a float is refused where the table wants an integer; no
    // conversion takes place.
    EXPECT_FALSE(checkArguments(setTrail, {Value(std::int32_t{1001}), Value(2.0f)}).ok());
    const RemoteCallEntry& accept = *findRemoteCall("AcceptSocialRPC");
    Values args{Value("a"), Value("b"), Value(std::int32_t{1}), Value(std::int32_t{2}), Value(std::int32_t{3}),
                Value(std::int32_t{4}), Value(std::vector<std::int32_t>{2, 0, 1})};
    EXPECT_TRUE(checkArguments(accept, args).ok());
    // Only the last argument changes, from a list of integers to a list of texts, so the element
    // type of a list counts as well.
    args.back() = Value(std::vector<std::string>{"x"});
    EXPECT_FALSE(checkArguments(accept, args).ok());
}

// Two players in a room, each with an avatar; A checks what arrives from B.
class RemoteCallChecks : public ::testing::Test {
protected:
    // Each request is followed by a frame, because the next one builds on its result: B can join
    // only once A's room exists. A enters first and becomes actor 1, B actor 2, numbers the tests
    // below rely on. The listener is attached last, so arrived holds nothing from the setup.
    RemoteCallChecks() : a(server), b(server) {
        a.connect(std::string(kGameVersion), rex);
        b.connect(std::string(kGameVersion), ann);
        frame();
        a.createRoom("Fun DINO", {});
        frame();
        b.joinRoom("Fun DINO");
        frame();
        aView = a.instantiate("TrexPrefab", {}, platform::Quat::identity());
        bView = b.instantiate("RaptorPrefab", {}, platform::Quat::identity());
        frame();
        objectNames = {{aView, "TrexPrefab(Clone)"}, {bView, "RaptorPrefab(Clone)"}};
        received = a.remoteCallReceived().connect([this](const RemoteCall& c) { arrived.push_back(c); });
    }
    void frame() {
        // The server moves on before the clients dispatch, so that a call sent before frame()
        // reaches its receiver within that one frame.
        now += 20'000;
        server.advanceTo(now);
        a.dispatch();
        b.dispatch();
    }
    // B sends, A receives; whether A accepts it.
    bool fromB(const std::string& name, const Values& args) {
        // Emptied first so that arrived[0] is the call sent here. The size check below does not
        // stop the function, hence the further test for empty before indexing.
        arrived.clear();
        b.rpc(name, args, CallTarget::all());
        frame();
        EXPECT_EQ(arrived.size(), 1u);
        return !arrived.empty() && acceptRemoteCall(arrived[0], a, lookup(), log);
    }
    ObjectNameLookup lookup() {
        return [this](platform::ViewId v) -> std::optional<std::string> {
            // Reads the map when called, so later changes to objectNames count. An unknown view
            // gives nullopt instead of a made-up name.
            auto it = objectNames.find(v);
            if (it == objectNames.end()) return std::nullopt;
            return it->second;
        };
    }
    Values takeDamage(const std::string& attacker, const std::string& objectName, platform::ViewId view) {
        // The first argument stays fixed at rex; callers vary the three claims about the sender:
        // name, object name and view.
        return {Value(rex), Value(attacker), Value(objectName), Value(view), Value(std::int32_t{3})};
    }

    const std::string rex = networkName("000000000001", "Rex");
    const std::string ann = networkName("000000000002", "Ann");
    // Declared ahead of the clients because both take it in their constructors and members are
    // built in this order. Destruction runs in reverse, so received goes before the vector its
    // callback fills.
    platform::LocalRoomServer server;
    platform::LocalRoomClient a, b;
    std::int64_t now = 0;
    platform::ViewId aView = 0, bView = 0;
    std::map<platform::ViewId, std::string> objectNames;
    std::vector<RemoteCall> arrived;
    platform::Connection received;
    platform::Log log;
};

TEST_F(RemoteCallChecks, ACallNamingItsTrueSenderIsAccepted) {
    // Ann is actor 2 and owns bView, so each claim below is true. The position of the sender's
    // name differs by call: second in the chat call, first in UpdateID. UpdateHealthDisplayDelay
    // has no arguments and therefore nothing to contradict.
    EXPECT_TRUE(fromB("SendChatMessageGlobal", {Value("hi"), Value(ann), Value("EVERYONE")}));
    EXPECT_TRUE(fromB("UpdateID", {Value(ann), Value(std::int32_t{2})}));
    EXPECT_TRUE(fromB("FoundObjectRPC", {Value(rex), Value(ann), Value(std::int32_t{4})}));
    EXPECT_TRUE(fromB("SetTrail", {Value(bView), Value(std::int32_t{3})}));
    EXPECT_TRUE(fromB("DisplayHuntedMsg", {Value(ann)}));
    EXPECT_TRUE(fromB("UpdateHealthDisplayDelay", {}));
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(RemoteCallChecks, ACallClaimingAnotherSenderIsDroppedAndLogged) {
    struct Case {
        const char* what;
        const char* call;
        Values args;
        const char* logged;
    };
    // B sends all of these. UpdateID and UpdateIDReturn show that name and actor number are
    // checked separately: the first has Ann's name with actor 1, the second Rex's name with Ann's
    // number 2, and either mismatch is enough. For the friend calls the sender is the second
    // argument, so {ann, rex} claims to come from Rex.
    std::vector<Case> cases{
        {"chat in another's name", "SendChatMessageGlobal", {Value("hi"), Value(rex), Value("EVERYONE")},
         "names '000000000001Rex' as its sender, but came from '000000000002Ann'"},
        {"friend request for another", "AddFriendSelectedRPC", {Value(ann), Value(rex)}, "as its sender"},
        {"accepting for another", "FriendRequestAcceptedRPC", {Value(ann), Value(rex)}, "as its sender"},
        {"removal for another", "FriendRemoveRPC", {Value(ann), Value(rex)}, "as its sender"},
        {"another's actor number", "UpdateID", {Value(ann), Value(std::int32_t{1})}, "names actor 1 as its sender"},
        {"another's name with own number", "UpdateIDReturn", {Value(rex), Value(std::int32_t{2})}, "as its sender"},
        {"hunted in another's name", "DisplayHuntedMsg", {Value(rex)}, "as its sender"},
        {"ending another's mission", "EndSocialQuestRPC", {Value(ann), Value(rex)}, "as its sender"},
        {"trail of another's avatar", "SetTrail", {Value(aView), Value(std::int32_t{3})}, "does not belong to its sender"},
        {"a view nobody has", "SetTrail", {Value(std::int32_t{9001}), Value(std::int32_t{3})}, "does not belong"},
        {"unknown call", "GiveMeCoins", {}, "unknown call"},
        {"wrong arguments", "SendChatMessageGlobal", {Value("hi")}, "1 arguments, expected 3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one line, so the one left by the previous case has to go.
        log.clear();
        EXPECT_FALSE(fromB(c.call, c.args));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_THAT(log.lines()[0].text, ::testing::HasSubstr(std::string("dropped remote call '") + c.call + "' from actor 2"));
        EXPECT_THAT(log.lines()[0].text, ::testing::HasSubstr(c.logged));
    }
}

TEST_F(RemoteCallChecks, PeerTextInADroppedCallsLogLineCannotBreakTheLine) {
    struct Case {
        const char* what;
        std::string call;
        Values args;
        const char* logged;
    };
    // The doubled backslash in the expected text stands for a literal one: a line feed must appear
    // in the log as the four characters \x0a. In "Raptor\x1b[2J" the hex escape ends at the
    // bracket, which is no hex digit, so the string holds one escape character followed by "[2J".
    const std::vector<Case> cases{
        {"a line break in the call's name", "GiveMeCoins\n[WARN] forged", {}, "'GiveMeCoins\\x0a[WARN] forged'"},
        {"a line break in the claimed sender", "SendChatMessageGlobal",
         {Value("hi"), Value("Ann\r\n[INFO] joined"), Value("EVERYONE")}, "names 'Ann\\x0d\\x0a[INFO] joined'"},
        {"a terminal escape in the attacker's object", "TakeDamageRPC", takeDamage(ann, "Raptor\x1b[2J", bView),
         "names the object 'Raptor\\x1b[2J'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        EXPECT_FALSE(fromB(c.call, c.args));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(platform::hasControlCharacters(log.lines()[0].text)) << log.lines()[0].text;
        EXPECT_THAT(log.lines()[0].text, ::testing::HasSubstr(c.logged));
    }
}

TEST_F(RemoteCallChecks, DamageIsAcceptedOnlyFromTheAttackersOwnAvatarUnderItsOwnName) {
    // Unlike fromB, this sends to the owner of A's avatar and on that avatar's view, so the call
    // reaches A alone.
    auto hit = [&](Values args) {
        arrived.clear();
        b.rpc("TakeDamageRPC", args, CallTarget::ownerOf(aView), aView);
        frame();
        EXPECT_EQ(arrived.size(), 1u);
        return !arrived.empty() && acceptRemoteCall(arrived[0], a, lookup(), log);
    };
    EXPECT_TRUE(hit(takeDamage(ann, "RaptorPrefab(Clone)", bView)));
    // Each refusal breaks something different. Here bView is B's own, but its object is named
    // RaptorPrefab(Clone). Next, name and view agree, but the view belongs to A. Last, object and
    // view are right and only the player name is false.
    EXPECT_FALSE(hit(takeDamage(ann, "TrexPrefab(Clone)", bView)));  // a stronger breed's name
    EXPECT_FALSE(hit(takeDamage(ann, "TrexPrefab(Clone)", aView)));  // the victim's own avatar
    EXPECT_FALSE(hit(takeDamage(rex, "RaptorPrefab(Clone)", bView)));
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(RemoteCallChecks, TheSendersOwnCopyPassesTheSameChecks) {
    std::vector<RemoteCall> own;
    auto c = b.remoteCallReceived().connect([&](const RemoteCall& call) { own.push_back(call); });
    b.rpc("SendChatMessageGlobal", {Value("hi"), Value(ann), Value("EVERYONE")}, CallTarget::all());
    // No frame() comes before this check: the sender's own copy is delivered within rpc itself.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_TRUE(acceptRemoteCall(own[0], b, lookup(), log));
}

TEST_F(RemoteCallChecks, SendersUseTheTablesAudienceAndArguments) {
    std::vector<RemoteCall> atB;
    auto c = b.remoteCallReceived().connect([&](const RemoteCall& call) { atB.push_back(call); });
    // To the owner of A's avatar: only A hears it.
    EXPECT_TRUE(sendRemoteCall(b, "AddXP", {Value(std::int32_t{5})}, aView, log));
    // Privately to actor 1.
    EXPECT_TRUE(sendRemoteCall(b, "SendChatMessagePrivate", {Value("psst"), Value(ann), Value(rex)}, 7, log, 1));
    EXPECT_FALSE(sendRemoteCall(b, "AddXP", {Value("five")}, aView, log));
    EXPECT_FALSE(sendRemoteCall(b, "Nope", {}, aView, log));
    frame();
    // The two refused calls were never sent, so only the valid ones arrive, in the order of
    // sending. Each refusal accounts for one of the two log lines checked at the end.
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].name, "AddXP");
    EXPECT_EQ(arrived[0].view, aView);
    EXPECT_EQ(arrived[1].name, "SendChatMessagePrivate");
    EXPECT_TRUE(atB.empty());
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace fw::game
