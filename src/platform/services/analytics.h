#pragma once
// Named analytics events and achievement events.

#include <map>
#include <string>
#include <vector>

namespace fw::platform {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void event(const std::string& name, const std::map<std::string, std::string>& fields = {}) = 0;
    virtual void achievement(const std::string& name) = 0;
};

// Keeps every event in memory, in order, for tests.
class RecordingAnalytics final : public Analytics {
public:
    void event(const std::string& name, const std::map<std::string, std::string>& = {}) override {
        events.push_back(name);
    }
    void achievement(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
};

}  // namespace fw::platform
