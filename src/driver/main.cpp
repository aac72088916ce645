#include <cstring>

#include "driver/startup.h"

int main(int argc, char** argv) {
    startUp();
    runCommandLine(argc, argv);
    mainLoop();
}
