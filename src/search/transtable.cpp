/*
 * Stores search results and learned scores by hash key, and moves the learned ones to and from
 * disk. Search threads share the transposition table without locks: each slot's second word is the
 * first XORed with the key, so a probe tests both words against the key it wants. The generation
 * in an entry helps decide what store may replace. Until allocateTables succeeds, probes find
 * nothing and stores do nothing. Learned scores change only in memory until saveLearnFile writes
 * them.
 */
#include "search/transtable.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "board/board.h"
#include "board/version.h"
#include "search/control.h"
#include "search/scores.h"
#include "search/memorylimit.h"


// The learn table's index is key bits 0 to 16, so the kept bits 16 to 63 and the index together
// cover the whole key.
static uint32_t keyLowOf(uint64_t key) { return uint32_t(key >> 16); }
static uint16_t keyHighOf(uint64_t key) { return uint16_t(key >> 48); }

static TransEntry decode(uint64_t data) {
    TransEntry e;
    e.boundGeneration = uint8_t(data);
    e.depth = uint8_t(data >> 8);
    e.score = int16_t(uint16_t(data >> 16));
    e.move = Move(data >> 32);
    return e;
}

// The score passes through uint16_t so that a negative one does not spread its sign bits over the
// move: -1 fills bits 16 to 31 and no more.
TransTable::Words TransTable::encode(uint64_t key, const TransEntry& e) {
    uint64_t data = uint64_t(e.boundGeneration) | uint64_t(e.depth) << 8 | uint64_t(uint16_t(e.score)) << 16 |
                    uint64_t(e.move) << 32;
    return {data, data ^ key};
}

static void put(std::atomic<uint64_t>& word, uint64_t value) { word.store(value, std::memory_order_relaxed); }
static uint64_t get(const std::atomic<uint64_t>& word) { return word.load(std::memory_order_relaxed); }

constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;

// Anonymous pages, zeroed and touched only when used, aligned to a huge page and advised to
// be backed by huge pages: a probe then rarely misses the TLB as well as the cache.
static void* mapTable(size_t bytes) {
    const size_t room = bytes + HUGE_PAGE_BYTES;
    void* mapped = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + HUGE_PAGE_BYTES - 1) & ~uintptr_t(HUGE_PAGE_BYTES - 1);
    // Gives back the unaligned ends, so that the region left is exactly the length FreeSlots
    // unmaps later. A mapping that starts at 3 MiB is aligned to 4 MiB: 1 MiB goes at the front
    // and 1 MiB at the back.
    if (aligned > start) munmap(mapped, aligned - start);
    if (start + room > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), start + room - aligned - bytes);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void TransTable::FreeSlots::operator()(Slot* p) const {
    if (p) munmap(p, bytes);
}

bool TransTable::resize(uint64_t n) {
    // slotOf masks the key with entries_ - 1, which needs a power of two; the upper limit keeps
    // the byte count plus the spare huge page within size_t.
    if (n == 0 || (n & (n - 1)) != 0 || n > (SIZE_MAX - HUGE_PAGE_BYTES) / (2 * sizeof(Slot))) return false;
    // Zeroed memory is an empty table: every slot holds key 0 and generation 0.
    const size_t bytes = size_t(2 * n) * sizeof(Slot);
    Slot* fresh = static_cast<Slot*>(mapTable(bytes));
    if (!fresh) return false;
    slots_ = std::unique_ptr<Slot[], FreeSlots>(fresh, FreeSlots(bytes));
    entries_ = n;
    return true;
}

std::optional<TransEntry> TransTable::probe(uint64_t key, int side, int generation) {
    if (!entries_) return std::nullopt;
    Slot& slot = slotOf(key, side);
    uint64_t data = get(slot.data);
    if ((data ^ get(slot.check)) != key) return std::nullopt;
    TransEntry e = decode(data);
    if (e.generation() != generation) {
        // Marking the entry current keeps store from treating it as left over. Bound 1 found in
        // generation 3 becomes 1 + 48 = 49.
        e.boundGeneration = uint8_t((e.boundGeneration & 15) | generation << 4);
        writeSlot(key, side, encode(key, e));
    }
    return e;
}

bool TransTable::store(uint64_t key, int side, int generation, Depth depth, Move move, Score score, Score alpha, Score beta) {
    if (!entries_) return false;
    Slot& slot = slotOf(key, side);
    uint64_t data = get(slot.data);
    TransEntry e = decode(data);
    // A cleared slot (key 0) is free whatever its generation says.
    bool current = e.generation() == generation && (data ^ get(slot.check)) != 0;
    bool isBound = score >= beta || score <= alpha;
    // An entry of this generation at least as deep stays if it is exact, or if the new result is a
    // bound and no mate. So a lower bound of depth 12 outlasts a plain bound of depth 8 but gives
    // way to an exact score of depth 8. The keys are not compared: the entry kept may belong to
    // another position.
    if (current && e.depth >= depth &&
        (e.bound() == BOUND_EXACT || (isBound && score > -MATE_BOUND && score < MATE_BOUND)))
        return false;
    int bound = BOUND_EXACT;
    if (score >= beta) {
        // A mate beyond the window is stored as exact at depth 128, which is 32 plies, so that
        // later results of this generation searched no deeper than that cannot replace it.
        if (score >= MATE_BOUND) depth = 128;
        else bound = BOUND_LOWER;
    } else if (score <= alpha) {
        if (score <= -MATE_BOUND) depth = 128;
        else bound = BOUND_UPPER;
    }
    e.depth = uint8_t(depth & 0xFF);
    e.score = int16_t(score);
    e.boundGeneration = uint8_t(bound | generation << 4);
    // A result without a move keeps the old slot's move bits but adds the no-move mark, so the
    // entry reads as having none.
    e.move = isMove(move) ? move : (e.move | NO_MOVE);
    writeSlot(key, side, encode(key, e));
    return !current;
}

void TransTable::clear(int generation) {
    uint8_t previous = uint8_t((generation + 7) & 7);
    for (uint64_t i = 0; i < 2 * entries_; i++) {
        TransEntry e = decode(get(slots_[i].data));
        e.boundGeneration = uint8_t((e.boundGeneration & 15) | previous << 4);
        // Key 0 makes both words equal, which is how store recognises a free slot.
        Words words = encode(0, e);
        put(slots_[i].data, words.data);
        put(slots_[i].check, words.check);
    }
}

void TransTable::writeSlot(uint64_t key, int side, Words words) {
    Slot& slot = slotOf(key, side);
    put(slot.data, words.data);
    put(slot.check, words.check);
}

bool LearnTable::allocate() {
    if (entries_) return true;
    // Zeroed memory is an empty table, and the pages are only touched once the table is used.
    entries_.reset(static_cast<LearnEntry*>(std::calloc(2 * LEARN_ENTRIES, sizeof(LearnEntry))));
    return entries_ != nullptr;
}

void LearnTable::clear() {
    for (uint64_t i = 0; entries_ && i < 2 * LEARN_ENTRIES; i++) entries_[i] = LearnEntry{};
}

int allocateTables(SearchTables& tables, int64_t bytes, std::string& told) {
    TransTable& trans = tables.trans;
    LearnTable& learn = tables.learn;
    if (bytes < MIN_TABLE_BYTES) {
        told += "The transposition table size must be > " + std::to_string(MIN_TABLE_BYTES) + " bytes\n";
        return -1;
    }
    // The largest power of two whose two halves of 16-byte slots fit: 100000000 bytes allow
    // 3125000 pairs, so n is 2097152 and the table takes 67108864 bytes.
    uint64_t n = 1;
    while (n * 2 <= uint64_t(bytes) / 32) n *= 2;
    uint64_t learnBytes = learn.allocated() ? 0 : LEARN_FILE_BYTES;
    bool fits = memoryAllows(readMemoryLimits(), n * 32 + learnBytes, trans.bytes());
    // The resize comes last because it replaces the table in use; a refusal before it leaves that
    // table as it was.
    if (!fits || !learn.allocate() || !trans.resize(n)) {
        told += "Not enough memory to make the transposition tables\n";
        return -1;
    }
    told += "Created " + std::to_string(n * 32) + " byte transposition table and " + std::to_string(LEARN_FILE_BYTES) +
            " byte learn table.\n\n";
    return 0;
}

std::optional<TransEntry> transProbe(TransTable& table, const Board& board) {
    return table.probe(board.hashKey, board.sideToMove(), table.generation());
}

bool transStore(TransTable& table, const Board& board, Depth depth, Move move, Score score, Score alpha, Score beta) {
    return table.store(board.hashKey, board.sideToMove(), table.generation(), depth, move, score, alpha, beta);
}

void clearTransTable(TransTable& table) { table.clear(table.generation()); }

int ttFillPercent(const TransTable& table, int64_t claimed) {
    uint64_t entries = table.entriesPerSide();
    if (entries == 0 || claimed <= 0) return 0;
    return int(uint64_t(claimed) / entries * 100 + uint64_t(claimed) % entries * 100 / entries);
}

static bool sameKey(uint32_t low, uint16_t high, uint64_t key) {
    return low == keyLowOf(key) && high == keyHighOf(key);
}

int learnProbe(const LearnTable& learn, const Board& board, bool learning) {
    if (!learning || !board.crazyhouse() || !learn.allocated()) return 0;
    const LearnEntry& e = learn.slotOf(board.hashKey, board.sideToMove());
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

std::string learnTemporaryName() {
    return std::string(learnFileName()) + "." + std::to_string(long(getpid())) + ".tmp";
}

int saveLearnFile(const LearnTable& learn, std::string& told) {
    if (!learn.allocated()) return -1;
    // A name of this process's own: engines sharing the folder never write into one file.
    std::string temporary = learnTemporaryName();
    FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f != nullptr;
    unsigned char pair[32];
    for (uint64_t i = 0; ok && i < LEARN_ENTRIES; i++) {
        encodeEntry(learn.at(WHITE, i), pair);
        encodeEntry(learn.at(BLACK, i), pair + 16);
        ok = std::fwrite(pair, 1, sizeof pair, f) == sizeof pair;
    }
    if (f) {
        // The data must be on disk before the rename, or a crash could leave the real name on an
        // incomplete file.
        ok = ok && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) ok = std::rename(temporary.c_str(), learnFileName()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        told += std::string("Could not save the learn file ") + learnFileName() + "\n";
        return -1;
    }
    return 0;
}

int loadLearnFile(LearnTable& learn, std::string& told) {
    if (!learn.allocated()) return -1;
    FILE* f = std::fopen(learnFileName(), "rb");
    // Only a missing file is created; one that exists but cannot be opened goes on to the error
    // below, so it is not replaced by this table.
    if (!f && errno == ENOENT) {
        // No file to keep: one that cannot be made now is tried again at the save.
        if (saveLearnFile(learn, told) != 0) return 0;
        told += "Created empty learn file.\n\n";
        f = std::fopen(learnFileName(), "rb");
    }
    if (!f) {
        told += std::string("Could not open the learn file ") + learnFileName() + "\n";
        return -1;
    }
    unsigned char pair[32];
    for (uint64_t i = 0; i < LEARN_ENTRIES; i++) {
        size_t got = std::fread(pair, 1, sizeof pair, f);
        if (got >= 16) decodeEntry(pair, learn.at(WHITE, i));
        if (got == 32) decodeEntry(pair + 16, learn.at(BLACK, i));
        if (got != 32) break;
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        told += std::string("Could not read the learn file ") + learnFileName() + "\n";
        return -1;
    }
    return 0;
}

void learnFromResult(SearchTables& tables, Board& board, int engineColor, int value, int& decisivePly) {
    TransTable& trans = tables.trans;
    LearnTable& learn = tables.learn;
    if (!learn.allocated()) return;
    // Opposite signs of decisivePly and value cut the lesson to a third: value 90 with decisivePly
    // -40 teaches 30, and the ply used is then 40.
    if ((decisivePly > 0 && value < 0) || (decisivePly < 0 && value > 0)) value /= 3;
    if (decisivePly < 0) decisivePly = -decisivePly;
    if (decisivePly == 0) decisivePly = board.ply();
    // Each earlier position taught gets a little less. With decisivePly 40 the divisor is -20, so
    // 100 is followed by 95 and 91. Once value is smaller than the divisor's size the division
    // gives 0 and it stays level; a decisivePly of 1 makes the divisor 0, hence the test below.
    int divisor = -(decisivePly / 2);
    while (board.takeBack() == 0) {
        // Steps back with every move undone, before the skip below, so that the generation ends up
        // where it was at the game's start.
        trans.age(-1);
        if (board.ply() > decisivePly || board.sideToMove() == engineColor) continue;
        LearnEntry& e = learn.slotOf(board.hashKey, board.sideToMove());
        if (!sameKey(e.keyLow, e.keyHigh, board.hashKey)) e.score = 0;
        e.keyLow = keyLowOf(board.hashKey);
        e.keyHigh = keyHighOf(board.hashKey);
        int sum = e.score + value;
        // The sum is formed as int and clamped, since int16_t alone could turn a score taught many
        // times to the opposite sign.
        e.score = int16_t(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
        if (divisor != 0) value += value / divisor;
    }
    // Fades every learned score by a hundredth after a game, those just taught included: 500
    // becomes 495. Scores from -99 to 99 stay, as the division gives 0.
    for (uint64_t i = 0; i < LEARN_ENTRIES; i++) {
        LearnEntry& w = learn.at(WHITE, i);
        LearnEntry& b = learn.at(BLACK, i);
        if (w.score == 0 && b.score == 0) continue;
        w.score = int16_t(w.score + w.score / -100);
        b.score = int16_t(b.score + b.score / -100);
    }
}
