/*
 * Answers one scenario condition about the simulated world: it reads a value, compares it with a
 * literal and words the outcome. check drives this: readSubject turns the subject into a Reading,
 * compare tests the Observed inside it, and show supplies the text for the verdict. Two kinds of
 * failure stay apart all the way: an error Result means that the question itself cannot be
 * answered, while a Reading with a missing text means that the thing asked about is not there,
 * which check turns into a condition that does not hold. Nothing is cached between calls, so each
 * check sees the world as it stands. screenTexts is a separate entry that describes a device's
 * dialog and description.
 */
#include "subjects.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "platform/profile/profile_database.h"
#include "profile/device_profile.h"
#include "profile/profile_keys.h"
#include "scene_query.h"

namespace fw::sim {

using namespace platform;

// --- Observed ---------------------------------------------------------------------------------------

Observed Observed::ofInt(long long n) {
    Observed o;
    o.kind = Kind::Number;
    o.number = static_cast<double>(n);
    return o;
}
Observed Observed::ofFloat(double f) {
    Observed o;
    o.kind = Kind::Number;
    o.number = f;
    // Makes show keep a fraction and compare allow a difference of 0.001, even against a
    // whole-number literal.
    o.integral = false;
    return o;
}
Observed Observed::ofText(std::string t) {
    Observed o;
    o.kind = Kind::Text;
    o.text = std::move(t);
    return o;
}
Observed Observed::ofBool(bool b) {
    Observed o;
    o.kind = Kind::Bool;
    o.boolean = b;
    return o;
}
Observed Observed::ofList(std::vector<std::string> l) {
    Observed o;
    o.kind = Kind::List;
    o.list = std::move(l);
    return o;
}

namespace {

// Whole numbers print without a decimal point. Others are rounded to four places and lose their
// trailing zeros: 2.5 goes from 2.5000 to 2.5. For 3.0 the loop stops at the point, leaving 3.,
// and the last step puts one zero back, so a float can still be told from an integer.
std::string showNumber(double n, bool integral) {
    char buf[64];
    if (integral) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(n)));
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.4f", n);
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s += '0';
    return s;
}

constexpr std::size_t kListShown = 20;

}  // namespace

std::string Observed::show() const {
    switch (kind) {
        case Kind::Number: return showNumber(number, integral);
        case Kind::Text: return quote(text);
        case Kind::Bool: return boolean ? "true" : "false";
        case Kind::AbsentKey: return "nothing (the key is absent)";
        case Kind::List: {
            // The latest lines are what a failure is usually about.
            std::string s = "[";
            // With 25 entries from is 5: the text opens with "... 5 more, " and then quotes
            // entries 5 to 24. With 20 or fewer it stays 0 and the whole list is shown.
            std::size_t from = list.size() > kListShown ? list.size() - kListShown : 0;
            if (from > 0) s += "... " + std::to_string(from) + " more, ";
            for (std::size_t i = from; i < list.size(); ++i) s += (i > from ? ", " : "") + quote(list[i]);
            return s + "]";
        }
    }
    return {};
}

namespace {

Result<Reading> value(Observed o) {
    Reading r;
    r.value = std::move(o);
    return r;
}

// A missing reading is still a successful Result: it carries the reason and no value, and check
// reports it as an unmet condition. fail is kept for questions that cannot be answered at all,
// such as one about an unknown device.
Result<Reading> missing(std::string why) {
    Reading r;
    r.missing = std::move(why);
    return r;
}

// Every branch returns a value, so avatarField may dereference the result unchecked. Types with no
// kind of their own, such as vectors, become the text of toString.
std::optional<Observed> observe(const Value& v) {
    switch (v.type()) {
        case ValueType::Int: return Observed::ofInt(v.as<std::int32_t>());
        case ValueType::Float: return Observed::ofFloat(v.as<float>());
        case ValueType::Bool: return Observed::ofBool(v.as<bool>());
        case ValueType::Text: return Observed::ofText(v.as<std::string>());
        case ValueType::TextArray: return Observed::ofList(v.as<std::vector<std::string>>());
        case ValueType::IntArray: {
            // Array elements become decimal texts, and compare searches lists by substring, so [3,
            // 10] contains "1" because of the element 10.
            std::vector<std::string> l;
            for (auto n : v.as<std::vector<std::int32_t>>()) l.push_back(std::to_string(n));
            return Observed::ofList(std::move(l));
        }
        default: return Observed::ofText(v.toString());
    }
}

// A class the contract asks the game to provide, found with what to say when it is not there yet.
struct Needed {
    const char* className;
    const char* part;  // "the dialog box"
};

Component* needComponent(Device& device, Needed needed, std::string& why) {
    if (Component* c = findComponent(device, needed.className, true)) return c;
    why = std::string("no ") + needed.className + " in " + sceneName(device) + ": " + needed.part + " is not built yet";
    return nullptr;
}

Result<Reading> publishedField(Device& device, Component& c, const std::string& field) {
    const FieldEntry* f = fieldOf(device, c, field);
    if (!f) return missing(std::string(c.className()) + " publishes no field " + field);
    if (f->get) {
        auto o = observe(f->get(c));
        if (o) return value(*o);
    }
    return missing(std::string(c.className()) + "." + field + " is not a value");
}

// Follows the label reference that GameController publishes to the object and then to its text.
// Each way out without a text sets why, so callers can report it without a message of their own.
std::optional<std::string> descriptionText(Device& device, std::string& why) {
    Component* gc = needComponent(device, {"GameController", "the world screen"}, why);
    if (!gc) return std::nullopt;
    const FieldEntry* f = fieldOf(device, *gc, "descriptionLabel");
    if (!f || !f->object) {
        why = "GameController publishes no field descriptionLabel";
        return std::nullopt;
    }
    Object* o = f->object(*gc);
    if (!o) {
        why = "GameController.descriptionLabel holds no object";
        return std::nullopt;
    }
    auto text = labelText(*o);
    if (!text) why = "GameController.descriptionLabel has no label";
    return text;
}

// The returned lookup keeps a reference to world, so it must not outlive it. Its two failures have
// separate reasons: a name that no device has, and a device that has no actor number because it is
// in no room.
ActorLookup actorsOf(World& world) {
    return [&world](const std::string& name, std::string& why) -> std::optional<ActorNumber> {
        SimDevice* d = world.find(name);
        if (!d) {
            why = "unknown device " + name;
            return std::nullopt;
        }
        auto actor = world.actorOf(name);
        if (!actor) why = name + " is not in a room";
        return actor;
    };
}

// What the avatar of a device shows, read through the fields every avatar publishes.
Result<Reading> avatarField(Device& device, Object& avatar, const std::string& field) {
    if (field == "object") return value(Observed::ofText(avatar.name()));
    if (field == "trail") {
        if (avatar.childCount() < 10) return missing("the avatar " + quote(avatar.name()) + " has no trails (children 5 to 9)");
        // The first active trail wins and its number is the child index less 4: child 7 gives 3.
        // Zero means that none of the five is active.
        for (std::size_t i = 5; i <= 9; ++i)
            if (const Object* trail = avatar.child(i); trail && trail->activeSelf())
                return value(Observed::ofInt(static_cast<long long>(i) - 4));
        return value(Observed::ofInt(0));
    }
    if (field == "nametag") {
        Object* tag = avatar.child(2);
        if (!tag) return missing("the avatar " + quote(avatar.name()) + " has no name tag (child 2)");
        auto text = labelText(*tag);
        if (!text) return missing("the avatar's name tag (child 2) has no label");
        return value(Observed::ofText(*text));
    }
    const std::string published = field == "still" ? "isStill" : field == "hunting" ? "huntMode" : field;
    const FieldEntry* entry = nullptr;
    Component* c = componentWithField(device, avatar, published, &entry);
    if (!c || !entry->get) return missing("no component of the avatar " + quote(avatar.name()) + " publishes " + published);
    Value v = entry->get(*c);
    // huntMode may be published as an integer, where anything but 0 counts as hunting, so 2 reads
    // true. A field of another type falls through and is shown as it is.
    if (field == "hunting") {
        if (v.is<std::int32_t>()) return value(Observed::ofBool(v.as<std::int32_t>() != 0));
        if (v.is<bool>()) return value(Observed::ofBool(v.as<bool>()));
    }
    auto o = observe(v);
    return value(*o);
}

Result<Reading> profileSubject(Device& device, const Subject& s) {
    game::Profile profile = game::profileOf(device);
    const game::KeyInfo& info = game::keyInfo(s.argument);
    Reading r;
    r.stored = profile.has(s.argument);
    const bool intArray = info.type == game::KeyType::IntArray;
    const bool textArray = info.type == game::KeyType::TextArray;
    // An index picks one element, counted from 0. Both array types go through a list of texts so
    // that they share the bounds check; integers are converted back afterwards. Index 2 of a
    // two-element array is a missing reading, whereas an index on a key that is not an array is an
    // error.
    if (s.index) {
        if (!intArray && !textArray) return fail(s.argument + " is not an array key");
        std::vector<std::string> elements;
        if (intArray)
            for (auto n : profile.getIntArray(s.argument)) elements.push_back(std::to_string(n));
        else
            elements = profile.getTextArray(s.argument);
        if (*s.index >= elements.size()) {
            r.missing = s.argument + " has " + std::to_string(elements.size()) + " elements";
            return r;
        }
        r.value = intArray ? Observed::ofInt(std::stoll(elements[*s.index])) : Observed::ofText(elements[*s.index]);
        return r;
    }
    switch (info.type) {
        case game::KeyType::Integer:
        case game::KeyType::Flag: r.value = Observed::ofInt(profile.getInt(s.argument)); break;
        case game::KeyType::Text:
        case game::KeyType::Date: r.value = Observed::ofText(profile.getText(s.argument)); break;
        case game::KeyType::IntArray: {
            std::vector<std::string> l;
            for (auto n : profile.getIntArray(s.argument)) l.push_back(std::to_string(n));
            r.value = Observed::ofList(std::move(l));
            break;
        }
        case game::KeyType::TextArray: r.value = Observed::ofList(profile.getTextArray(s.argument)); break;
        case game::KeyType::Unknown: {
            // A key the table does not know reads as what is stored, or as 0 / "" when absent.
            Observed absent;
            // The marker leaves the type open: compare later turns it into a value that fits the
            // literal. It stays in place when the key is not found or the half is not a
            // ProfileHalfStore.
            absent.kind = Observed::Kind::AbsentKey;
            r.value = absent;
            if (auto* half = dynamic_cast<ProfileHalfStore*>(&profile.halfOf(s.argument)))
                if (auto stored = half->find(s.argument)) {
                    if (auto* n = std::get_if<std::int32_t>(&*stored)) r.value = Observed::ofInt(*n);
                    else r.value = Observed::ofText(std::get<std::string>(*stored));
                }
            break;
        }
    }
    return r;
}

// Counts only what is live in the active scene: objects that are inactive in the hierarchy or
// already marked for destruction are left out. match runs last, so it is called for live objects
// only. Without a scene the count is 0.
long long countObjects(Device& device, const std::function<bool(Object&)>& match) {
    Scene* scene = device.activeScene();
    if (!scene) return 0;
    long long n = 0;
    for (Object* o : scene->objects())
        if (o && !o->destroyRequested() && o->activeInHierarchy() && match(*o)) ++n;
    return n;
}

}  // namespace

Result<Reading> readSubject(World& world, const Subject& s) {
    using K = Subject::Kind;
    // These two are answered from the backend without looking at s.device, so they must come
    // before the device lookup, which fails on an unknown name.
    if (s.kind == K::ServerRooms || s.kind == K::ServerPlayers) {
        auto backend = world.backend();
        if (!backend) return fail(backend.error());
        if (s.kind == K::ServerRooms) return value(Observed::ofInt(static_cast<long long>((*backend)->roomCount())));
        return value(Observed::ofInt((*backend)->playersIn(s.argument)));
    }
    SimDevice* sim = world.find(s.device);
    if (!sim) return fail("unknown device " + s.device);
    Device& d = sim->device();
    const ActorLookup actors = actorsOf(world);

    switch (s.kind) {
        case K::Scene: return value(Observed::ofText(d.activeScene() ? d.activeScene()->name() : ""));
        case K::Profile: return profileSubject(d, s);
        case K::Description: {
            std::string why;
            auto text = descriptionText(d, why);
            if (!text) return missing(why);
            return value(Observed::ofText(*text));
        }
        case K::Dialog: {
            std::string why;
            Component* box = needComponent(d, {"DialogBox", "the dialog box"}, why);
            if (!box) return missing(why);
            // Maps the scenario's words to the fields that the dialog publishes. at throws on any
            // other word, so s.field has to be one of these six by the time it gets here.
            static const std::map<std::string, std::string> fields = {
                {"open", "isOpen"},   {"kind", "shownKind"},         {"icon", "shownIcon"},
                {"title", "shownTitle"}, {"subtitle", "shownSubtitle"}, {"body", "shownBody"}};
            return publishedField(d, *box, fields.at(s.field));
        }
        case K::Label: {
            // findObject has two ways to fail: hard makes the condition an error, while a plain
            // miss becomes a missing reading that carries the same why.
            Found f = findObject(d, s.object, false, actors);
            if (f.hard) return fail(f.why);
            if (!f.object) return missing(f.why);
            auto text = labelText(*f.object);
            if (!text) return missing(s.object.written + " has no label or text input");
            return value(Observed::ofText(*text));
        }
        case K::Active:
        case K::Exists: {
            Found f = findObject(d, s.object, false, actors);
            if (f.hard) return fail(f.why);
            // A plain miss is an answer here, not a missing reading, so a check for false can
            // hold. Active asks for activity in the hierarchy, while for Exists an inactive object
            // that was found is enough.
            bool yes = f.object && (s.kind == K::Exists || f.object->activeInHierarchy());
            return value(Observed::ofBool(yes));
        }
        case K::Distance: {
            Object* avatar = localAvatar(d);
            if (!avatar) return missing("no local avatar in " + sceneName(d));
            Found f = findObject(d, s.object, false, actors);
            if (f.hard) return fail(f.why);
            if (!f.object) return missing(f.why);
            Vec3 a = avatar->position(), b = f.object->position();
            // Distance over the ground: height is ignored. From (0, 5, 0) to (3, 0, 4) the result
            // is 5.
            return value(Observed::ofFloat(std::hypot(a.x - b.x, a.z - b.z)));
        }
        case K::CountTag: return value(Observed::ofInt(countObjects(d, [&](Object& o) { return o.tag() == s.argument; })));
        case K::CountName: return value(Observed::ofInt(countObjects(d, [&](Object& o) { return o.name() == s.argument; })));
        case K::CountComponent: {
            // A count of 0 is accepted only for a class that classKnown recognises, so a misspelt
            // name gives an error instead of passing a check for none.
            long long n = countObjects(d, [&](Object& o) { return o.getByClass(s.argument) != nullptr; });
            if (n == 0 && !classKnown(d, s.argument))
                return fail("unknown class " + s.argument + " (no component of that class on device " + s.device + ")");
            return value(Observed::ofInt(n));
        }
        case K::Avatar: {
            Object* avatar = localAvatar(d);
            if (!avatar) return missing("no local avatar (an object tagged \"Player\" with this device's network view) in " + sceneName(d));
            return avatarField(d, *avatar, s.field);
        }
        case K::Remote: {
            if (!world.find(s.other)) return fail("unknown device " + s.other);
            Object* avatar = nullptr;
            // A device asked about itself uses its local avatar and needs no room. Otherwise the
            // other device's actor number picks out its avatar on this device, so the result is
            // what s.device shows, which can differ from the other device's own state.
            if (s.other == s.device) {
                avatar = localAvatar(d);
            } else {
                auto actor = world.actorOf(s.other);
                if (!actor) return missing(s.other + " is not in a room");
                avatar = avatarOf(d, *actor);
                if (!avatar) return missing("no avatar of " + s.other + " (actor " + std::to_string(*actor) + ") on " + s.device);
            }
            if (!avatar) return missing("no avatar of " + s.other + " on " + s.device);
            return avatarField(d, *avatar, s.field);
        }
        case K::Log: {
            std::vector<std::string> lines;
            for (const auto& l : d.log().lines()) lines.push_back(l.text);
            return value(Observed::ofList(std::move(lines)));
        }
        case K::LogCount: return value(Observed::ofInt(static_cast<long long>(d.log().count(s.argument))));
        case K::Sent: {
            std::vector<std::string> names;
            for (const auto& c : sim->room().sent()) names.push_back(c.name);
            return value(Observed::ofList(std::move(names)));
        }
        case K::SentCount: {
            long long n = 0;
            for (const auto& c : sim->room().sent()) n += c.name == s.argument ? 1 : 0;
            return value(Observed::ofInt(n));
        }
        case K::Analytics: return value(Observed::ofList(sim->analytics().events));
        case K::Browser: return value(Observed::ofList(sim->browser().opened));
        case K::Chat: {
            Component* chat = findComponent(d, "Chat", true);
            // If no component of class Chat is found, the first one in the scene that publishes
            // currentChatList stands in, so the chat may live under another class name. The
            // messages below therefore use the class name of whichever was found.
            if (!chat && d.activeScene())
                for (Component* c : d.activeScene()->components())
                    if (c && fieldOf(d, *c, "currentChatList")) {
                        chat = c;
                        break;
                    }
            if (!chat) return missing("no Chat in " + sceneName(d) + ": the chat is not built yet");
            const FieldEntry* f = fieldOf(d, *chat, "currentChatList");
            if (!f || !f->object) return missing(std::string(chat->className()) + " publishes no field currentChatList");
            Object* o = f->object(*chat);
            TextList* list = o ? o->get<TextList>() : nullptr;
            if (!list) return missing(std::string(chat->className()) + ".currentChatList holds no text list");
            std::vector<std::string> lines;
            for (const auto& l : list->lines()) lines.push_back(l.text);
            return value(Observed::ofList(std::move(lines)));
        }
        case K::Room: return value(Observed::ofText(sim->room().roomName()));
        case K::Players: return value(Observed::ofInt(static_cast<long long>(sim->room().players().size())));
        case K::Playing: {
            Found f = findObject(d, s.object, false, actors);
            if (f.hard) return fail(f.why);
            if (!f.object) return missing(f.why);
            // One playing source is enough. An object with no audio source reads false, not
            // missing.
            bool playing = false;
            for (auto* a : f.object->getAll<AudioSource>()) playing = playing || a->isPlaying();
            return value(Observed::ofBool(playing));
        }
        case K::Clip: {
            Object* avatar = localAvatar(d);
            if (!avatar) return missing("no local avatar in " + sceneName(d));
            Object* model = avatar->child(3);
            Animation* animation = model ? model->getInChildren<Animation>(true) : nullptr;
            if (!animation) return missing("the avatar " + quote(avatar->name()) + " has no animated model (child 3)");
            // Asked before isPlaying, so that a misspelt clip name is an error and does not read
            // as a clip at rest.
            if (!animation->hasClip(s.argument)) return fail("the avatar's model has no clip " + quote(s.argument));
            return value(Observed::ofBool(animation->isPlaying(s.argument)));
        }
        case K::Screenshots: return value(Observed::ofInt(static_cast<long long>(sim->screenshots().saved.size())));
        case K::ServerRooms:
        case K::ServerPlayers: break;
    }
    return fail("cannot read " + s.written);
}

// --- comparing ------------------------------------------------------------------------------------------

namespace {

std::string opText(CompareOp op) {
    switch (op) {
        case CompareOp::Eq: return "==";
        case CompareOp::Ne: return "!=";
        case CompareOp::Lt: return "<";
        case CompareOp::Le: return "<=";
        case CompareOp::Gt: return ">";
        case CompareOp::Ge: return ">=";
        case CompareOp::Matches: return "~";
        case CompareOp::Contains: return "contains";
        case CompareOp::NotContains: return "!contains";
        case CompareOp::Present: return "present";
        case CompareOp::Absent: return "absent";
    }
    return "?";
}

// Finds the pattern anywhere in the text: "12" matches "level 120", and it takes ^ and $ to tie it
// to the ends. The pattern has to be a valid ECMAScript expression, as std::regex throws on
// others.
bool searches(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern, std::regex::ECMAScript));
}

}  // namespace

// The kind of the value read decides which operators apply, and one that does not fit is an error,
// not false, so a badly written condition is not mistaken for one that merely does not hold.
// Present and Absent fit no kind; check deals with them before it calls this.
Result<bool> compare(const Observed& gotIn, CompareOp op, const Literal& want) {
    Observed got = gotIn;
    // An absent key has no type of its own, so the literal supplies one. Against a number it
    // counts as 0, so a check for less than 1 holds on a key that is not stored.
    if (got.kind == Observed::Kind::AbsentKey) {
        if (want.isNumber()) got = Observed::ofInt(0);
        else if (want.kind == Literal::Kind::Text) got = Observed::ofText("");
        else return fail("an absent key is neither true nor false: compare it with a number or a text, or use present / absent");
    }
    const std::string o = opText(op);
    switch (got.kind) {
        case Observed::Kind::Number: {
            if (!want.isNumber()) return fail("the value read is a number (" + got.show() + "): compare it with a number, not " + want.show());
            double a = got.number, b = want.number();
            // Two whole numbers compare exactly; a float on either side brings a tolerance of
            // 0.001. The ordering operators follow the same eq, so 1.0004 against 1 counts as
            // equal: > is false and >= is true.
            double tolerance = (!got.integral || want.kind == Literal::Kind::Float) ? 0.001 : 0.0;
            bool eq = std::fabs(a - b) <= tolerance;
            switch (op) {
                case CompareOp::Eq: return eq;
                case CompareOp::Ne: return !eq;
                case CompareOp::Lt: return a < b && !eq;
                case CompareOp::Le: return a < b || eq;
                case CompareOp::Gt: return a > b && !eq;
                case CompareOp::Ge: return a > b || eq;
                default: return fail(o + " does not apply to a number");
            }
        }
        case Observed::Kind::Text: {
            if (want.kind != Literal::Kind::Text)
                return fail("the value read is a text (" + got.show() + "): compare it with a text in double quotes, not " + want.show());
            switch (op) {
                case CompareOp::Eq: return got.text == want.text;
                case CompareOp::Ne: return got.text != want.text;
                case CompareOp::Matches: return searches(got.text, want.text);
                case CompareOp::Contains: return got.text.find(want.text) != std::string::npos;
                case CompareOp::NotContains: return got.text.find(want.text) == std::string::npos;
                default: return fail(o + " compares numbers; the value read is a text (" + got.show() + ")");
            }
        }
        case Observed::Kind::Bool: {
            if (want.kind != Literal::Kind::Bool)
                return fail("the value read is true or false (" + got.show() + "): compare it with true or false, not " + want.show());
            if (op == CompareOp::Eq) return got.boolean == want.boolean;
            if (op == CompareOp::Ne) return got.boolean != want.boolean;
            return fail(o + " does not apply to true or false");
        }
        case Observed::Kind::List: {
            // Each entry is tested on its own, so a text split over two entries is not found: the
            // entries "ab" and "c" contain "b" but not "bc". An empty list fails contains and
            // satisfies !contains.
            auto any = [&](auto&& test) {
                for (const auto& e : got.list)
                    if (test(e)) return true;
                return false;
            };
            switch (op) {
                case CompareOp::Contains:
                    return any([&](const std::string& e) { return e.find(want.text) != std::string::npos; });
                case CompareOp::NotContains:
                    return !any([&](const std::string& e) { return e.find(want.text) != std::string::npos; });
                case CompareOp::Matches: return any([&](const std::string& e) { return searches(e, want.text); });
                default: return fail("the value read is a list: use contains, !contains or ~, not " + o);
            }
        }
        case Observed::Kind::AbsentKey: break;
    }
    return false;
}

Result<Verdict> check(World& world, const Condition& c) {
    auto reading = readSubject(world, c.subject);
    if (!reading) return fail(reading.error());
    Verdict v;
    // Presence is settled before the branch for a missing value, because a reading without a value
    // can be just what Absent asks for.
    if (c.op == CompareOp::Present || c.op == CompareOp::Absent) {
        bool present = reading->present();
        v.holds = (c.op == CompareOp::Present) == present;
        v.expected = opText(c.op);
        v.got = present ? (reading->value ? reading->value->show() : "present") : "absent";
        if (!present && !reading->missing.empty()) v.got += " (" + reading->missing + ")";
        return v;
    }
    // Equality shows just the literal, the other operators come with their sign: 5 for ==, but >=
    // 5 for at least 5.
    v.expected = c.op == CompareOp::Eq ? c.value.show() : opText(c.op) + " " + c.value.show();
    if (!reading->value) {
        // A missing value never satisfies a comparison, not even != or !contains; otherwise a
        // negative check would pass while the thing it asks about does not exist yet.
        Verdict m = v;
        m.holds = false;
        m.got = "nothing: " + reading->missing;
        return m;
    }
    auto holds = compare(*reading->value, c.op, c.value);
    if (!holds) return fail(holds.error());
    v.holds = *holds;
    v.got = reading->value->show();
    return v;
}

// Gives two lines for a known device, dialog then description, and none for an unknown one.
// Problems are written into the lines themselves, so a missing dialog or label does not stop the
// rest from being shown.
std::vector<std::string> screenTexts(World& world, const std::string& name) {
    std::vector<std::string> out;
    SimDevice* sim = world.find(name);
    if (!sim) return out;
    Device& d = sim->device();
    if (Component* box = findComponent(d, "DialogBox", true)) {
        auto read = [&](const char* field) {
            const FieldEntry* f = fieldOf(d, *box, field);
            return f && f->get ? showValue(f->get(*box)) : std::string("?");
        };
        out.push_back(name + " dialog: open=" + read("isOpen") + " kind=" + read("shownKind") + " icon=" +
                      read("shownIcon") + " title=" + read("shownTitle") + " subtitle=" + read("shownSubtitle") +
                      " body=" + read("shownBody"));
    } else {
        out.push_back(name + " dialog: no DialogBox in " + sceneName(d));
    }
    std::string why;
    auto text = descriptionText(d, why);
    out.push_back(name + " description: " + (text ? quote(*text) : why));
    return out;
}

}  // namespace fw::sim
