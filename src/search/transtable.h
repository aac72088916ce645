// The transposition table and the learn table, each a pair of arrays indexed by side to
// move, and the learn file that keeps learned scores between runs.
#pragma once

#include <cstdint>

#include "board/types.h"

class Board;

enum { BOUND_EXACT = 0, BOUND_LOWER = 1, BOUND_UPPER = 2 };

// 16 bytes, laid out as the little-endian words below.
struct TransEntry {
    uint8_t boundGeneration;  // bits 0-3 bound, bits 4-7 generation
    uint8_t depth;            // quarter plies; 128 for a mate stored as exact
    int16_t score;
    uint32_t keyLow;   // hash key bits 16-47
    uint16_t keyHigh;  // hash key bits 48-63
    uint16_t unused;
    Move move;  // bit 23 set when the entry holds no move

    int bound() const { return boundGeneration & 15; }
    int generation() const { return boundGeneration >> 4; }
};

struct LearnEntry {
    uint16_t unused0;
    int16_t score;
    uint32_t keyLow;
    uint16_t keyHigh;
    uint16_t unused1;
    uint32_t unused2;
};

static_assert(sizeof(TransEntry) == 16, "TransEntry is 16 bytes");
static_assert(sizeof(LearnEntry) == 16, "LearnEntry is 16 bytes");

constexpr int64_t MIN_TABLE_BYTES = 16777216;
constexpr uint64_t LEARN_ENTRIES = 131072;
constexpr uint64_t LEARN_FILE_BYTES = LEARN_ENTRIES * 2 * sizeof(LearnEntry);

extern TransEntry* transTable[2];
extern uint64_t transMask;
extern uint64_t ttEntries;
extern LearnEntry* learnTable[2];
extern uint64_t learnMask;
// Statistics of the current move decision.
extern int64_t ttHits;
extern int64_t ttFilled;
// Game ply at which the whispered score first passed +500 (positive) or -500 (negative).
extern int decisivePly;

// Makes an empty transposition table of the largest power-of-two size that fits in bytes
// (two arrays), and the learn table if there is none yet. On failure the tables in use stay.
// Returns 0, or -1 after writing the reason.
int allocateTables(int64_t bytes);
// The entry of the board's position, or nullptr.
TransEntry* transProbe(const Board& board);
// alpha and beta: the window the node was searched with.
void transStore(const Board& board, int depth, Move move, int score, int alpha, int beta);
void clearTransTable();
// Percentage of the table claimed by the current move decision.
int ttFillPercent();

// The learned score of the board's position / 10, or 0 while learning is off or in bughouse.
int learnProbe(const Board& board);
// Name of the learn file, "qb-<version>.bin".
const char* learnFileName();
void loadLearnFile();
// Writes the learn file whole (through a temporary file) or not at all; -1 on failure.
int saveLearnFile();
// Teaches the positions the opponent faced in the game on board; value > 0 when the engine
// won. Leaves the board at the game's start.
void learnFromResult(Board& board, int value);
