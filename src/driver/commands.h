// A face's command table: per command word, what runs it and what it does to a running search.
// The faces' lookups and the steering of lines that arrive during a search both come from it.
#pragma once

#include <string>

#include "engine/engine.h"
#include "search/control.h"

// One input line as the handlers read it.
struct CommandLine {
    static constexpr int WORD_COUNT = 5;
    static constexpr int WORD_SIZE = 512;
    // Splits line into its first five blank-separated words (missing words are empty, longer
    // ones cut) and the text after the first word without surrounding blanks.
    explicit CommandLine(const char* line);
    const char* line;
    char words[WORD_COUNT][WORD_SIZE];
    std::string rest;
    const char* word(int i) const { return words[i]; }
};

struct FaceCommand {
    const char* name;
    void (*run)(Engine&, const CommandLine&);
    // What a line of this command does to a running search (see Steer), unless steerFor says it
    // for the state the engine is in.
    Steer steer;
    Steer (*steerFor)(Engine&, const CommandLine&) = nullptr;
    // The name is a prefix: "result" also stands for "result1-0".
    bool prefix = false;
    // UCI: the line waits until the running go's best move has been sent.
    bool waitsForBestMove = false;

    Steer steering(Engine& e, const CommandLine& c) const { return steerFor ? steerFor(e, c) : steer; }
};

// The entry of table (ended by a null name) for word, or nullptr.
const FaceCommand* findCommand(const FaceCommand* table, const char* word);
