// Mistakes made by name are loud: a message nobody takes, a call of an operation that does not exist;
// and the types that travel by name refuse what would silently turn into something else.

#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "support/device_frames.h"
#include "platform/engine/published_fields.h"
#include "platform/engine/signal.h"

namespace fw::platform {
namespace {

using testing::deviceWithScene;

enum class Mood : std::int32_t { Calm = 0, Hungry = 1, Angry = 2 };

struct Beast : Behaviour<Beast> {
    FW_COMPONENT(Beast)
    static void describe(Operations<Beast>& ops) {
        ops.bind("Roar", &Beast::Roar);
        ops.field("mood", &Beast::mood);
    }
    int roars = 0;
    Mood mood = Mood::Calm;
    void Roar() { ++roars; }
};

TEST(Loudness, AMessageThatReachesNothingIsLoggedOnceNamingOperationAndObject) {
    auto d = deviceWithScene([](Scene& s) {
        s.create("Rex").add<Beast>();
        s.create("Rock");
    });
    Object& rex = *d->activeScene()->find("Rex");
    Object& rock = *d->activeScene()->find("Rock");
    const std::string line = "No component of object Rock has an operation Roar";

    EXPECT_EQ(rex.sendMessage("Roar"), 1);
    EXPECT_EQ(d->log().count("reached nothing"), 0u) << "a message that is taken says nothing";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rock.sendMessage("Roar"), 0);
    EXPECT_EQ(d->log().count(line), 1u) << "once, not every time";
    EXPECT_EQ(rex.sendMessage("Sleep"), 0);
    EXPECT_EQ(d->log().count("No component of object Rex has an operation Sleep"), 1u);

    // A call of an operation the class does not have names the class, the operation and the object.
    EXPECT_EQ(rex.get<Beast>()->call("Fly"), CallStatus::NoSuchOperation);
    EXPECT_TRUE(d->log().contains("Beast has no operation Fly (called on object Rex)"));
}

TEST(Loudness, ValuesTakeTextAsTextAndRefusePointers) {
    static_assert(!std::is_constructible_v<Value, const char*>, "a pointer would become a bool");
    static_assert(!std::is_constructible_v<Value, int*>);
    static_assert(!std::is_constructible_v<Value, const Object*>);
    constexpr std::string_view name = "Rex";
    EXPECT_EQ(Value(name), Value(std::string("Rex")));
    EXPECT_TRUE(Value("Rex").is<std::string>());
    EXPECT_EQ(Value("").as<std::string>(), "");
}

TEST(Loudness, AnEnumFieldIsPublishedAsItsNumber) {
    auto d = deviceWithScene([](Scene& s) { s.create("Rex").add<Beast>(); });
    Beast& rex = *d->activeScene()->findComponent<Beast>();
    rex.mood = Mood::Hungry;
    EXPECT_EQ(readField(rex, "mood"), Value(1));
    EXPECT_TRUE(writeField(rex, "mood", Value(2)));
    EXPECT_EQ(rex.mood, Mood::Angry);
    EXPECT_FALSE(writeField(rex, "mood", Value("angry"))) << "only a number sets an enum";
    EXPECT_EQ(rex.mood, Mood::Angry);
}

// Only the owner of a signal emits it; everyone else connects at its connection point.
template <typename T>
concept Emits = requires(T& t) { t.emit(); };

TEST(Loudness, ListenersConnectAtTheConnectionPointAndOnlyTheSignalEmits) {
    static_assert(!Emits<ConnectionPoint<>>);
    static_assert(Emits<Signal<>>);
    Signal<> fed;
    ConnectionPoint<>& point = fed.point();
    int heard = 0;
    Connection c = point.connect([&] { ++heard; });
    fed.emit();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(point.listenerCount(), 1u);
    c.reset();
    fed.emit();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(point.listenerCount(), 0u);
}

}  // namespace
}  // namespace fw::platform
