#include "platform/room/cluster_node.h"

#include <algorithm>

namespace fw::platform {

ClusterNode::ClusterNode(RoomDirectory& directory, ClusterNodeOptions options, RoomServerCore& core)
    : directory_(directory), options_(std::move(options)), core_(core) {
    core_.setPlacement(this);
}

ClusterNode::~ClusterNode() { core_.setPlacement(nullptr); }

void ClusterNode::tick(std::int64_t nowMillis) {
    if (left_ || (nextRenew_ >= 0 && nowMillis < nextRenew_)) return;
    nextRenew_ = nowMillis + options_.renewEvery.count();
    renew();
}

bool ClusterNode::noteHealth(bool ok, const std::string& error) {
    if (ok && !healthy_) logged_.emit(LogLevel::Info, "directory reachable again");
    if (!ok && healthy_) logged_.emit(LogLevel::Warning, "directory unreachable: " + error);
    healthy_ = ok;
    return ok;
}

void ClusterNode::renew() {
    std::vector<RoomInfo> mine = core_.rooms();
    NodeRecord self{options_.id, options_.address, static_cast<int>(core_.connectionCount())};
    auto published = directory_.publish(self, mine, Lease{options_.ttl, options_.renewEvery});
    if (!noteHealth(published.ok(), published.ok() ? "" : published.error())) return;
    // Renewing a claim also takes it again after the directory lost it (restarted empty).
    std::vector<std::string> names;
    for (auto& r : mine) names.push_back(r.name);
    auto claimed = directory_.claimAll(names, options_.id, options_.ttl);
    if (!noteHealth(claimed.ok(), claimed.ok() ? "" : claimed.error())) return;
    for (std::size_t i = 0; i < names.size() && i < claimed->size(); ++i)
        if (!(*claimed)[i]) logged_.emit(LogLevel::Warning, "room '" + names[i] + "' is claimed by another node as well");
    auto nodes = directory_.nodes();
    auto rooms = directory_.rooms();
    if (!noteHealth(nodes.ok() && rooms.ok(), !nodes.ok() ? nodes.error() : rooms.ok() ? "" : rooms.error())) return;

    std::vector<NodeRecord> others;
    for (auto& n : *nodes)
        if (n.id != options_.id) others.push_back(n);
    for (auto& n : others)
        if (!other(n.id)) logged_.emit(LogLevel::Info, "node '" + n.id + "' at " + n.address + " joined");
    for (auto& n : others_)
        if (std::none_of(others.begin(), others.end(), [&](const NodeRecord& x) { return x.id == n.id; }))
            logged_.emit(LogLevel::Info, "node '" + n.id + "' dropped out");
    others_ = std::move(others);

    std::vector<DirectoryRoom> remote;
    std::vector<RoomInfo> infos;
    for (auto& r : *rooms)
        if (r.node != options_.id) {
            remote.push_back(r);
            infos.push_back(r.room);
        }
    remote_ = std::move(remote);
    if (infos != remoteInfos_) {
        std::vector<RoomInfo> changed;
        std::vector<std::string> removed;
        for (auto& r : infos)
            if (std::find(remoteInfos_.begin(), remoteInfos_.end(), r) == remoteInfos_.end()) changed.push_back(r);
        for (auto& old : remoteInfos_)
            if (std::none_of(infos.begin(), infos.end(), [&](const RoomInfo& r) { return r.name == old.name; }))
                removed.push_back(old.name);
        remoteInfos_ = std::move(infos);
        core_.remoteRoomsChanged(changed, removed);
    }
}

void ClusterNode::leave() {
    if (left_) return;
    left_ = true;
    for (auto& r : core_.rooms()) (void)directory_.release(r.name, options_.id);
    (void)directory_.withdraw(options_.id);
}

const NodeRecord* ClusterNode::other(const std::string& id) const {
    for (auto& n : others_)
        if (n.id == id) return &n;
    return nullptr;
}

RoomPlacement::Decision ClusterNode::placeNewRoom(const std::string& room, int load) {
    // While the directory is out, players' requests do not wait on it: only the renewal tries it.
    if (!healthy_) return {Decision::Kind::Failed, "", "the directory is unreachable"};
    // Loads within a 32nd of this node's count as equal: what was read may be a renewal old, and
    // a player sent on a difference that is only that age would find the other node no emptier.
    const NodeRecord self{options_.id, options_.address, load};
    const int slack = load / 32;
    auto best = leastLoaded(others_, self, slack);
    if (best && best->id != options_.id) {
        // The view is up to a renewal old: a node killed since would take the player into a dead
        // link. Only a node the directory still lists receives a new room.
        if (!forgetDepartedNodes()) return {Decision::Kind::Failed, "", "the directory is unreachable"};
        best = leastLoaded(others_, self, slack);
    }
    if (best && best->id != options_.id) {
        // Until the next renewal says otherwise, count what is on the way there: the room's players
        // follow its creator, and every other node may be sending rooms there on the same view. A
        // burst of new rooms then fills the emptiest node up to the others rather than far past
        // them, which counting the creator alone, on each node apart, did.
        const int onTheWay = kMaxPlayersPerRoom * static_cast<int>(others_.size());
        for (auto& n : others_)
            if (n.id == best->id) n.load += onTheWay;
        return {Decision::Kind::Elsewhere, best->address, ""};
    }
    auto claimed = directory_.claim(room, options_.id, options_.ttl);
    if (!noteHealth(claimed.ok(), claimed.ok() ? "" : claimed.error())) return {Decision::Kind::Failed, "", claimed.error()};
    return {*claimed ? Decision::Kind::Here : Decision::Kind::Taken, "", ""};
}

std::optional<std::string> ClusterNode::locate(const std::string& room) {
    // While the directory is out the lobby still lists the others' rooms as last read, and their
    // nodes most likely still hold them: a join goes where the last read saw the room.
    auto lastSeen = [&]() -> std::optional<std::string> {
        for (auto& r : remote_)
            if (r.room.name == room)
                if (auto* n = other(r.node)) return n->address;
        return std::nullopt;
    };
    if (!healthy_) return lastSeen();
    auto held = directory_.holder(room);
    if (!noteHealth(held.ok(), held.ok() ? "" : held.error())) return lastSeen();
    if (!*held || **held == options_.id) return std::nullopt;
    if (auto* n = other(**held)) return n->address;
    // A node that has just joined: read the directory again before saying the room is missing.
    auto nodes = directory_.nodes();
    if (!noteHealth(nodes.ok(), nodes.ok() ? "" : nodes.error())) return lastSeen();
    for (auto& n : *nodes)
        if (n.id == **held) return n.address;
    return std::nullopt;  // the holder stopped; its claim runs out with it
}

std::optional<std::string> ClusterNode::openRoomElsewhere() {
    auto firstOpen = [&]() -> std::optional<std::string> {
        for (auto& r : remote_) {
            const RoomInfo& i = r.room;
            if (!i.open || !i.visible || i.players >= i.maxPlayers) continue;
            if (auto* n = other(r.node)) return n->address;
        }
        return std::nullopt;
    };
    if (!firstOpen()) return std::nullopt;
    // As for a new room: never send a player to a node that has dropped out since the last renewal.
    if (!healthy_ || !forgetDepartedNodes()) return std::nullopt;
    return firstOpen();
}

bool ClusterNode::forgetDepartedNodes() {
    auto nodes = directory_.nodes();
    if (!noteHealth(nodes.ok(), nodes.ok() ? "" : nodes.error())) return false;
    std::erase_if(others_, [&](const NodeRecord& n) {
        return std::none_of(nodes->begin(), nodes->end(), [&](const NodeRecord& x) { return x.id == n.id; });
    });
    return true;
}

void ClusterNode::roomClosed(const std::string& room) {
    auto released = directory_.release(room, options_.id);
    noteHealth(released.ok(), released.ok() ? "" : released.error());
}

}  // namespace fw::platform
