// Durable profile writes per second in each half and durability, and the cost of reading the friend
// list (5000 slots) the way the player list does. The profile lives in $FERNWILD_BENCH_DIR, else in
// a temporary folder under the current directory, so FULL measures a real disk's sync.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/profile/profile_database.h"
#include "profile/profile.h"
#include "profile/profile_check.h"

namespace {

namespace fs = std::filesystem;
using fw::platform::Durability;

// Gives one benchmark run its own profile in a new folder, and deletes the folder with it. Each
// benchmark function builds its own before its timed loop, so opening the database isn't in the
// figures and no run sees another's writes.
class BenchProfile {
public:
    explicit BenchProfile(Durability durability) {
        const char* base = getenv("FERNWILD_BENCH_DIR");
        std::string pattern = ((base ? fs::path(base) : fs::current_path()) / "fernwild-bench-XXXXXX").string();
        // mkdtemp replaces the six X's in place and creates the folder, so pattern must be a
        // writable string and the base folder must already exist.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        fw::platform::ProfileSettings settings;
        settings.folder = folder_;
        settings.keyVariable.clear();
        settings.durability = durability;
        auto db = fw::game::openProfileDatabase(settings);
        if (!db) throw std::runtime_error(db.error());
        db_ = std::move(*db);
        profile_ = std::make_unique<fw::game::Profile>(db_->plain(), db_->encrypted());
    }
    ~BenchProfile() {
        // The order matters: the profile was built on the database's two halves, so it goes first,
        // and the database goes before its folder is deleted. The error_code overload keeps a
        // failed delete from throwing out of the destructor.
        profile_.reset();
        db_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fw::game::Profile& profile() { return *profile_; }

private:
    fs::path folder_;
    std::unique_ptr<fw::platform::ProfileDatabase> db_;
    std::unique_ptr<fw::game::Profile> profile_;
};

// Keys of the half being measured, as many as a real profile has.
std::vector<std::string> keysOf(fw::game::ProfileHalf half) {
    std::vector<std::string> keys;
    for (auto& name : fw::game::profileKeyNames(half)) {
        auto type = fw::game::keyInfo(name).type;
        // Array keys are left out because durableSets writes a single int to each key it gets.
        if (type != fw::game::KeyType::IntArray && type != fw::game::KeyType::TextArray) keys.push_back(name);
    }
    return keys;
}

void durableSets(benchmark::State& state, fw::game::ProfileHalf half, Durability durability) {
    BenchProfile bench(durability);
    auto keys = keysOf(half);
    std::int32_t n = 0;
    for (auto _ : state) {
        // n picks the key and is also the value: with 3 keys, n = 4 writes 4 to keys[1], which
        // held 1. A key's next write thus differs from its last one. The list must not be empty,
        // or the modulo divides by zero.
        bench.profile().setInt(keys[static_cast<std::size_t>(n) % keys.size()], n);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainSetNormal(benchmark::State& s) { durableSets(s, fw::game::ProfileHalf::Plain, Durability::Normal); }
void BM_PlainSetFull(benchmark::State& s) { durableSets(s, fw::game::ProfileHalf::Plain, Durability::Full); }
void BM_EncryptedSetNormal(benchmark::State& s) {
    durableSets(s, fw::game::ProfileHalf::Encrypted, Durability::Normal);
}
void BM_EncryptedSetFull(benchmark::State& s) { durableSets(s, fw::game::ProfileHalf::Encrypted, Durability::Full); }

void BM_CachedRead(benchmark::State& state) {
    BenchProfile bench(Durability::Normal);
    // Written once before the loop, so the loop times reads alone.
    bench.profile().setInt("hShoes", 5);
    for (auto _ : state) benchmark::DoNotOptimize(bench.profile().getInt("hShoes"));
}

void BM_ReadFriendArray(benchmark::State& state) {
    BenchProfile bench(Durability::Normal);
    const auto filled = static_cast<std::size_t>(state.range(0));
    auto friends = bench.profile().getTextArray("FriendsForever");
    // The number runs from 10000 to 14999 for up to 5000 slots, so it keeps five digits and every
    // entry is 22 characters long. filled must not exceed the array's size, as the index is
    // unchecked.
    for (std::size_t i = 0; i < filled; ++i) friends[i] = "0000000" + std::to_string(10000 + i) + "PlayerName";
    // With 0 filled, nothing is written and the loop reads the array as a new profile returns it.
    if (filled > 0) bench.profile().setTextArray("FriendsForever", friends);
    for (auto _ : state) benchmark::DoNotOptimize(bench.profile().getTextArray("FriendsForever"));
}

void BM_WriteFriendArray(benchmark::State& state) {
    BenchProfile bench(Durability::Normal);
    auto friends = bench.profile().getTextArray("FriendsForever");
    for (std::size_t i = 0; i < 100; ++i) friends[i] = "0000000" + std::to_string(10000 + i) + "PlayerName";
    // Each pass hands over the whole array, though only its first 100 slots were filled here.
    for (auto _ : state) bench.profile().setTextArray("FriendsForever", friends);
}

}  // namespace

// A durable set waits for the disk, so its rate is counted in wall time.
BENCHMARK(BM_PlainSetNormal)->UseRealTime();
BENCHMARK(BM_PlainSetFull)->UseRealTime();
BENCHMARK(BM_EncryptedSetNormal)->UseRealTime();
BENCHMARK(BM_EncryptedSetFull)->UseRealTime();
BENCHMARK(BM_CachedRead);
// No slot filled, 100 as in the write benchmark, then all 5000.
BENCHMARK(BM_ReadFriendArray)->Arg(0)->Arg(100)->Arg(5000);
BENCHMARK(BM_WriteFriendArray);

BENCHMARK_MAIN();
