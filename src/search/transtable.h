// The transposition table and the learn table, each with a half for either side to move, and
// the learn file that keeps learned scores between runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "board/types.h"
#include "search/scores.h"

class Board;

enum { BOUND_EXACT = 0, BOUND_LOWER = 1, BOUND_UPPER = 2 };

// What the table holds for a position.
struct TransEntry {
    uint8_t boundGeneration;  // bits 0-3 bound, bits 4-7 generation
    uint8_t depth;            // quarter plies; 128 for a mate stored as exact
    int16_t score;
    Move move;  // bit 23 set when the entry holds no move

    int bound() const { return boundGeneration & 15; }
    int generation() const { return boundGeneration >> 4; }
};

struct LearnEntry {
    uint16_t unused0;
    int16_t score;
    uint32_t keyLow;   // hash key bits 16-47
    uint16_t keyHigh;  // hash key bits 48-63
    uint16_t unused1;
    uint32_t unused2;
};

static_assert(sizeof(LearnEntry) == 16, "LearnEntry is 16 bytes");

constexpr int64_t MIN_TABLE_BYTES = 16777216;
constexpr uint64_t LEARN_ENTRIES = 131072;
constexpr uint64_t LEARN_FILE_BYTES = LEARN_ENTRIES * 2 * sizeof(LearnEntry);

// The table shared by every search thread. A slot is two words, each read and written whole:
// the entry, and the hash key XORed with the entry. A slot whose words come from two different
// stores (two threads writing it at once) gives back another key and reads as a miss.
class TransTable {
public:
    // The two words of one slot.
    struct Words {
        uint64_t data, check;
    };

    // Makes an empty table of the given entries per side (a power of two). If the memory cannot
    // be had, the table in use stays and the result is false.
    bool resize(uint64_t entriesPerSide);
    bool allocated() const { return entries_ != 0; }
    uint64_t entriesPerSide() const { return entries_; }
    // Bytes of both halves.
    uint64_t bytes() const { return entries_ * 2 * sizeof(Slot); }

    // The entry of the key with the side to move, or none. An older generation found again is
    // made the given one.
    std::optional<TransEntry> probe(uint64_t key, int side, int generation);
    // Starts loading the slot of the key, so that a probe soon after finds it in the cache.
    void prefetch(uint64_t key, int side) const {
        if (entries_) __builtin_prefetch(&slots_[uint64_t(side) * entries_ + (key & (entries_ - 1))]);
    }
    // alpha and beta: the window the node was searched with. Returns whether the store claimed a
    // slot that was not yet the given generation's.
    bool store(uint64_t key, int side, int generation, Depth depth, Move move, Score score, Score alpha, Score beta);
    // Empties every slot and ages it to the generation before the given one.
    void clear(int generation);

    // The generation of the game's current move (modulo 8): a new game and each move played
    // move it on, a take-back moves it back, so that a line the game left is replaced first.
    int generation() const { return generation_; }
    void setGeneration(int generation) { generation_ = generation & 7; }
    // Moves the generation on by steps (back for a negative number).
    void age(int steps) { setGeneration(generation_ + steps); }

    static Words encode(uint64_t key, const TransEntry& entry);
    // Writes a slot's words as they are given, as a store cut off half-way would leave them.
    void writeSlot(uint64_t key, int side, Words words);

private:
    struct Slot {
        std::atomic<uint64_t> data, check;
    };
    // Unmaps the table's pages.
    struct FreeSlots {
        FreeSlots() : bytes(0) {}
        explicit FreeSlots(size_t length) : bytes(length) {}
        void operator()(Slot* p) const;
        size_t bytes;
    };
    Slot& slotOf(uint64_t key, int side) { return slots_[uint64_t(side) * entries_ + (key & (entries_ - 1))]; }

    std::unique_ptr<Slot[], FreeSlots> slots_;
    uint64_t entries_ = 0;
    int generation_ = 0;
};

// The learned scores, one entry per index and side to move.
class LearnTable {
public:
    // Makes the table, all entries empty, if there is none yet; false if the memory cannot be had.
    bool allocate();
    bool allocated() const { return entries_ != nullptr; }
    LearnEntry& at(int side, uint64_t index) { return entries_[uint64_t(side) * LEARN_ENTRIES + index]; }
    const LearnEntry& at(int side, uint64_t index) const { return entries_[uint64_t(side) * LEARN_ENTRIES + index]; }
    LearnEntry& slotOf(uint64_t key, int side) { return at(side, key & (LEARN_ENTRIES - 1)); }
    const LearnEntry& slotOf(uint64_t key, int side) const { return at(side, key & (LEARN_ENTRIES - 1)); }
    void clear();

private:
    struct FreeEntries {
        void operator()(LearnEntry* p) const { std::free(p); }
    };
    std::unique_ptr<LearnEntry[], FreeEntries> entries_;
};

// An engine's two tables, which are made together; every search of the engine shares them.
struct SearchTables {
    TransTable trans;
    LearnTable learn;
};

// Makes an empty transposition table of the largest power-of-two size that fits in bytes
// (two halves), and the learn table if there is none yet. A size below the minimum, or one
// that the memory left to the process cannot hold, is refused and the tables in use stay.
// Returns 0, or -1; told gets the line that says what was made, or why nothing was.
int allocateTables(SearchTables& tables, int64_t bytes, std::string& told);
// The entry of the board's position, or none.
std::optional<TransEntry> transProbe(TransTable& table, const Board& board);
// alpha and beta: the window the node was searched with. Returns whether the store claimed a
// slot for the current generation.
bool transStore(TransTable& table, const Board& board, Depth depth, Move move, Score score, Score alpha, Score beta);
void clearTransTable(TransTable& table);
// Percentage of the table that the given number of claimed slots fill.
int ttFillPercent(const TransTable& table, int64_t claimed);

// The learned score of the board's position / 10, or 0 unless learning or in bughouse.
int learnProbe(const LearnTable& table, const Board& board, bool learning);
// Name of the learn file, "qb-<version>.bin".
const char* learnFileName();
// Name of this process's own temporary file for saving it, "qb-<version>.bin.<pid>.tmp".
std::string learnTemporaryName();
// Reads the learn file into the learn table, creating it from the table when there is none.
// -1 when a file is there but could not be read whole: it must not be written over then.
// told gets the lines that say what went wrong, or that an empty file was made.
int loadLearnFile(LearnTable& table, std::string& told);
// Writes the learn file whole (through the temporary file) or not at all; -1 on failure, with
// the line that says so added to told.
int saveLearnFile(const LearnTable& table, std::string& told);
// Teaches the positions the opponent of engineColor faced in the game on board, up to its
// decisive ply (see GameState; 0 for the whole game, which then becomes the game's length);
// value > 0 when the engine won. Leaves the board at the game's start, and the table's
// generation where it was then.
void learnFromResult(SearchTables& tables, Board& board, int engineColor, int value, int& decisivePly);
