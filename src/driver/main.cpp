/*
 * Runs perft if asked, else starts up, applies the command line and enters the main loop.
 */
#include <cstring>

#include "driver/startup.h"
#include "tools/perft.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "perft") == 0) return runPerft(argc, argv);
    startUp();
    runCommandLine(argc, argv);
    mainLoop();
}
