/*
 * Plays scenario text against a simulated world and reports each file as passed or failed. The
 * source is parsed into statements, an Executor runs them in order on a World built for that file
 * alone, and the first failure ends the file with its line number. std::visit picks the exec
 * overload for a statement and, for one aimed at a device, the act overload for its verb. Each
 * returns an empty Outcome on success or the reason it failed. Statements that wait do so by
 * running frames of simulated time, and the results are added up into the program's exit status.
 */
#include "runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gamekit/game_state.h"
#include "net/network_names.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "profile/startup.h"
#include "scene_query.h"
#include "subjects.h"

namespace fw::sim {

using namespace platform;

namespace {

// The world scene that the play shortcuts load.
constexpr const char* kWorldScene = "Main1";
// How long `play online` may take to connect and join, in simulated time.
constexpr std::int64_t kJoinMicros = 30'000'000;
// Bounds the visit loop, which would not end by itself if the object stayed or new matches kept
// turning up.
constexpr int kMaxVisits = 100;
constexpr float kAwayDistance = 500.0f;

// detail ends the FAIL line and notes follow it, indented, on lines of their own. An Outcome
// holding one of these means failure and an empty one success, so `if (Outcome failed = ...)` is
// entered when something went wrong.
struct Failure {
    std::string detail;
    std::vector<std::string> notes;
};
using Outcome = std::optional<Failure>;

Outcome failure(std::string detail) { return Failure{std::move(detail), {}}; }

// Turns the sense round: a Result tests true on success, an Outcome on failure.
Outcome fromResult(const Result<void>& r) {
    if (r) return std::nullopt;
    return failure(r.error());
}

// The literal's kind decides the type of the argument, which the operation's signature is later
// matched against, so an integer literal and a decimal one do not give the same Value.
Value toValue(const Literal& l) {
    switch (l.kind) {
        case Literal::Kind::Int: return Value(static_cast<std::int32_t>(l.integer));
        case Literal::Kind::Float: return Value(static_cast<float>(l.decimal));
        case Literal::Kind::Bool: return Value(l.boolean);
        case Literal::Kind::Text: return Value(l.text);
    }
    return Value();
}

bool dialogOrDescription(const Subject& s) {
    return s.kind == Subject::Kind::Dialog || s.kind == Subject::Kind::Description;
}

// Keeps nothing between statements but the reference to the world, which must outlive it; whatever
// one statement leaves for the next lives in the World and its devices. A new statement or verb
// type needs its own exec or act overload, or the visits do not compile.
class Executor {
public:
    explicit Executor(World& world) : world_(world) {}

    Outcome run(const Statement& s) {
        return std::visit([&](const auto& body) { return exec(body); }, s.body);
    }

private:
    // --- world statements ---------------------------------------------------------------------

    Outcome exec(const SeedStatement& s) { return fromResult(world_.setSeed(s.seed)); }
    Outcome exec(const FrameStatement& s) { return fromResult(world_.setFrame(s.micros)); }
    Outcome exec(const LatencyStatement& s) { return fromResult(world_.setLatency(s.micros)); }
    Outcome exec(const ServerStatement& s) { return fromResult(world_.server(s.action)); }
    Outcome exec(const DeviceStatement& s) {
        auto d = world_.addDevice(s);
        if (!d) return failure(d.error());
        return std::nullopt;
    }
    Outcome exec(const WaitStatement& s) { return fromResult(world_.advance(s.micros)); }

    // Judged at once, without running a frame. A condition that cannot be evaluated fails with its
    // own reason, apart from one that was evaluated and does not hold.
    Outcome exec(const ExpectStatement& s) {
        auto verdict = check(world_, s.condition);
        if (!verdict) return failure(verdict.error());
        if (verdict->holds) return std::nullopt;
        return mismatch(s.condition, *verdict, "");
    }

    // The condition is checked before the first frame and again after the last, so one that
    // already holds costs no time and a limit of 0 still gets one check.
    Outcome exec(const WaitUntilStatement& s) {
        std::int64_t waited = 0;
        while (true) {
            auto verdict = check(world_, s.condition);
            if (!verdict) return failure(verdict.error());
            if (verdict->holds) return std::nullopt;
            if (waited >= s.withinMicros)
                return mismatch(s.condition, *verdict, " within " + showTime(s.withinMicros) + " s");
            // The last step is cut to what is left, so the wait never runs past its limit: with 20
            // ms frames and a limit of 50 ms the steps are 20, 20 and 10, with four checks in all.
            std::int64_t step = std::min(world_.frameMicros(), s.withinMicros - waited);
            if (auto ok = world_.frame(step); !ok) return failure(ok.error());
            waited += step;
        }
    }

    // For a dialog or description the texts on that device's screen are added as notes, to show
    // what was there instead.
    Outcome mismatch(const Condition& c, const Verdict& v, const std::string& within) {
        Failure f{"expected " + v.expected + within + ", got " + v.got, {}};
        if (dialogOrDescription(c.subject)) f.notes = screenTexts(world_, c.subject.device);
        return f;
    }

    // --- device statements ----------------------------------------------------------------------

    Outcome exec(const DeviceAction& a) {
        SimDevice* sim = world_.find(a.device);
        if (!sim) return failure("unknown device " + a.device);
        Outcome out = std::visit([&](const auto& verb) { return act(*sim, verb); }, a.verb);
        // Runs whether the verb succeeded or not, once it has returned.
        world_.afterStatement();
        return out;
    }

    // Gives findObject a way to turn a device's name into its actor number. An empty answer comes
    // with its reason in why: either there is no such device, or it is not in a room.
    ActorLookup actors() {
        return [this](const std::string& name, std::string& why) -> std::optional<ActorNumber> {
            if (!world_.find(name)) {
                why = "unknown device " + name;
                return std::nullopt;
            }
            auto actor = world_.actorOf(name);
            if (!actor) why = name + " is not in a room";
            return actor;
        };
    }

    // An object for a statement that acts on it: only active ones count.
    Result<Object*> activeObject(SimDevice& sim, const ObjectRef& ref) {
        Found f = findObject(sim.device(), ref, true, actors());
        if (!f.object) return fail(f.why);
        return f.object;
    }

    Outcome act(SimDevice& sim, const BootAction&) {
        // Booting a device that has already started restarts it first; one that has not goes
        // straight to scene 0.
        if (sim.started)
            if (auto ok = world_.restart(sim); !ok) return failure(ok.error());
        if (!sim.device().catalog().nameAt(0)) return failure("the game has no scenes: nothing to boot");
        sim.started = true;
        sim.device().loadScene(0);
        return std::nullopt;
    }

    // Called before a verb changes anything, so a missing scene fails with a clear reason and
    // leaves the device as it was.
    Outcome needScene(SimDevice& sim, const std::string& scene, const std::string& what) {
        if (sim.device().catalog().builder(scene)) return std::nullopt;
        return failure("no scene " + quote(scene) + " in the game: " + what + " is not built yet");
    }

    Outcome act(SimDevice& sim, const LoadAction& a) {
        if (auto missingScene = needScene(sim, a.scene, "that scene")) return missingScene;
        // Marks the device as started although it never went through scene 0, so a later boot
        // restarts it.
        sim.started = true;
        sim.device().loadScene(a.scene);
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const PlayOfflineAction&) {
        if (auto missingScene = needScene(sim, kWorldScene, "the world")) return missingScene;
        Device& d = sim.device();
        // The play values and the offline flag are set before the load, so they are in place when
        // the world scene is built.
        game::writePlayValues(d);
        d.state<game::GameState>().OfflinePlay = true;
        sim.started = true;
        d.loadScene(kWorldScene);
        return std::nullopt;
    }

    // Joins the room, or creates it if joining fails, and then loads the world. The handlers move
    // step along while the loop further down runs frames: for a room that does not exist yet, from
    // Connecting through Joining and Creating to Joined.
    Outcome act(SimDevice& sim, const PlayOnlineAction& a) {
        if (auto missingScene = needScene(sim, kWorldScene, "the world")) return missingScene;
        Device& d = sim.device();
        RoomClient& room = d.room();
        game::writePlayValues(d);
        d.state<game::GameState>().OfflinePlay = false;
        sim.started = true;
        if (room.inRoom()) return failure(sim.name() + " is already in the room " + quote(room.roomName()));

        enum class Step { Connecting, Joining, Creating, Joined, Failed };
        Step step = Step::Connecting;
        std::string reason;
        // The handlers write to step and reason, which are locals, so they must not outlive this
        // function. Being declared after both, the list is destroyed before them on an early
        // return.
        std::vector<Connection> listening;
        listening.push_back(room.joinedLobby().connect([&] {
            // Only the first arrival in the lobby starts a join; a later one must not ask for the
            // room again.
            if (step != Step::Connecting) return;
            step = Step::Joining;
            room.joinRoom(a.room);
        }));
        listening.push_back(room.connectFailed().connect([&](const std::string& why) {
            step = Step::Failed;
            reason = "could not connect to the room service: " + why;
        }));
        // Any failure to join is answered by trying to create the room, and its reason is dropped:
        // if that fails too, the reason given for the creation is the one reported.
        listening.push_back(room.joinRoomFailed().connect([&](const std::string&) {
            if (step != Step::Joining) return;
            step = Step::Creating;
            room.createRoom(a.room, RoomOptions{kMaxPlayersPerRoom, true, true});
        }));
        listening.push_back(room.createRoomFailed().connect([&](const std::string& why) {
            step = Step::Failed;
            reason = "could not join or create the room " + quote(a.room) + ": " + why;
        }));
        listening.push_back(room.disconnected().connect([&](const std::string& why) {
            step = Step::Failed;
            reason = "lost the connection to the room service: " + why;
        }));
        listening.push_back(room.joinedRoom().connect([&] {
            // As the lobby does: nothing more is delivered until the world has loaded.
            room.setDeliveryPaused(true);
            step = Step::Joined;
        }));

        game::Profile profile = game::profileOf(d);
        const std::string name = game::networkName(profile.getText("ID"), profile.getText("PlayerName"));
        // There are three places to start from. In the lobby already, no joinedLobby signal is to
        // be expected, so the step is set and the join sent here; in the other two cases the
        // joinedLobby handler does both.
        if (room.isConnected()) {
            if (room.inLobby()) {
                step = Step::Joining;
                room.joinRoom(a.room);
            } else {
                room.joinLobby();
            }
        } else {
            room.connect(std::string(game::kGameVersion), name);
        }
        // exec calls this only after the verb has returned, but frames are about to run inside
        // this one, so it is called here as well.
        world_.afterStatement();
        std::int64_t waited = 0;
        // The steps change only in the handlers, so frames must keep running for any of them to be
        // reached. At 20,000 microseconds a frame, the limit of 30,000,000 allows 1500 frames.
        while (step != Step::Joined && step != Step::Failed) {
            if (waited >= kJoinMicros)
                return failure("could not join the room " + quote(a.room) + " within " + showTime(kJoinMicros) + " s");
            if (auto ok = world_.frame(); !ok) return failure(ok.error());
            waited += world_.frameMicros();
        }
        // Dropped before the world loads: from here on the room's signals belong to the game, and
        // step and reason are about to go out of scope.
        listening.clear();
        if (step == Step::Failed) return failure(reason);
        // Written only once the room has really been joined, so a failed attempt leaves the last
        // value in place.
        profile.setText("LatestRoom", a.room);
        d.loadScene(kWorldScene);
        // Undoes the pause set in the joinedRoom handler, and must come after the load so that
        // what was held back finds the world scene.
        room.setDeliveryPaused(false);
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const OpAction& a) {
        Device& d = sim.device();
        Component* target = nullptr;
        const std::string where = sceneName(d);
        if (a.object) {
            // The false lets inactive objects be found too. The flag of findComponent below has
            // the opposite sense: there it is true that takes them in.
            Found f = findObject(d, *a.object, false, actors());
            if (!f.object) return failure(f.why);
            target = f.object->getByClass(a.className);
            if (!target) {
                // Tells a class the device does not know, often a misspelt name, from a known one
                // that this object just does not have.
                if (!classKnown(d, a.className))
                    return failure("unknown class " + a.className + " (no component of that class on device " + sim.name() + ")");
                return failure(a.object->written + " has no " + a.className);
            }
        } else {
            // The first of the scene in builder order, on an inactive object too (a hidden panel's).
            target = findComponent(d, a.className, true);
            if (!target) {
                if (!classKnown(d, a.className))
                    return failure("unknown class " + a.className + " (no component of that class on device " + sim.name() + ")");
                return failure("no " + a.className + " in " + where);
            }
        }
        Values args;
        for (const auto& l : a.args) args.push_back(toValue(l));
        const OperationTable& table = d.operationsFor(*target);
        const OperationEntry* op = table.find(a.operation);
        if (!op) return failure("unknown operation: " + a.className + " has no operation " + a.operation);
        // Checked before the call so that the failure can show the expected signature beside the
        // one given; what is left for the call to report is a refusal.
        if (!OperationTable::argumentsMatch(*op, args))
            return failure(a.className + "." + a.operation + " takes " + OperationTable::signature(op->params) +
                           ", not " + OperationTable::signature(args));
        if (d.call(*target, a.operation, args) != CallStatus::Ok)
            return failure(a.className + "." + a.operation + " refused the call");
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const ClickAction& a) {
        auto o = activeObject(sim, a.object);
        if (!o) return failure(o.error());
        // The button has to be on the named object itself, whereas typing below looks for the text
        // input through the object's children.
        auto* button = (*o)->get<Button>();
        if (!button) return failure(a.object.written + " has no button");
        if (!button->click()) return failure("the button " + a.object.written + " cannot be clicked (not interactable)");
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const TypeAction& a) {
        auto o = activeObject(sim, a.object);
        if (!o) return failure(o.error());
        auto* input = (*o)->getInChildren<TextInput>(true);
        if (!input) return failure(a.object.written + " has no text input");
        input->setText(a.text);
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const KeyAction& a) {
        Input& input = sim.device().input();
        switch (a.press) {
            case Press::Down: input.pressKey(a.key); break;
            case Press::Up: input.releaseKey(a.key); break;
            case Press::Tap: {
                // Pressed now and released only after the next frame. Released at once, the key
                // would be up again before any frame ran, and the game would never see it held.
                input.pressKey(a.key);
                // The callback runs after this function has returned, so it carries its own copy
                // of the key's name.
                std::string key = a.key;
                Device* d = &sim.device();
                sim.afterNextFrame.push_back([d, key] { d->input().releaseKey(key); });
                break;
            }
        }
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const AxisAction& a) {
        sim.device().input().setAxis(a.axis, static_cast<float>(a.value));
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const StickAction& a) {
        Device& d = sim.device();
        Component* joystick = findComponent(d, "Joystick", false);
        if (!joystick) return failure("no Joystick in " + sceneName(d) + ": the joystick is not built yet");
        // The position is set through a field looked up by name, so its presence, its setter and
        // its kind are all checked before the setter is called with a vector.
        const FieldEntry* f = fieldOf(d, *joystick, "heldPosition");
        if (!f || !f->set || f->kind != FieldKind::Vector) return failure("the Joystick publishes no heldPosition to hold");
        sim.stick = Vec3{static_cast<float>(a.x), static_cast<float>(a.y), 0.0f};
        f->set(*joystick, *sim.stick);
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const TouchAction& a) {
        Input& input = sim.device().input();
        Vec2 at{static_cast<float>(a.x), static_cast<float>(a.y)};
        // Replaces finger 0 and keeps the others: with fingers 0 and 1 down, 1 is copied over and
        // 0 added anew with its new place and phase. input refers to the device's own object and
        // not to a local, so the copy kept for a tap can still be run after this function has
        // returned.
        auto place = [&input](Vec2 where, TouchPhase phase) {
            std::vector<Touch> touches;
            for (const auto& t : input.touches())
                if (t.id != 0) touches.push_back(t);
            touches.push_back(Touch{0, where, phase});
            input.setTouches(std::move(touches));
        };
        switch (a.phase) {
            case TouchAction::Phase::Down: place(at, TouchPhase::Began); break;
            case TouchAction::Phase::Move: place(at, TouchPhase::Moved); break;
            case TouchAction::Phase::Up: place(at, TouchPhase::Ended); break;
            case TouchAction::Phase::Tap: {
                place(at, TouchPhase::Began);
                // As with a tapped key, the end comes after the next frame, so that one frame sees
                // the touch begin.
                sim.afterNextFrame.push_back([place, at] { place(at, TouchPhase::Ended); });
                break;
            }
        }
        return std::nullopt;
    }

    Result<Object*> avatar(SimDevice& sim) {
        Object* o = localAvatar(sim.device());
        if (!o)
            return fail("no local avatar (an object tagged \"Player\" with this device's network view) in " +
                        sceneName(sim.device()));
        return o;
    }

    // Stops the body as well as moving it. With its old velocities it would go on falling or
    // sliding from the new place. An avatar without a body is only moved.
    static void moveTo(Object& avatar, Vec3 where) {
        avatar.setPosition(where);
        if (auto* body = avatar.get<RigidBody>()) {
            body->setVelocity(Vec3{});
            body->setAngularVelocity(Vec3{});
        }
    }

    Outcome act(SimDevice& sim, const GoAction& a) {
        auto me = avatar(sim);
        if (!me) return failure(me.error());
        // Used as they stand unless an object is named, whose position then replaces them.
        Vec3 where{static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
        if (a.object) {
            auto o = activeObject(sim, *a.object);
            if (!o) return failure(o.error());
            where = (*o)->position();
        }
        moveTo(**me, where);
        return std::nullopt;
    }

    // Puts the avatar on the first active match, runs a frame, and looks again until none is left.
    // Three matching objects that vanish when touched take three visits, and the fourth look finds
    // nothing and succeeds.
    Outcome act(SimDevice& sim, const VisitAction& a) {
        for (int visit = 0; visit < kMaxVisits; ++visit) {
            Found f = findObject(sim.device(), a.object, true, actors());
            // A hard failure ends the statement on any visit, so it is not mistaken for the object
            // having gone.
            if (f.hard) return failure(f.why);
            if (!f.object) {
                // Nothing on the first look means there was nothing to visit, which is a failure;
                // on a later one it means the visits have worked.
                if (visit == 0) return failure(f.why);
                return std::nullopt;
            }
            // Looked up afresh each time, since the frame just run may have removed or replaced
            // the avatar.
            auto me = avatar(sim);
            if (!me) return failure(me.error());
            moveTo(**me, f.object->position());
            if (auto ok = world_.frame(); !ok) return failure(ok.error());
        }
        // The loop looks before each visit and not after, so one more look is needed for an object
        // that went away on the last visit.
        if (findObject(sim.device(), a.object, true, actors()).object)
            return failure(a.object.written + " is still there after " + std::to_string(kMaxVisits) + " visits");
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const AwayAction&) {
        auto me = avatar(sim);
        if (!me) return failure(me.error());
        // Inactive objects count here too. The last member is the reference as a scenario would
        // write it, which messages quote.
        Found spawn = findObject(sim.device(), ObjectRef{ObjectRef::Form::Tag, "Spawnpoint1", "", "tag:Spawnpoint1"},
                                 false, actors());
        if (!spawn.object) return failure(spawn.why + ": there is no spawn point to go away from");
        // Moves along x only: from a spawn point at (10, 0, 5) the avatar goes to (510, 0, 5).
        moveTo(**me, spawn.object->position() + Vec3{kAwayDistance, 0, 0});
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const PauseAction& a) {
        sim.device().setPaused(a.paused);
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const ClockAction& a) {
        // Moves this device's clock alone and runs no frame, unlike a wait, which advances the
        // whole world.
        sim.clock().advance(std::chrono::microseconds(a.micros));
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const ProfileSetAction& a) {
        game::Profile profile = game::profileOf(sim.device());
        // The literal's kind picks the stored type: an integer goes in as a number and anything
        // else by its text.
        if (a.value.kind == Literal::Kind::Int) profile.setInt(a.key, static_cast<std::int32_t>(a.value.integer));
        else profile.setText(a.key, a.value.text);
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const ProfileEraseAction&) {
        game::profileOf(sim.device()).deleteAll();
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const AdsReadyAction& a) {
        sim.ads().setReady(a.ready);
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const AdsResultAction& a) {
        using R = AdsResultAction::Result;
        sim.ads().setResult(a.result == R::Finished  ? AdResult::Finished
                            : a.result == R::Skipped ? AdResult::Skipped
                                                     : AdResult::Failed);
        return std::nullopt;
    }

    Outcome act(SimDevice& sim, const DisconnectAction&) {
        sim.room().dropConnection();
        return std::nullopt;
    }

    World& world_;
};

}  // namespace

// Works on text already in memory, with label standing for the file's name in the report. passed
// is set at the very end, so every early return reports a failure.
FileReport runScenarioText(const std::string& label, const std::string& source, const RunOptions& options,
                           std::ostream& trace) {
    FileReport report;
    auto parsed = parseScenario(source);
    // Reported in the same form as a failing statement, and before a world is built, so a file
    // with a syntax error plays none of its statements.
    if (auto* e = std::get_if<ParseError>(&parsed)) {
        report.lines.push_back("FAIL " + label + ":" + std::to_string(e->line) + ": " + e->text + " -- " + e->message);
        return report;
    }
    const Scenario& scenario = std::get<Scenario>(parsed);
    WorldOptions worldOptions;
    worldOptions.install = options.install;
    worldOptions.serverRules = options.serverRules;
    worldOptions.seed = options.seed;
    worldOptions.net = options.net;
    // A null pointer turns tracing off.
    worldOptions.trace = options.trace ? &trace : nullptr;
    // Built anew on each call, so no scenario sees what another left behind. The executor refers
    // to it and is therefore declared after it.
    World world(std::move(worldOptions));
    Executor executor(world);
    // Stops at the first failure, since later statements count on the state the earlier ones were
    // to bring about.
    for (const Statement& s : scenario.statements) {
        world.trace("scenario", std::to_string(s.line) + ": " + s.text);
        if (Outcome failed = executor.run(s)) {
            report.lines.push_back("FAIL " + label + ":" + std::to_string(s.line) + ": " + s.text + " -- " + failed->detail);
            for (auto& note : failed->notes) report.lines.push_back("  " + note);
            return report;
        }
    }
    // Called only when every statement has passed, and while the world still exists.
    if (options.inspect) options.inspect(world);
    report.passed = true;
    report.lines.push_back("PASS " + label);
    return report;
}

FileReport runScenarioFile(const std::string& path, const RunOptions& options, std::ostream& trace) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        FileReport report;
        report.lines.push_back("FAIL " + path + ":0: -- cannot read the file");
        return report;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return runScenarioText(path, text.str(), options, trace);
}

// Trace lines go to the same stream while a file is being played, so they come before its PASS or
// FAIL line. Flushing after each file lets the results be followed as they come.
int runFiles(const std::vector<std::string>& paths, const RunOptions& options, std::ostream& out) {
    int passed = 0, failed = 0;
    for (const auto& path : paths) {
        FileReport report = runScenarioFile(path, options, out);
        for (const auto& line : report.lines) out << line << "\n";
        out.flush();
        (report.passed ? passed : failed) += 1;
    }
    out << passed << " passed, " << failed << " failed\n";
    out.flush();
    return failed == 0 ? 0 : 1;
}

}  // namespace fw::sim
