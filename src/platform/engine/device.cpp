/*
 * Holds one player's device together: its services, its clock, its scene and its link to the room.
 * The constructor fills in missing services and subscribes to room events; after that, advance
 * drives everything one frame at a time. Scene loads wait while a frame, a scene build or an
 * operation is running, so a scene is not replaced under such running code. Operations are found
 * by name in one table per component class, which also serves remote calls arriving for a
 * networked object.
 */
#include "platform/engine/device.h"

#include <chrono>

#include "platform/engine/network_view.h"
#include "platform/engine/physics_system.h"
#include "platform/room/no_service_room_client.h"
#include "platform/services/simulated_ads.h"

namespace fw::platform {

namespace {
// 2027-01-04 10:00 UTC: the day every fresh device believes it is, unless told otherwise.
WallTime defaultStartTime() {
    using namespace std::chrono;
    return WallTime(sys_days(year{2027} / January / 4) + hours(10));
}
}  // namespace

Device::Device(DeviceParts parts)
    : name_(std::move(parts.name)),
      random_(parts.seed),
      database_(std::move(parts.profile)),
      ownedPlain_(std::move(parts.plain)),
      ownedEncrypted_(std::move(parts.encrypted)),
      wallClock_(std::move(parts.wallClock)),
      trustedClock_(std::move(parts.trustedClock)),
      room_(std::move(parts.room)),
      ads_(std::move(parts.ads)),
      analytics_(std::move(parts.analytics)),
      screenshots_(std::move(parts.screenshots)),
      browser_(std::move(parts.browser)),
      application_(parts.platform),
      physics_(std::make_unique<PhysicsSystem>(*this)),
      templates_(*this) {
    // emplace keeps the first value when a key appears twice.
    for (auto& [k, v] : parts.settings) settings_.emplace(k, v);
    // A profile database takes precedence: preference stores passed in beside it are kept but not
    // read through plain_ and encrypted_.
    if (database_) {
        plain_ = &database_->plain();
        encrypted_ = &database_->encrypted();
    } else {
        if (!ownedPlain_) ownedPlain_ = std::make_unique<MemoryPreferenceStore>();
        if (!ownedEncrypted_) ownedEncrypted_ = std::make_unique<MemoryPreferenceStore>();
        plain_ = ownedPlain_.get();
        encrypted_ = ownedEncrypted_.get();
    }
    // With neither clock given, both run from the same manual clock and so agree. The trusted
    // clock is built from *clock before the pointer is moved; the move leaves the clock object
    // where it is.
    if (!wallClock_) {
        auto clock = std::make_unique<ManualWallClock>(defaultStartTime());
        if (!trustedClock_) trustedClock_ = std::make_unique<ManualTrustedClock>(*clock);
        wallClock_ = std::move(clock);
    }
    if (!trustedClock_) {
        fallbackClock_ = std::make_unique<ManualWallClock>(defaultStartTime());
        trustedClock_ = std::make_unique<ManualTrustedClock>(*fallbackClock_);
    }
    if (!room_) room_ = std::make_unique<NoServiceRoomClient>();
    if (!ads_) ads_ = std::make_unique<SimulatedAds>(0.0);
    if (!analytics_) analytics_ = std::make_unique<RecordingAnalytics>();
    if (!screenshots_) screenshots_ = std::make_unique<RecordingScreenshots>();
    if (!browser_) browser_ = std::make_unique<RecordingBrowser>();
    // Comes last because it subscribes to room_, which is certain to be set only after the
    // defaults above.
    connectRoom();
}

Device::~Device() {
    // The room's handlers capture this and use the scene, so they are disconnected before the
    // scene goes. The remaining members still exist while the scene is torn down, since they are
    // destroyed only after this body ends.
    roomConnections_.clear();
    scene_.reset();
}

const std::string& Device::setting(std::string_view key) const {
    static const std::string kEmpty;  // immutable: an absent setting reads as ""
    auto it = settings_.find(key);
    return it == settings_.end() ? kEmpty : it->second;
}

template <typename F>
void Device::forEachLive(std::vector<Component*> Scene::*phase, F&& f) {
    if (!scene_) return;
    // Components added during this pass wait for the next one; they have not started yet.
    auto& list = (*scene_).*phase;
    // The count is taken once, so with three components, a fourth added by the first is not
    // visited. The list is walked by index because adding may reallocate it, and its size is
    // tested again in case it shrinks.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i];
        // Tested at the moment of each visit, so a component disabled or destroyed by an earlier
        // one in the same pass is skipped.
        if (!c || !c->started_ || c->destroyed_ || !c->enabled_) continue;
        if (c->object_->destroyRequested_ || !c->object_->activeInHierarchy()) continue;
        f(*c);
    }
}

void Device::runStarts() {
    if (!scene_ || scene_->unstarted_.empty()) return;
    // Components added by a start are started in the same pass, after the others.
    auto& list = scene_->unstarted_;
    bool anyStarted = false;
    // The size is read anew each time round, which is how components appended by a start() are
    // reached. Disabled or inactive ones are passed over and stay in the list for a later pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || c->started_ || !c->awoken_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a component cannot be started twice even if start() leads back
        // here.
        c->started_ = true;
        anyStarted = true;
        c->start();
    }
    // Erasing waits until the loop is over, because removing entries earlier would shift the
    // indexes.
    if (anyStarted)
        std::erase_if(list, [](Component* c) { return c && c->started_; });
}

void Device::advance(std::int64_t dtMicros) {
    if (dtMicros < 0) dtMicros = 0;
    inFrame_ = true;
    ++frameIndex_;
    nowMicros_ += dtMicros;
    deltaTime_ = static_cast<float>(static_cast<double>(dtMicros) / 1e6);

    // 1. What the room service delivered since the last frame.
    room_->dispatch();

    // 2. Fixed steps for the accumulated time: physics, then fixedUpdate.
    accumulatorMicros_ += dtMicros;
    // Time left over is carried to the next frame. If the step were 20,000 microseconds, 50,000
    // accumulated would run two steps and leave 10,000.
    while (accumulatorMicros_ >= kFixedStepMicros) {
        accumulatorMicros_ -= kFixedStepMicros;
        // Run before each step, so components added by the previous step have started before their
        // first fixedUpdate.
        runStarts();
        // Code running inside the step reads the fixed step as its delta time; the frame's own
        // value is put back after the loop, before update.
        deltaTime_ = fixedDeltaTime();
        input_.beginFixedStep();
        physics_->step(fixedDeltaTime());
        forEachLive(&Scene::fixedUpdaters_, [](Component& c) { c.fixedUpdate(); });
        input_.endFixedStep();
    }
    deltaTime_ = static_cast<float>(static_cast<double>(dtMicros) / 1e6);

    // 3. update, due delayed calls, sequences waiting on time or a frame.
    runStarts();
    forEachLive(&Scene::updaters_, [](Component& c) { c.update(); });
    scheduler_.runDueCalls(nowMicros_, frameIndex_);
    scheduler_.resumeSequences(nowMicros_, frameIndex_, false);
    ads_->update(static_cast<double>(nowMicros_) / 1e6);

    // 4. lateUpdate, end-of-frame sequences, the state stream.
    forEachLive(&Scene::lateUpdaters_, [](Component& c) { c.lateUpdate(); });
    scheduler_.resumeSequences(nowMicros_, frameIndex_, true);
    room_->sampleStream(nowMicros_);

    // 5. Destroyed objects go; a requested scene load happens last.
    if (scene_) scene_->flushDestroyed();
    input_.endFrame();
    // Cleared before the load, because performSceneLoad tests it when deciding whether to carry on
    // with a load requested during the build.
    inFrame_ = false;
    if (pendingScene_) performSceneLoad();
}

void Device::loadScene(std::string_view name) {
    if (!catalog_.builder(name)) {
        log_.error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings.");
        return;
    }
    // Only one request is held, so the last valid one in a frame wins. An unknown name returned
    // above and leaves an earlier request standing.
    pendingScene_ = std::make_unique<std::string>(name);
    // Outside a frame the load happens now, unless a scene is being built or an operation asked for
    // it: then right after the build, or once the operation has returned.
    if (!inFrame_ && !building_ && callDepth_ == 0) performSceneLoad();
}

void Device::loadScene(int buildIndex) {
    const std::string* name = catalog_.nameAt(buildIndex);
    if (!name) {
        log_.error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been added to the build settings.");
        return;
    }
    loadScene(*name);
}

// Needs a pending request, since it dereferences pendingScene_ without a test.
void Device::performSceneLoad() {
    // The name is copied and the request cleared before building, so a request made by the builder
    // counts as a new one and is served at the end.
    std::string name = *pendingScene_;
    pendingScene_.reset();
    if (scene_) {
        scene_->destroyAll();
        scene_.reset();
    }
    // The map holds plain pointers into the old scene, so no entry may outlast it.
    views_.clear();
    int index = catalog_.indexOf(name).value_or(-1);
    scene_ = std::make_unique<Scene>(*this, name, index);
    log_.info("Loaded scene " + name);
    building_ = true;
    // The counter is raised only around the builder; wakePending follows once the builder has
    // returned, so waking is put off until the scene's objects are all in place.
    ++scene_->deferWake_;
    (*catalog_.builder(name))(*scene_);
    --scene_->deferWake_;
    scene_->wakePending();
    // Still true during wakePending, so a load requested by a waking component also waits.
    // Listeners are told of this scene before that next load replaces it.
    building_ = false;
    sceneLoaded_.emit(name);
    // A load requested while the scene was being built happens now.
    if (pendingScene_ && !inFrame_) performSceneLoad();
}

Object* Device::instantiate(std::string_view templateName, Vec3 position, Quat rotation) {
    Object* original = templates_.find(templateName);
    if (!original || !scene_) {
        log_.error("Could not instantiate '" + std::string(templateName) + "': no such template.");
        return nullptr;
    }
    return &scene_->instantiate(*original, position, rotation);
}

void Device::setPaused(bool paused) {
    if (application_.paused() == paused) return;
    application_.setPaused(paused);
    if (!scene_) return;
    // Works on a snapshot of references, because a hook may add or destroy components while the
    // list is being walked. Each reference is tested just before its call.
    std::vector<Ref<Component>> all(scene_->components_.begin(), scene_->components_.end());
    for (auto& c : all)
        if (c && c->isActiveAndEnabled()) c->onApplicationPause(paused);
}

const OperationTable& Device::operationsFor(const Component& component) {
    // The table is built at the first lookup for a class and shared by all its components. Being
    // held by pointer, it stays put when the map grows, so the returned reference remains good.
    auto& slot = operationTables_[component.classType()];
    if (!slot) {
        slot = std::make_unique<OperationTable>(std::string(component.className()));
        component.describeInto(*slot);
    }
    return *slot;
}

// Finds only classes whose table already exists; operationsFor adds one at the first lookup.
bool Device::knowsClass(std::string_view className) const {
    for (auto& [type, table] : operationTables_)
        if (table->className() == className) return true;
    return false;
}

CallStatus Device::call(Component& component, std::string_view operation, const Values& args) {
    const OperationTable& table = operationsFor(component);
    const OperationEntry* op = table.find(operation);
    if (!op) {
        log_.error(table.className() + " has no operation " + std::string(operation) + " (called on object " +
                   component.object().name() + ")");
        return CallStatus::NoSuchOperation;
    }
    // The arguments are checked before the conversion, so a mismatch never reaches the operation.
    if (!OperationTable::argumentsMatch(*op, args)) {
        log_.error("Operation " + table.className() + "." + op->name + " expects " +
                   OperationTable::signature(op->params) + " but was called with " +
                   OperationTable::signature(args));
        return CallStatus::BadArguments;
    }
    // Counts nested operations, so only the outermost one performs a waiting load. If A calls B
    // and B asks for a scene, the depth is 1 when B returns and 0 when A does, and the load
    // happens then. The component may be gone afterwards and is not touched again.
    ++callDepth_;
    op->call(component, OperationTable::convertArguments(*op, args));
    --callDepth_;
    // A load the operation asked for between frames happens now that it has returned.
    if (callDepth_ == 0 && pendingScene_ && !inFrame_ && !building_) performSceneLoad();
    return CallStatus::Ok;
}

void Device::reportUnreached(const Object& object, std::string_view operation) {
    // Each pair of object name and operation is reported once; objects with the same name share
    // the report. The line break keeps the two parts apart, so "ab" with "c" differs from "a" with
    // "bc".
    std::string key = object.name() + '\n' + std::string(operation);
    if (!unreached_.insert(std::move(key)).second) return;
    log_.warning("No component of object " + object.name() + " has an operation " + std::string(operation) +
                 "; the message reached nothing.");
}

// --- networked objects ------------------------------------------------------------------------------

Object* Device::networkInstantiate(std::string_view templateName, Vec3 position, Quat rotation) {
    // Template, room and scene are all checked before the room is asked for a view, so these
    // failures announce nothing to other players.
    if (!templates_.find(templateName)) {
        log_.error("Could not instantiate '" + std::string(templateName) + "' on the network: no such template.");
        return nullptr;
    }
    if (!room_->inRoom() || !scene_) {
        log_.error("Could not instantiate '" + std::string(templateName) + "' on the network: not in a room.");
        return nullptr;
    }
    ViewId view = room_->instantiate(std::string(templateName), position, rotation);
    if (view == kNoView) {
        log_.error("Could not instantiate '" + std::string(templateName) + "': no free view id.");
        return nullptr;
    }
    Object& o = scene_->instantiate(*templates_.find(templateName), position, rotation);
    // A template may already carry a NetworkView; one is added only when it does not.
    NetworkView* nv = o.get<NetworkView>();
    if (!nv) nv = &o.add<NetworkView>();
    nv->assign(view, room_->localPlayer().actor, true);
    return &o;
}

NetworkView* Device::findView(std::int32_t view) const {
    auto it = views_.find(view);
    return it == views_.end() ? nullptr : it->second;
}

void Device::registerView(NetworkView& view) {
    // A later view with the same id takes over the entry.
    if (view.viewId() != kNoView) views_[view.viewId()] = &view;
}

void Device::unregisterView(NetworkView& view) {
    auto it = views_.find(view.viewId());
    // Erases only the view's own entry: if A and then B registered as 7, unregistering A leaves B
    // in place.
    if (it != views_.end() && it->second == &view) views_.erase(it);
}

void Device::connectRoom() {
    roomConnections_.push_back(room_->diagnostic().connect(
        [this](LogLevel level, const std::string& line) { log_.write(level, line); }));
    roomConnections_.push_back(room_->instantiated().connect([this](const Instantiation& inst) {
        // Without a scene there is nowhere to put the copy, so the event is dropped.
        if (!scene_) return;
        if (findView(inst.view)) return;  // already here (our own, or a replay)
        Object* original = templates_.find(inst.templateName);
        if (!original) {
            log_.error("Received an instantiation of unknown template '" + inst.templateName + "'; ignored.");
            return;
        }
        Object& o = scene_->instantiate(*original, inst.position, inst.rotation);
        NetworkView* nv = o.get<NetworkView>();
        if (!nv) nv = &o.add<NetworkView>();
        // The last argument says whether the local player owns the object. The kNoActor test keeps
        // an ownerless object from counting as ours while the local player has no actor number
        // either.
        nv->assign(inst.view, inst.owner, inst.owner == room_->localPlayer().actor && inst.owner != kNoActor);
    }));
    roomConnections_.push_back(room_->viewDestroyed().connect([this](ViewId view) {
        if (NetworkView* nv = findView(view)) nv->object().destroy();
    }));
    roomConnections_.push_back(room_->remoteCallReceived().connect([this](const RemoteCall& call) {
        // A filter that returns false stops the call before both the listeners and the target
        // object. With no filter set, every call goes on.
        if (callFilter_ && !callFilter_(call)) return;
        // Listeners hear the call before its view is looked up, so they also get calls that are
        // then dropped for want of a view.
        remoteCallDelivered_.emit(call);
        if (call.view == kNoView) {
            log_.warning("Remote call " + call.name + " arrived without a view; dropped.");
            return;
        }
        NetworkView* nv = findView(call.view);
        if (!nv) {
            log_.warning("Remote call " + call.name + " for unknown view " + std::to_string(call.view) + "; dropped.");
            return;
        }
        Ref<Object> target(&nv->object());
        if (target->sendMessage(call.name, call.args) == 0)
            log_.warning("Remote call " + call.name + " has no receiver on " + target->name());
    }));
    roomConnections_.push_back(room_->streamRecordReceived().connect(
        [this](ViewId view, const std::vector<std::uint8_t>& record) {
            // A record for a view that is not here is dropped without a log line, unlike a remote
            // call.
            if (NetworkView* nv = findView(view)) nv->receive(record);
        }));
}

}  // namespace fw::platform
