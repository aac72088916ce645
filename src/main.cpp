/*
 * Creates and attaches the engine, then runs the one mode that argv[1] selects, or the command
 * loop when it names none. The tool modes return an exit code without reaching the loop.
 */
#include <cstdio>
#include <cstring>

#include "driver/startup.h"
#include "driver/usage.h"
#include "engine/engine.h"
#include "search/host.h"
#include "tools/bench.h"
#include "tools/perft.h"
#include "tools/positiontest.h"
#include "tools/speedtest.h"

int main(int argc, char** argv) {
    openStandardDescriptors();
    // The engine lives until the process ends, which the shut-down path may do from any command.
    Engine& engine = *new Engine(installedSearchHost());
    attachEngine(&engine);
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
        std::fputs(std::strcmp(argv[1], "--help") == 0 ? usageText() : versionText(), stdout);
        return 0;
    }
    // perft and bench are entered without a startUp() here, unlike the modes below.
    if (argc > 1 && std::strcmp(argv[1], "perft") == 0) return runPerft(engine, argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "bench") == 0) return runBench(engine, argc, argv);
    // A negative result becomes exit code 1; zero or more counts as success.
    if (argc > 1 && std::strcmp(argv[1], "test") == 0) {
        startUp();
        return runPositionTest(engine, argc, argv) < 0 ? 1 : 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "speedtest") == 0) {
        startUp();
        return runSpeedTest(engine, argc, argv) < 0 ? 1 : 0;
    }
    startUp();
    catchStopSignals();
    runCommandLine(engine, argc, argv);
    mainLoop();
}
