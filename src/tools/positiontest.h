// The "test" mode: replays board A of a game file and shows what the engine would play.
#pragma once

class Engine;

// Returns 0 when done, 1 after a usage error, -1 when the game file cannot be opened.
int runPositionTest(Engine& engine, int argc, char** argv);
