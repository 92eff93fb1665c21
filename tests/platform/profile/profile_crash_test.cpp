// The game can be killed at any moment. A child process writes keys of both halves in a loop and
// reports each set that returned; once it has reported its first set it is killed with SIGKILL at a
// random moment, over and over. After
// each kill the profile must open, pass its check and hold every reported write.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "platform/profile/profile_database.h"
#include "platform/profile/profile_test_support.h"
#include "support/processes.h"

namespace fw::platform {
namespace {

using fw::testing::openOrThrow;
using fw::testing::TempFolder;
using fw::testing::testSettings;

constexpr int kSlots = 40;  // keys are reused, so the profile stays the size a real one has

std::string slotKey(std::int32_t n) { return "Slot" + std::to_string(n % kSlots); }

[[noreturn]] void writeUntilKilled(const std::filesystem::path& folder, std::int32_t first, int report) {
    auto db = ProfileDatabase::open(testSettings(folder));
    if (!db) _exit(3);
    for (std::int32_t n = first;; ++n) {
        ProfileHalfStore& half = n % 2 == 0 ? (*db)->plain() : (*db)->encrypted();
        if (!half.store(slotKey(n), n)) _exit(4);
        if (!(*db)->plain().store("LastWrite", n)) _exit(4);
        if (!(*db)->encrypted().store("LastSealedWrite", n)) _exit(4);
        if (::write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
    }
}

TEST(ProfileCrash, EveryReturnedSetSurvivesTheGameBeingKilled) {
    TempFolder dir;
    std::mt19937 random(20270104);
    // Each kill comes this long after the writer's first reported set, so it always lands on a writer
    // that is writing, however slowly the machine runs it; where in a set it lands varies.
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    std::int32_t next = 0;

    for (int round = 1; round <= 40; ++round) {
        fw::testing::ForkedWorker writer(
            [&](int report) { writeUntilKilled(dir.path(), next, report); });
        std::int32_t lastReported = next - 1, n = 0;
        const bool wrote = read(writer.reports(), &n, sizeof n) == static_cast<ssize_t>(sizeof n);
        if (wrote) {
            lastReported = n;
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        }
        const int status = writer.kill9();
        ASSERT_NE(status, -1) << "round " << round << ": the writer could not be waited for";
        ASSERT_TRUE(wrote && WIFSIGNALED(status))
            << "round " << round << ": the writer stopped before being killed, status " << WEXITSTATUS(status);

        while (read(writer.reports(), &n, sizeof n) == static_cast<ssize_t>(sizeof n)) lastReported = n;

        auto opened = ProfileDatabase::open(testSettings(dir.path()));
        ASSERT_TRUE(opened) << "round " << round << ": " << opened.error();
        auto& db = **opened;
        auto failing = db.check();
        ASSERT_TRUE(failing);
        EXPECT_TRUE(failing->empty()) << "round " << round << ": " << (*failing)[0];
        EXPECT_GE(db.plain().getInt("LastWrite", -1), lastReported);
        EXPECT_GE(db.encrypted().getInt("LastSealedWrite", -1), lastReported);
        // Each slot holds its latest reported write, or a later one that was not yet reported.
        for (std::int32_t k = std::max(next, lastReported - kSlots + 1); k <= lastReported; ++k) {
            const ProfileHalfStore& half = k % 2 == 0 ? db.plain() : db.encrypted();
            std::int32_t stored = half.getInt(slotKey(k), -1);
            EXPECT_GE(stored, k) << "round " << round << ", write " << k << " was lost";
            EXPECT_EQ(stored % kSlots, k % kSlots);
        }
        next = std::max(lastReported + 1, db.plain().getInt("LastWrite", -1) + 1);
    }
}

}  // namespace
}  // namespace fw::platform
