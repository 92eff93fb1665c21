/*
 * Writes a device's active scene and profile as lines of text and folds that text into one 64-bit
 * number. deviceStateText sends each object below the scene's roots through writeObject, then both
 * profile halves through writeHalf; deviceStateHash hashes the finished text. Nothing is sorted
 * here, so the line order is the order in which the scene, its components, their fields and the
 * profile stores hand out their entries.
 */
#include "state_digest.h"

#include <bit>
#include <cstdio>
#include <sstream>

#include "platform/engine/object.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/profile/profile_database.h"

namespace fw::sim {
namespace {

using platform::Object;
using platform::Value;

// The raw bits in hex: 1.0f gives 3f800000. Values that compare equal can still differ here, as
// 0.0 and -0.0 do (00000000 and 80000000).
std::string bits(float f) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<std::uint32_t>(f));
    return text;
}

std::string bits(platform::Vec3 v) { return bits(v.x) + "," + bits(v.y) + "," + bits(v.z); }
std::string bits(platform::Quat q) { return bits(q.x) + "," + bits(q.y) + "," + bits(q.z) + "," + bits(q.w); }

// Floats, vectors and rotations bypass toString and carry a type prefix. The other types rely on
// toString, so a change to its format changes the digest.
std::string exact(const Value& v) {
    if (v.is<float>()) return "f:" + bits(v.as<float>());
    if (v.is<platform::Vec3>()) return "v:" + bits(v.as<platform::Vec3>());
    if (v.is<platform::Quat>()) return "q:" + bits(v.as<platform::Quat>());
    return v.toString();
}

// Objects are named by their path from the scene's root, with each step's sibling index, so two
// objects of the same name stay apart.
std::string pathOf(const Object* o) {
    if (!o) return "null";
    // Built from the object upwards, each step put in front, so the root comes first: /A#0/B#1 is
    // B, at index 1 under A.
    std::string path;
    for (; o; o = o->parent())
        path = "/" + o->name() + "#" + std::to_string(o->siblingIndex()) + path;
    return path;
}

void writeObject(std::ostream& out, platform::Device& device, Object& o) {
    out << "object " << pathOf(&o) << " tag=" << o.tag() << " active=" << o.activeSelf()
        << " destroying=" << o.destroyRequested() << " p=" << bits(o.localPosition())
        << " r=" << bits(o.localRotation()) << " s=" << bits(o.localScale()) << "\n";
    for (const auto& c : o.components()) {
        out << "  component " << c->className() << " enabled=" << c->enabled() << "\n";
        for (const platform::FieldEntry& f : device.operationsFor(*c).fields()) {
            out << "    " << f.name << "=";
            switch (f.kind) {
                // References are written as the target's path and not as a pointer, which would
                // differ between two equal runs.
                case platform::FieldKind::ObjectRef:
                case platform::FieldKind::ComponentRef:
                    out << pathOf(f.object ? f.object(*c) : nullptr);
                    break;
                case platform::FieldKind::ObjectList:
                    if (f.objects)
                        for (const Object* item : f.objects(*c)) out << pathOf(item) << ";";
                    break;
                default:
                    if (f.get) out << exact(f.get(*c));
                    break;
            }
            out << "\n";
        }
    }
}

void writeHalf(std::ostream& out, const char* half, const platform::ProfileHalfStore& store) {
    for (const platform::StoredEntry& e : store.entries()) {
        out << half << " " << e.key << "=";
        if (auto* n = std::get_if<std::int32_t>(&e.value))
            out << *n;
        else
            out << '"' << std::get<std::string>(e.value) << '"';
        out << "\n";
    }
}

}  // namespace

std::string deviceStateText(platform::Device& device) {
    std::ostringstream out;
    platform::Scene* scene = device.activeScene();
    out << "scene " << (scene ? scene->name() : std::string("none")) << "\n";
    if (scene)
        for (Object* root : scene->roots()) root->forEachInTree([&](Object& o) { writeObject(out, device, o); });
    if (platform::ProfileDatabase* db = device.profileDatabase()) {
        writeHalf(out, "plain", db->plain());
        writeHalf(out, "sealed", db->encrypted());
    }
    return out.str();
}

std::uint64_t deviceStateHash(platform::Device& device) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // unsigned char keeps bytes above 127 from being sign-extended, which would disturb the upper
    // bits in the XOR.
    for (unsigned char ch : deviceStateText(device)) {
        hash ^= ch;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace fw::sim
