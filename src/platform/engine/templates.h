#pragma once
// The device's template library: object trees held outside every scene, instantiated by name.
// A template's components never run; copies of them do.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw::platform {

class Device;
class Object;

class TemplateLibrary {
public:
    explicit TemplateLibrary(Device& device) : device_(device) {}
    ~TemplateLibrary();

    // A new, empty template root named `name`; replaces any template of that name.
    Object& create(std::string name);
    // An object under a template (or under another template object).
    Object& createChild(Object& parent, std::string name);
    Object* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const { return templates_.size(); }
    // Every template's name, in name order.
    std::vector<std::string> names() const;

private:
    Device& device_;
    std::map<std::string, std::unique_ptr<Object>, std::less<>> templates_;
};

}  // namespace fw::platform
