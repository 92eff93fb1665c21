/*
 * Builds and looks up named object trees. The map owns each root and a parent owns its children,
 * so reusing a name destroys the old tree and leaves references into it dangling.
 */
#include "platform/engine/templates.h"

#include "platform/engine/object.h"

namespace fw::platform {

// Defined here because destroying the map's unique_ptrs needs the complete Object type.
TemplateLibrary::~TemplateLibrary() = default;

Object& TemplateLibrary::create(std::string name) {
    // Copies the name, which is still needed as the map key below.
    auto owned = std::unique_ptr<Object>(new Object(device_, nullptr, name));
    Object& o = *owned;
    templates_.insert_or_assign(std::move(name), std::move(owned));
    return o;
}

Object& TemplateLibrary::createChild(Object& parent, std::string name) {
    auto owned = std::unique_ptr<Object>(new Object(device_, nullptr, std::move(name)));
    Object& o = *owned;
    o.parent_ = &parent;
    o.hierarchyActive_ = parent.hierarchyActive_;
    parent.children_.push_back(std::move(owned));
    return o;
}

std::vector<std::string> TemplateLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, object] : templates_) out.push_back(name);
    return out;
}

Object* TemplateLibrary::find(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

}  // namespace fw::platform
