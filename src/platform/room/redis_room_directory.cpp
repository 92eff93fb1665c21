/*
 * Keeps node entries and room-name claims as expiring Redis keys, so whatever a stopped node
 * leaves behind disappears by itself. Most operations send one blocking command at a time through
 * run(), which reconnects when needed and turns failures into error results; claimAll() pipelines
 * its commands on the same connection instead. Reads of the cluster go through entries(), from
 * which nodes() and rooms() each take their part. The methods share one connection without a lock,
 * so calls must come one at a time.
 */
#include "platform/room/redis_room_directory.h"

#include <hiredis/hiredis.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace fw::platform {

namespace {

constexpr std::string_view kNodeKey = "fernwild:node:";
constexpr std::string_view kNodesKey = "fernwild:nodes";
constexpr std::string_view kRoomKey = "fernwild:room:";

// Renews the name when the node holds it already, takes it when it is free or held by a node whose
// entry has run out (ARGV[3] is the prefix of node keys): a node that died just after it made a room
// leaves a claim that would outlive its entry by up to a renewal.
constexpr std::string_view kClaimScript =
    "local v = redis.call('GET', KEYS[1]) "
    "if v == ARGV[1] then redis.call('PEXPIRE', KEYS[1], ARGV[2]) return 1 end "
    "if v == false or redis.call('EXISTS', ARGV[3] .. v) == 0 then "
    "redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end "
    "return 0";
// Every node entry in one round trip: id, value and milliseconds left for each, pruning from the set
// the ids whose entry has run out (ARGV[1] is the prefix of node keys).
constexpr std::string_view kEntriesScript =
    "local out = {} "
    "for _, id in ipairs(redis.call('SMEMBERS', KEYS[1])) do "
    "local k = ARGV[1] .. id "
    "local v = redis.call('GET', k) "
    "if v then out[#out + 1] = id out[#out + 1] = v out[#out + 1] = redis.call('PTTL', k) "
    "else redis.call('SREM', KEYS[1], id) end "
    "end "
    "return out";
// Comparing and deleting in one script keeps the two steps atomic. With a separate GET and DEL,
// the claim could expire and pass to another node in between, and the DEL would remove that node's
// claim.
constexpr std::string_view kReleaseScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0";

std::string key(std::string_view prefix, std::string_view name) { return std::string(prefix) + std::string(name); }

// Splits milliseconds into whole seconds and the remaining microseconds: 1500 ms becomes 1 s and
// 500000 us.
timeval toTimeval(std::chrono::milliseconds t) {
    return timeval{static_cast<time_t>(t.count() / 1000), static_cast<suseconds_t>((t.count() % 1000) * 1000)};
}

}  // namespace

// Owns one hiredis reply and frees it with freeReplyObject, so text taken from the reply must be
// copied if it is to outlive this object.
struct RedisRoomDirectory::Reply {
    std::unique_ptr<redisReply, void (*)(void*)> r{nullptr, freeReplyObject};
};

std::optional<HostPort> parseRedisUrl(std::string_view url) {
    constexpr std::string_view scheme = "redis://";
    if (!url.starts_with(scheme)) return std::nullopt;
    return parseHostPort(url.substr(scheme.size()));
}

RedisRoomDirectory::RedisRoomDirectory(HostPort server, std::chrono::milliseconds timeout)
    : server_(std::move(server)), timeout_(timeout) {}

RedisRoomDirectory::~RedisRoomDirectory() {
    if (context_) redisFree(context_);
}

// Builds the object, connects, then sends PING, so success means that the server has answered a
// command and not merely accepted a connection. The constructor is private, hence the plain new.
Result<std::unique_ptr<RedisRoomDirectory>> RedisRoomDirectory::connect(HostPort server,
                                                                         std::chrono::milliseconds timeout) {
    std::unique_ptr<RedisRoomDirectory> d(new RedisRoomDirectory(std::move(server), timeout));
    FW_TRY(d->reconnect());
    FW_TRY(d->run({"PING"}));
    return d;
}

// Replaces any old context. On return context_ is either a usable connection or null, so a failed
// attempt leaves the next call to try again.
Result<void> RedisRoomDirectory::reconnect() {
    if (context_) redisFree(context_);
    context_ = redisConnectWithTimeout(server_.host.c_str(), server_.port, toTimeval(timeout_));
    std::string where = "redis://" + server_.host + ":" + std::to_string(server_.port);
    if (!context_) return fail("cannot reach the directory at " + where);
    if (context_->err) {
        std::string why = context_->errstr;
        redisFree(context_);
        context_ = nullptr;
        return fail("cannot reach the directory at " + where + ": " + why);
    }
    // The timeout given at connection time covers only connecting; this one bounds the later reads
    // and writes.
    redisSetTimeout(context_, toTimeval(timeout_));
    return {};
}

// Sends one command and waits for its reply. The arguments are views read only during the call, so
// temporaries built in the caller's argument list live long enough.
Result<RedisRoomDirectory::Reply> RedisRoomDirectory::run(std::initializer_list<std::string_view> args) {
    if (!context_ || context_->err) FW_TRY(reconnect());
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (auto a : args) {
        // Pointers go with explicit lengths, so the views need no terminating zero and an argument
        // may hold arbitrary bytes.
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    Reply reply;
    reply.r.reset(static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    if (!reply.r) {
        // A null reply means that the connection failed. The error text belongs to the context and
        // has to be copied before the context is freed.
        std::string why = context_->errstr;
        redisFree(context_);  // the next call connects afresh
        context_ = nullptr;
        return fail("directory: " + why);
    }
    // Here Redis answered and refused the command, so the connection is kept for the next call.
    if (reply.r->type == REDIS_REPLY_ERROR) return fail("directory: " + std::string(reply.r->str, reply.r->len));
    return reply;
}

Result<void> RedisRoomDirectory::publish(const NodeRecord& node, const std::vector<RoomInfo>& rooms, Lease lease) {
    nlohmann::json j;
    j["address"] = node.address;
    j["load"] = node.load;
    // The lease is stored with the entry because Redis reports only the time left; entries() needs
    // both numbers to work out how late a renewal is.
    j["ttl"] = lease.ttl.count();
    j["renew"] = lease.renewEvery.count();
    j["rooms"] = nlohmann::json::array();
    for (auto& r : rooms)
        j["rooms"].push_back({{"name", r.name}, {"players", r.players}, {"max", r.maxPlayers}, {"open", r.open},
                              {"visible", r.visible}});
    // A name that is not valid UTF-8 would make dump() throw by default; the replace handler
    // substitutes the bad bytes instead.
    std::string value = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string px = std::to_string(lease.ttl.count());
    // The entry is written before its id joins the set. In the other order, a reader running
    // kEntriesScript in between would find no entry and prune the id. Adding an id already in the
    // set changes nothing.
    FW_TRY(run({"SET", key(kNodeKey, node.id), value, "PX", px}));
    FW_TRY(run({"SADD", kNodesKey, node.id}));
    return {};
}

Result<void> RedisRoomDirectory::withdraw(const std::string& node) {
    // Deleting the entry first is enough to hide the node: if the second command fails, the next
    // entries() call prunes the leftover id.
    FW_TRY(run({"DEL", key(kNodeKey, node)}));
    FW_TRY(run({"SREM", kNodesKey, node}));
    return {};
}

Result<std::vector<RedisRoomDirectory::Entry>> RedisRoomDirectory::entries() {
    // The "1" tells Redis that one key name follows; the argument after it reaches the script as
    // ARGV[1].
    auto got = run({"EVAL", kEntriesScript, "1", kNodesKey, kNodeKey});
    if (!got) return fail(got.error());
    const redisReply& r = *got->r;
    std::vector<Entry> out;
    if (r.type != REDIS_REPLY_ARRAY) return out;
    // The script returns a flat list in groups of three, and the bound ignores an incomplete last
    // group.
    for (std::size_t i = 0; i + 2 < r.elements; i += 3) {
        const redisReply* id = r.element[i];
        const redisReply* value = r.element[i + 1];
        const redisReply* left = r.element[i + 2];
        if (id->type != REDIS_REPLY_STRING || value->type != REDIS_REPLY_STRING) continue;
        // With exceptions turned off, malformed JSON comes back as a discarded value, which the
        // next line tests.
        auto j = nlohmann::json::parse(std::string_view(value->str, value->len), nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;  // not ours to read; skipped, not fatal
        // Two renewals late: the node has most likely stopped, though its entry lives on a while.
        long long ttl = j.value("ttl", 0LL), renew = j.value("renew", 0LL);
        // The lease less the time left is the entry's age. With ttl 15000 and renew 5000, 4000 ms
        // left means an age of 11000, over the limit of 10000, so the node is skipped; with 5000
        // left it is kept.
        if (ttl > 0 && renew > 0 && left->type == REDIS_REPLY_INTEGER && ttl - left->integer > 2 * renew) continue;
        Entry e;
        e.node.id.assign(id->str, id->len);
        e.node.address = j.value("address", "");
        e.node.load = j.value("load", 0);
        if (auto rs = j.find("rooms"); rs != j.end() && rs->is_array())
            for (auto& room : *rs)
                if (room.is_object())
                    e.rooms.push_back({room.value("name", ""), room.value("players", 0), room.value("max", 0),
                                       room.value("open", true), room.value("visible", true)});
        out.push_back(std::move(e));
    }
    // SMEMBERS promises no order, so sorting by id gives callers a stable one.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.node.id < b.node.id; });
    return out;
}

Result<std::vector<NodeRecord>> RedisRoomDirectory::nodes() {
    auto e = entries();
    if (!e) return fail(e.error());
    std::vector<NodeRecord> out;
    for (auto& x : *e) out.push_back(x.node);
    return out;
}

Result<std::vector<DirectoryRoom>> RedisRoomDirectory::rooms() {
    auto e = entries();
    if (!e) return fail(e.error());
    std::vector<DirectoryRoom> out;
    // Rooms come out grouped by node in id order, and within a node in the order it published
    // them.
    for (auto& x : *e)
        for (auto& r : x.rooms) out.push_back({x.node.id, r});
    return out;
}

Result<bool> RedisRoomDirectory::claim(const std::string& room, const std::string& node,
                                       std::chrono::milliseconds ttl) {
    auto r = run({"EVAL", kClaimScript, "1", key(kRoomKey, room), node, std::to_string(ttl.count()), kNodeKey});
    if (!r) return fail(r.error());
    // False means that another node with a live entry holds the name; a failed command is returned
    // as an error above, so callers can tell the two apart.
    return r->r->type == REDIS_REPLY_INTEGER && r->r->integer == 1;
}

Result<std::vector<bool>> RedisRoomDirectory::claimAll(const std::vector<std::string>& rooms,
                                                       const std::string& node, std::chrono::milliseconds ttl) {
    if (rooms.empty()) return std::vector<bool>{};
    if (!context_ || context_->err) FW_TRY(reconnect());
    std::string px = std::to_string(ttl.count());
    for (auto& room : rooms) {
        std::string k = key(kRoomKey, room);
        const char* argv[] = {"EVAL", kClaimScript.data(), "1", k.data(), node.data(), px.data(), kNodeKey.data()};
        const std::size_t lengths[] = {4, kClaimScript.size(), 1, k.size(), node.size(), px.size(), kNodeKey.size()};
        // This only formats the command into the context's output buffer, copying the arguments,
        // so k may go out of scope after each round.
        redisAppendCommandArgv(context_, 7, argv, lengths);
    }
    std::vector<bool> out;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        void* raw = nullptr;
        // The first call here sends everything buffered, then replies arrive in command order, so
        // out[i] answers rooms[i].
        if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
            std::string why = context_->errstr;
            // Dropping the connection also discards replies still on their way, which later
            // commands would otherwise take for their own. Redis may already have carried out some
            // of the claims.
            redisFree(context_);
            context_ = nullptr;
            return fail("directory: " + why);
        }
        Reply reply;
        reply.r.reset(static_cast<redisReply*>(raw));
        out.push_back(reply.r->type == REDIS_REPLY_INTEGER && reply.r->integer == 1);
    }
    return out;
}

Result<void> RedisRoomDirectory::release(const std::string& room, const std::string& node) {
    // The script's result is ignored: releasing a name that is free or held by another node
    // changes nothing and still succeeds.
    FW_TRY(run({"EVAL", kReleaseScript, "1", key(kRoomKey, room), node}));
    return {};
}

Result<std::optional<std::string>> RedisRoomDirectory::holder(const std::string& room) {
    auto r = run({"GET", key(kRoomKey, room)});
    if (!r) return fail(r.error());
    // A name nobody has claimed gives a nil reply, returned as an empty optional and not as an
    // error.
    if (r->r->type != REDIS_REPLY_STRING) return std::optional<std::string>{};
    std::string node(r->r->str, r->r->len);
    // A claim outliving its node's entry holds nothing: the next claim takes it.
    auto alive = run({"EXISTS", key(kNodeKey, node)});
    if (!alive) return fail(alive.error());
    if (alive->r->type != REDIS_REPLY_INTEGER || alive->r->integer == 0) return std::optional<std::string>{};
    return std::optional<std::string>{std::move(node)};
}

}  // namespace fw::platform
