// The "speedtest" mode: make/unmake, evaluation and quiet-move generation rates on a game.
#pragma once

class Engine;

// Returns 0 when done, 1 after a usage error, -1 when the game file cannot be opened.
int runSpeedTest(Engine& engine, int argc, char** argv);
