#pragma once
// NetworkView: marks an object that exists on every peer of a room under one view id. The owner's
// copy streams the state of the object's observed component; the other copies receive it. Remote
// calls addressed to the view run on the object's components by name.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/room/room_client.h"

namespace fw::platform {

// A component whose state travels in the room's state stream. The owner writes, the others read.
class StreamObserved {
public:
    virtual ~StreamObserved() = default;
    virtual std::vector<std::uint8_t> writeStream() = 0;
    virtual void readStream(const std::vector<std::uint8_t>& record) = 0;
};

class NetworkView : public Behaviour<NetworkView> {
public:
    FW_COMPONENT(NetworkView)
    static void describe(Operations<NetworkView>& ops);

    void awake() override;
    void onDestroy() override;

    std::int32_t viewId() const { return viewId_; }
    std::int32_t ownerActor() const { return owner_; }
    // True on the copy this device owns (and in offline play, where every object is one's own).
    bool isMine() const { return mine_; }

    // Gives the view its identity: scene builders for room-wide views, the device for networked
    // objects.
    void assign(std::int32_t viewId, std::int32_t ownerActor, bool mine);
    // Sends a remote call addressed to this view.
    void rpc(const std::string& name, const Values& args, CallTarget target);
    void receive(const std::vector<std::uint8_t>& record);

private:
    void registerStream();

    std::int32_t viewId_ = 0;
    std::int32_t owner_ = 0;
    bool mine_ = true;
    bool registered_ = false;
};

}  // namespace fw::platform
