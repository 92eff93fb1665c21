// The stream's moment: the server gives every member of a room the same moment to sample its
// views, so that what each member receives from the others arrives together; the client moves its
// schedule onto it without changing its rate; a member that does not keep to it is still served.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/room/room_client_core.h"
#include "platform/room/room_server_core.h"

namespace fw::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int64_t kPeriod = kStreamPeriodMicros;

class Output : public RoomServerOutput {
public:
    void send(ConnectionId to, const wire::ServerMessage& m) override { sent.push_back({to, m}); }
    void close(ConnectionId) override {}
    template <typename T>
    std::vector<T> to(ConnectionId c) const {
        std::vector<T> out;
        for (auto& [id, m] : sent)
            if (id == c && std::holds_alternative<T>(m)) out.push_back(std::get<T>(m));
        return out;
    }
    std::vector<std::uint32_t> phasesTo(ConnectionId c) const {
        std::vector<std::uint32_t> out;
        for (auto& p : to<wire::StreamPhase>(c)) out.push_back(p.delayMicros);
        return out;
    }
    std::vector<std::pair<ConnectionId, wire::ServerMessage>> sent;
};

struct Server {
    explicit Server(RoomServerConfig config = {}) : core(std::move(config), out) {}
    ConnectionId enter(const std::string& name) {
        ConnectionId c = *core.open("", now);
        core.receive(c, wire::Hello{"v1.0", name, true, {}}, now);
        if (core.playersIn("Fun DINO")) core.receive(c, wire::JoinRoom{"Fun DINO", name, {}}, now);
        else core.receive(c, wire::CreateRoom{"Fun DINO", {}, name, {}}, now);
        return c;
    }
    void avatar(ConnectionId c, ViewId view) { core.receive(c, wire::Instantiate{{view, 0, "TrexPrefab", {}, {}}}, now); }
    void record(ConnectionId c, ViewId view, std::int64_t at) {
        now = at;
        core.receive(c, wire::Stream{{{view, {1, 2, 3}}}}, now);
    }
    Output out;
    RoomServerCore core;
    std::int64_t now = 1'000'000;
};

TEST(StreamPhase, EveryMemberIsGivenTheRoomsMomentOnJoining) {
    Server s;
    ConnectionId a = s.enter("000000000001Rex");  // the room's moment: 1.0 s, and every 100 ms after
    s.now += 30'000;
    ConnectionId b = s.enter("000000000002Ann");
    s.now += 1'220'000;
    ConnectionId c = s.enter("000000000003Bo");
    EXPECT_THAT(s.out.phasesTo(a), ElementsAre(0u));
    EXPECT_THAT(s.out.phasesTo(b), ElementsAre(70'000u));
    EXPECT_THAT(s.out.phasesTo(c), ElementsAre(50'000u));
    // After the room itself, so that it reaches a client that is in the room.
    std::vector<std::string> toC;
    for (auto& [id, m] : s.out.sent)
        if (id == c) toC.push_back(wire::messageName(m));
    EXPECT_THAT(toC, ::testing::IsSupersetOf({"RoomJoined", "StreamPhase"}));
    EXPECT_LT(std::find(toC.begin(), toC.end(), "RoomJoined"), std::find(toC.begin(), toC.end(), "StreamPhase"));

    RoomServerConfig off;
    off.alignStreamPhase = false;
    Server unaligned(off);
    ConnectionId d = unaligned.enter("000000000001Rex");
    EXPECT_THAT(unaligned.out.phasesTo(d), IsEmpty());
}

// A member whose records take 12 ms to arrive is told, once, to sample that much earlier; one that
// keeps its own schedule has every record relayed all the same, and is told again only every so
// often.
TEST(StreamPhase, LateMembersAreToldAgainAndOneThatIgnoresItIsStillServed) {
    Server s;
    ConnectionId a = s.enter("000000000001Rex");
    ConnectionId late = s.enter("000000000002Ann");
    ConnectionId own = s.enter("000000000003Bo");
    s.avatar(a, 1001);
    s.avatar(late, 2001);
    s.avatar(own, 3001);
    const std::int64_t moment = 1'000'000;
    constexpr std::int64_t kTransit = 12'000;
    // `late` keeps to what it was told: it samples at the delay from the last phase it got (sent at
    // `toldAt`), and its record arrives kTransit later. `own` always samples 40 ms past the moment.
    std::int64_t toldAt = s.now, delay = s.out.phasesTo(late).back();
    int ownSent = 0;
    for (int k = 1; k <= 60; ++k) {
        std::int64_t at = moment + k * kPeriod;
        s.record(a, 1001, at + 500);
        std::int64_t lateAt = toldAt + delay + ((at - toldAt - delay) / kPeriod) * kPeriod + kTransit;
        std::size_t toldBefore = s.out.phasesTo(late).size();
        s.record(late, 2001, lateAt);
        if (s.out.phasesTo(late).size() > toldBefore) {
            toldAt = s.now;
            delay = s.out.phasesTo(late).back();
        }
        s.record(own, 3001, at + 40'000);
        ++ownSent;
    }
    // Told on joining, then once: to sample 12 ms before the moment, so that its records land on it.
    auto toLate = s.out.phasesTo(late);
    ASSERT_EQ(toLate.size(), 2u);
    EXPECT_EQ((toldAt + toLate[1] + kTransit - moment) % kPeriod, 0);
    // Six seconds of records 40 ms off: told again at most every two seconds.
    auto toOwn = s.out.phasesTo(own);
    EXPECT_GE(toOwn.size(), 2u);
    EXPECT_LE(toOwn.size(), 4u);
    std::size_t fromOwn = 0;
    for (auto& d : s.out.to<wire::StreamDelivered>(a))
        for (auto& r : d.records) fromOwn += r.view == 3001;
    EXPECT_EQ(fromOwn, static_cast<std::size_t>(ownSent));
}

// --- the client -----------------------------------------------------------------------------------

// A client in a room over a scripted link whose clock the test sets; the game's clock runs the same
// way, from another origin.
class ScriptedClient final : public RoomClientCore {
public:
    using RoomClientCore::linkOpened;
    using RoomClientCore::received;
    std::int64_t link = 0;
    std::vector<std::int64_t> streamedAt;  // link time of each Stream sent

protected:
    bool openLink(std::string&) override { return true; }
    void sendToServer(const wire::ClientMessage& m) override {
        if (std::holds_alternative<wire::Stream>(m)) streamedAt.push_back(link);
    }
    void closeLink() override {}
    std::int64_t linkMicros() const override { return link; }
};

class ClientPhase : public ::testing::Test {
protected:
    ClientPhase() {
        c.connect("v1.0", "000000000001Rex");
        c.linkOpened();
        c.received(wire::Welcome{});
        c.received(wire::LobbyJoined{});
        c.dispatch();
        c.createRoom("Fun DINO", {});
        c.received(wire::RoomJoined{"Fun DINO", 1, 1, {{1, "000000000001Rex", {}}}, {}});
        c.dispatch();
        ViewId v = c.instantiate("TrexPrefab", Vec3{}, Quat::identity());
        c.setStreamSource(v, [] { return std::vector<std::uint8_t>{1}; });
    }
    // Frames every 4 ms of both clocks up to `until` (link time), skipping a stall.
    void play(std::int64_t until, std::int64_t stallFrom = -1, std::int64_t stallUntil = -1) {
        for (; c.link < until; c.link += 4'000) {
            if (c.link >= stallFrom && c.link < stallUntil) continue;
            c.sampleStream(c.link + kGameOrigin);
        }
    }
    static constexpr std::int64_t kGameOrigin = 7'000'000;
    ScriptedClient c;
};

TEST_F(ClientPhase, TheScheduleMovesOntoTheRoomsMomentAndKeepsItsRate) {
    c.link = 12'000;
    play(300'000);
    ASSERT_FALSE(c.streamedAt.empty());
    EXPECT_EQ(c.streamedAt.front(), 12'000) << "the first sample goes at once";
    // The moment: 30 ms after this arrives at 0.3 s, so at 30 ms past each tenth of a second.
    c.received(wire::StreamPhase{30'000});
    std::size_t before = c.streamedAt.size();
    play(3'300'000);
    std::vector<std::int64_t> after(c.streamedAt.begin() + static_cast<std::ptrdiff_t>(before), c.streamedAt.end());
    ASSERT_EQ(after.size(), 30u) << "ten a second, as before";
    for (std::int64_t at : after) EXPECT_EQ(at % kPeriod, 32'000) << at;  // the first frame at or after it
    std::int64_t previous = c.streamedAt[before - 1];
    EXPECT_GE(after.front() - previous, kPeriod / 2) << "no sample comes much sooner than the rate allows";

    // A stall of a quarter of a second: one sample when the frames come back, then the moment again.
    before = c.streamedAt.size();
    play(4'300'000, 3'500'000, 3'750'000);
    std::vector<std::int64_t> resumed(c.streamedAt.begin() + static_cast<std::ptrdiff_t>(before), c.streamedAt.end());
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(std::count(resumed.begin(), resumed.end(), 3'752'000), 1);
    for (std::int64_t at : resumed) {
        if (at == 3'752'000) continue;
        EXPECT_EQ(at % kPeriod, 32'000) << at;
    }
}

}  // namespace
}  // namespace fw::platform
