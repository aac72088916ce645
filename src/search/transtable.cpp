#include "search/transtable.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "board/board.h"
#include "driver/output.h"
#include "driver/state.h"

TransEntry* transTable[2] = {nullptr, nullptr};
uint64_t transMask = 0;
uint64_t ttEntries = 0;
LearnEntry* learnTable[2] = {nullptr, nullptr};
uint64_t learnMask = 0;
int64_t ttHits = 0;
int64_t ttFilled = 0;
int decisivePly = 0;

static uint32_t keyLowOf(uint64_t key) { return uint32_t(key >> 16); }
static uint16_t keyHighOf(uint64_t key) { return uint16_t(key >> 48); }

// Zeroed arrays of n entries, or nullptr; n * size is checked against overflow.
template <typename T>
static T* allocateZeroed(uint64_t n) {
    if (n == 0 || n > SIZE_MAX / sizeof(T)) return nullptr;
    return static_cast<T*>(std::calloc(size_t(n), sizeof(T)));
}

// Memory the machine has; a table larger than this could only be had by overcommitting and
// would take the process down when it is first cleared.
static uint64_t physicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
    return uint64_t(pages) * uint64_t(pageSize);
}

int allocateTables(int64_t bytes) {
    if (bytes < MIN_TABLE_BYTES) {
        outputFormat("The transposition table size must be > %d bytes\n", int(MIN_TABLE_BYTES));
        return -1;
    }
    uint64_t n = 1;
    while (n * 2 <= uint64_t(bytes) / 32) n *= 2;

    bool fits = n <= physicalMemory() / (2 * sizeof(TransEntry));
    TransEntry* white = fits ? allocateZeroed<TransEntry>(n) : nullptr;
    TransEntry* black = white ? allocateZeroed<TransEntry>(n) : nullptr;
    LearnEntry* learnWhite = learnTable[WHITE];
    LearnEntry* learnBlack = learnTable[BLACK];
    bool newLearn = false;
    if (black && !learnWhite) {
        learnWhite = allocateZeroed<LearnEntry>(LEARN_ENTRIES);
        learnBlack = learnWhite ? allocateZeroed<LearnEntry>(LEARN_ENTRIES) : nullptr;
        newLearn = true;
    }
    if (!black || !learnBlack) {
        std::free(white);
        std::free(black);
        if (newLearn) std::free(learnWhite);
        output("Not enough memory to make the transposition tables\n");
        return -1;
    }
    std::free(transTable[WHITE]);
    std::free(transTable[BLACK]);
    transTable[WHITE] = white;
    transTable[BLACK] = black;
    learnTable[WHITE] = learnWhite;
    learnTable[BLACK] = learnBlack;
    transMask = n - 1;
    ttEntries = n;
    learnMask = LEARN_ENTRIES - 1;
    outputFormat("Created %llu byte transposition table and %llu byte learn table.\n\n", (unsigned long long)(n * 32),
                 (unsigned long long)LEARN_FILE_BYTES);
    return 0;
}

static bool sameKey(uint32_t low, uint16_t high, uint64_t key) {
    return low == keyLowOf(key) && high == keyHighOf(key);
}

TransEntry* transProbe(const Board& board) {
    if (!transTable[WHITE]) return nullptr;
    TransEntry& e = transTable[board.sideToMove()][board.hashKey & transMask];
    if (!sameKey(e.keyLow, e.keyHigh, board.hashKey)) return nullptr;
    if (e.generation() != transGeneration) e.boundGeneration = uint8_t((e.boundGeneration & 15) | transGeneration << 4);
    return &e;
}

void transStore(const Board& board, int depth, Move move, int score, int alpha, int beta) {
    if (!transTable[WHITE]) return;
    TransEntry& e = transTable[board.sideToMove()][board.hashKey & transMask];
    // A cleared slot (key 0) is free whatever its generation says.
    bool current = e.generation() == transGeneration && (e.keyLow | e.keyHigh) != 0;
    if (!current) ttFilled += 1;
    bool isBound = score >= beta || score <= alpha;
    if (current && e.depth >= depth &&
        (e.bound() == BOUND_EXACT || (isBound && score > -20000 && score < 20000)))
        return;
    e.keyLow = keyLowOf(board.hashKey);
    e.keyHigh = keyHighOf(board.hashKey);
    int bound = BOUND_EXACT;
    if (score >= beta) {
        if (score >= 20000) depth = 128;
        else bound = BOUND_LOWER;
    } else if (score <= alpha) {
        if (score <= -20000) depth = 128;
        else bound = BOUND_UPPER;
    }
    e.depth = uint8_t(depth & 0xFF);
    e.score = int16_t(score);
    e.boundGeneration = uint8_t(bound | transGeneration << 4);
    e.move = isMove(move) ? move : (e.move | NO_MOVE);
}

void clearTransTable() {
    if (!transTable[WHITE]) return;
    uint8_t previous = uint8_t((transGeneration + 7) & 7);
    for (int c = 0; c < 2; c++) {
        for (uint64_t i = 0; i <= transMask; i++) {
            TransEntry& e = transTable[c][i];
            e.keyLow = 0;
            e.keyHigh = 0;
            e.boundGeneration = uint8_t((e.boundGeneration & 15) | previous << 4);
        }
    }
}

int ttFillPercent() {
    if (ttEntries == 0 || ttFilled <= 0) return 0;
    return int(uint64_t(ttFilled) / ttEntries * 100 + uint64_t(ttFilled) % ttEntries * 100 / ttEntries);
}

int learnProbe(const Board& board) {
    if (!learnEnabled || !variantIsCrazyhouse || !learnTable[WHITE]) return 0;
    const LearnEntry& e = learnTable[board.sideToMove()][board.hashKey & learnMask];
    if (!sameKey(e.keyLow, e.keyHigh, board.hashKey)) return 0;
    return e.score / 10;
}

const char* learnFileName() {
    static const std::string name = std::string("qb-") + VERSION_LABEL + ".bin";
    return name.c_str();
}

// The learn file holds, for every index, White's entry then Black's, each 16 little-endian
// bytes: score in bytes 2-3, key bits 16-63 in bytes 4-9, the rest unused (written as 0).
static void encodeEntry(const LearnEntry& e, unsigned char* out) {
    for (int i = 0; i < 16; i++) out[i] = 0;
    uint16_t score = uint16_t(e.score);
    out[2] = uint8_t(score);
    out[3] = uint8_t(score >> 8);
    for (int i = 0; i < 4; i++) out[4 + i] = uint8_t(e.keyLow >> (8 * i));
    out[8] = uint8_t(e.keyHigh);
    out[9] = uint8_t(e.keyHigh >> 8);
}

static void decodeEntry(const unsigned char* in, LearnEntry& e) {
    e.score = int16_t(uint16_t(in[2] | in[3] << 8));
    e.keyLow = uint32_t(in[4]) | uint32_t(in[5]) << 8 | uint32_t(in[6]) << 16 | uint32_t(in[7]) << 24;
    e.keyHigh = uint16_t(in[8] | in[9] << 8);
}

int saveLearnFile() {
    if (!learnTable[WHITE]) return -1;
    std::string temporary = std::string(learnFileName()) + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f != nullptr;
    unsigned char pair[32];
    for (uint64_t i = 0; ok && i < LEARN_ENTRIES; i++) {
        encodeEntry(learnTable[WHITE][i], pair);
        encodeEntry(learnTable[BLACK][i], pair + 16);
        ok = std::fwrite(pair, 1, sizeof pair, f) == sizeof pair;
    }
    if (f) {
        ok = ok && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) ok = std::rename(temporary.c_str(), learnFileName()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        std::string text = std::string("Could not save the learn file ") + learnFileName() + "\n";
        output(text.c_str());
        return -1;
    }
    return 0;
}

void loadLearnFile() {
    if (!learnTable[WHITE]) return;
    FILE* f = std::fopen(learnFileName(), "rb");
    if (!f && errno == ENOENT) {
        if (saveLearnFile() != 0) return;
        output("Created empty learn file.\n\n");
        f = std::fopen(learnFileName(), "rb");
    }
    if (!f) {
        std::string text = std::string("Could not open the learn file ") + learnFileName() + "\n";
        output(text.c_str());
        return;
    }
    unsigned char pair[32];
    for (uint64_t i = 0; i < LEARN_ENTRIES; i++) {
        size_t got = std::fread(pair, 1, sizeof pair, f);
        if (got >= 16) decodeEntry(pair, learnTable[WHITE][i]);
        if (got == 32) decodeEntry(pair + 16, learnTable[BLACK][i]);
        if (got != 32) break;
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        std::string text = std::string("Could not read the learn file ") + learnFileName() + "\n";
        output(text.c_str());
    }
}

void learnFromResult(Board& board, int value) {
    if (!learnTable[WHITE]) return;
    if ((decisivePly > 0 && value < 0) || (decisivePly < 0 && value > 0)) value /= 3;
    if (decisivePly < 0) decisivePly = -decisivePly;
    if (decisivePly == 0) decisivePly = board.ply();
    int divisor = -(decisivePly / 2);
    while (board.takeBack() == 0) {
        if (board.ply() > decisivePly || board.sideToMove() == board.computerColor()) continue;
        LearnEntry& e = learnTable[board.sideToMove()][board.hashKey & learnMask];
        if (!sameKey(e.keyLow, e.keyHigh, board.hashKey)) e.score = 0;
        e.keyLow = keyLowOf(board.hashKey);
        e.keyHigh = keyHighOf(board.hashKey);
        int sum = e.score + value;
        e.score = int16_t(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
        if (divisor != 0) value += value / divisor;
    }
    for (uint64_t i = 0; i < LEARN_ENTRIES; i++) {
        LearnEntry& w = learnTable[WHITE][i];
        LearnEntry& b = learnTable[BLACK][i];
        if (w.score == 0 && b.score == 0) continue;
        w.score = int16_t(w.score + w.score / -100);
        b.score = int16_t(b.score + b.score / -100);
    }
}
