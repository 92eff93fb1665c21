// Two devices playing the real game for 10 simulated minutes, through the scenario runner: in the
// world ("Main1", online in one room) once the game has it, otherwise on the scenes it has so far.
// Target: at least 200 times faster than real time. Reported as the counter `x_real_time`.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "platform/engine/device.h"
#include "runner.h"
#include "scenes/game.h"

namespace {

bool gameHasWorld() {
    fw::platform::Device probe;
    fw::scenes::installGame(probe);
    return probe.catalog().builder("Main1") != nullptr;
}

void TwoDevicesForTenMinutes(benchmark::State& state, bool net) {
    const bool world = gameHasWorld();
    const std::string start = world ? "A play online \"Bench DINO\"\nB play online \"Bench DINO\"\n" : "A boot\nB boot\n";
    const std::string scenario = "device A name=\"Rex\"\ndevice B name=\"Ann\"\n" + start + "wait 600\n";
    fw::sim::RunOptions options;
    options.install = fw::scenes::installGame;
    options.net = net;
    double simulated = 0, real = 0;
    for (auto _ : state) {
        std::ostringstream trace;
        auto begin = std::chrono::steady_clock::now();
        auto report = fw::sim::runScenarioText("bench.scn", scenario, options, trace);
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        simulated += 600;
        if (!report.passed) state.SkipWithError(report.lines.front().c_str());
    }
    state.counters["x_real_time"] = real > 0 ? simulated / real : 0;
    state.SetLabel(world ? "Main1, online" : "start-up scenes (no world yet)");
}

void InProcess(benchmark::State& state) { TwoDevicesForTenMinutes(state, false); }
void OverLoopback(benchmark::State& state) { TwoDevicesForTenMinutes(state, true); }

}  // namespace

BENCHMARK(InProcess)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OverLoopback)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
