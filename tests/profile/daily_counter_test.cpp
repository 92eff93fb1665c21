/*
 * Runs the same checks over two daily counters, one for missions and one for adverts, each a count
 * with the date it belongs to. Making a counter stores today's date if there is none. check()
 * zeroes a count from another day but keeps the old date, while increment() starts again at one
 * and stores today's date. The two differ in where the count is kept and which clock tells the
 * day.
 */
#include "profile/daily_counter.h"

#include <gtest/gtest.h>

#include "platform/time/date_text.h"

namespace fw::game {
namespace {

using namespace std::chrono;

const platform::WallTime kMonday = platform::WallTime(sys_days(year(2027) / January / 4) + hours(9));
constexpr const char* kMondayText = "2027-01-04 00:00:00";
constexpr const char* kSundayText = "2027-01-03 00:00:00";

// Members are initialised in order, so the stores and the device clock must stay above what is
// built on them. The trusted clock follows `clock` here, so advancing that moves the day for both
// counters.
struct Device {
    platform::MemoryPreferenceStore plain, encrypted;
    Profile profile{plain, encrypted};
    platform::ManualWallClock clock{kMonday};
    platform::ManualTrustedClock trusted{clock};
};

// Both counters follow one rule; they differ in keys, halves and clock.
struct CounterCase {
    const char* name;
    DailyCounterKeys keys;
    bool countIsSealed;
    // A plain function pointer, so the lambdas in kCounters cannot capture anything and take all
    // they need from the Device.
    DailyCounter (*make)(Device&);
};

const CounterCase kCounters[] = {
    {"missions", kQuestsTodayKeys, true, [](Device& d) { return questsTodayCounter(d.profile, d.trusted); }},
    {"adverts", kAdsTodayKeys, false, [](Device& d) { return adsTodayCounter(d.profile, d.clock); }},
};

TEST(DailyCounter, CreatingItStoresTodayOnlyWhenTheDateIsAbsent) {
    for (const auto& c : kCounters) {
        SCOPED_TRACE(c.name);
        Device d;
        (void)c.make(d);
        EXPECT_EQ(d.plain.getText(c.keys.date), kMondayText);
        // Making the counter again must not replace this older date, or Sunday's count would pass
        // as today's.
        d.plain.setText(c.keys.date, kSundayText);
        (void)c.make(d);
        EXPECT_EQ(d.plain.getText(c.keys.date), kSundayText);
    }
}

TEST(DailyCounter, CountsWithinADay) {
    for (const auto& c : kCounters) {
        SCOPED_TRACE(c.name);
        Device d;
        auto counter = c.make(d);
        EXPECT_EQ(counter.check(), 0);
        EXPECT_EQ(counter.increment(), 1);
        EXPECT_EQ(counter.increment(), 2);
        EXPECT_EQ(counter.check(), 2);
        // Read from the store itself, so a count written to the wrong half fails here.
        auto& countHalf = c.countIsSealed ? d.encrypted : d.plain;
        EXPECT_EQ(countHalf.getInt(c.keys.count), 2);
        EXPECT_EQ(d.plain.getText(c.keys.date), kMondayText);
    }
}

TEST(DailyCounter, YesterdaysDateResetsTheCountAndTheNextIncrementStoresOne) {
    for (const auto& c : kCounters) {
        SCOPED_TRACE(c.name);
        Device d;
        d.plain.setText(c.keys.date, kSundayText);
        d.profile.setInt(c.keys.count, 9);
        auto counter = c.make(d);
        EXPECT_EQ(counter.check(), 0);
        EXPECT_EQ(d.profile.getInt(c.keys.count), 0);
        EXPECT_EQ(d.plain.getText(c.keys.date), kSundayText);  // the check leaves the date alone
        // The old date still stands after the check, so this increment meets the change of day
        // once more; it must give 1 and move the date.
        EXPECT_EQ(counter.increment(), 1);
        EXPECT_EQ(d.profile.getInt(c.keys.count), 1);
        EXPECT_EQ(d.plain.getText(c.keys.date), kMondayText);
    }
}

TEST(DailyCounter, AnIncrementOnANewDayWithoutACheckStartsAtOne) {
    for (const auto& c : kCounters) {
        SCOPED_TRACE(c.name);
        Device d;
        auto counter = c.make(d);
        (void)counter.increment();
        (void)counter.increment();
        // Two counts on Monday, then Tuesday: the next result must be 1, not 3.
        d.clock.advance(days(1));
        EXPECT_EQ(counter.increment(), 1);
        EXPECT_EQ(d.plain.getText(c.keys.date), "2027-01-05 00:00:00");
    }
}

TEST(DailyCounter, MissionsCountByTheTrustedClockAndAdvertsByTheDevice) {
    Device d;
    // This clock runs a day ahead of the device, so each stored date shows which clock its counter
    // asked.
    platform::ManualWallClock trustedTime{kMonday + days(1)};
    platform::ManualTrustedClock trusted{trustedTime};
    auto quests = questsTodayCounter(d.profile, trusted);
    auto ads = adsTodayCounter(d.profile, d.clock);
    (void)quests.increment();
    (void)ads.increment();
    EXPECT_EQ(d.plain.getText("LastDatePassed"), "2027-01-05 00:00:00");
    EXPECT_EQ(d.plain.getText("LastDateAds"), kMondayText);
}

}  // namespace
}  // namespace fw::game
