/*
 * Drives a StoredTrustedClock with a device clock, a boot clock and a preference store that the
 * tests move by hand. Its time runs on with the boot clock, jumps ahead when the device is ahead,
 * and does not go back when the device clock is set back. What one clock stores is picked up by
 * the next one built on the same store, within a boot and after a reboot.
 */
#include "platform/time/trusted_clock.h"

#include <gtest/gtest.h>

#include "platform/time/date_text.h"

namespace fw::platform {
namespace {

using namespace std::chrono;

const WallTime kMonday = WallTime(sys_days(year(2027) / January / 4) + hours(10));

// pass() moves both clocks together, as real time would; setting `device` alone is the player
// changing the date. The store outlives the clocks, so a second clock on the same Phone stands for
// a new run.
struct Phone {
    ManualWallClock device{kMonday};
    ManualBootClock boot{"boot-1"};
    MemoryPreferenceStore sealedHalf;

    void pass(microseconds d) {
        device.advance(d);
        boot.advance(d);
    }
};

TEST(StoredTrustedClock, FollowsTheDeviceWhileNobodyTouchesIt) {
    Phone phone;
    StoredTrustedClock clock(phone.device, phone.boot, phone.sealedHalf);
    EXPECT_EQ(clock.now(), kMonday);
    phone.pass(hours(5));
    EXPECT_EQ(clock.now(), kMonday + hours(5));
}

TEST(StoredTrustedClock, IgnoresTheDeviceClockSetBackWhileRunning) {
    Phone phone;
    StoredTrustedClock clock(phone.device, phone.boot, phone.sealedHalf);
    phone.pass(hours(1));
    phone.device.set(kMonday - days(1));  // the player winds the date back a day
    phone.pass(minutes(10));
    // The device now reads Sunday 10:10, but 70 minutes of boot time have passed since Monday
    // 10:00, so 11:10 is expected.
    EXPECT_EQ(clock.now(), kMonday + hours(1) + minutes(10));
    EXPECT_EQ(todayText(clock), "2027-01-04 00:00:00");
}

TEST(StoredTrustedClock, FollowsTheDeviceClockSetForwardAndDoesNotGoBackAfterwards) {
    Phone phone;
    StoredTrustedClock clock(phone.device, phone.boot, phone.sealedHalf);
    phone.device.advance(days(1));
    EXPECT_EQ(clock.now(), kMonday + days(1));
    phone.device.set(kMonday);  // and back again: the day already given is not handed back
    phone.pass(minutes(1));
    EXPECT_EQ(clock.now(), kMonday + days(1) + minutes(1));
}

TEST(StoredTrustedClock, ANewRunInTheSameBootGoesOnByTheBootClock) {
    Phone phone;
    { StoredTrustedClock first(phone.device, phone.boot, phone.sealedHalf); }
    // No clock object exists during these two hours; only the store and the running boot clock can
    // account for them.
    phone.pass(hours(2));
    phone.device.set(kMonday - days(3));  // set back while the game was closed
    StoredTrustedClock second(phone.device, phone.boot, phone.sealedHalf);
    EXPECT_EQ(second.now(), kMonday + hours(2));
}

TEST(StoredTrustedClock, AfterARebootItNeverStartsBeforeTheRememberedTime) {
    Phone phone;
    {
        StoredTrustedClock first(phone.device, phone.boot, phone.sealedHalf);
        phone.pass(hours(3));
        (void)first.now();  // remembered: the hour passed
    }
    phone.boot.reboot("boot-2");
    phone.device.set(kMonday - days(2));
    // The start is the later of the remembered time and the device's: Monday 13:00 here, as the
    // device says Saturday.
    StoredTrustedClock afterSetBack(phone.device, phone.boot, phone.sealedHalf);
    EXPECT_EQ(afterSetBack.now(), kMonday + hours(3));

    phone.boot.reboot("boot-3");
    phone.device.set(kMonday + days(1));  // time really passed while the phone was off
    StoredTrustedClock later(phone.device, phone.boot, phone.sealedHalf);
    EXPECT_EQ(later.now(), kMonday + days(1));
}

TEST(StoredTrustedClock, AnUnreadableMemoryFallsBackToTheDevice) {
    Phone phone;
    phone.sealedHalf.setText(kTrustedClockKey, "not a time");
    StoredTrustedClock clock(phone.device, phone.boot, phone.sealedHalf);
    EXPECT_EQ(clock.now(), kMonday);
    // The bad text must also be replaced in the store, not merely skipped.
    EXPECT_NE(phone.sealedHalf.getText(kTrustedClockKey), "not a time");
}

}  // namespace
}  // namespace fw::platform
