#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "driver/state.h"
#include "engine/engine.h"
#include "search/memorylimit.h"
#include "search/transtable.h"
#include "support.h"
#include "tempdir.h"

namespace {

// Runs the allocation and returns what it tells.
std::string allocateQuietly(int64_t bytes, int& result) {
    std::string told;
    result = allocateTables(engine().tables, bytes, told);
    return told;
}

void ensureTables() {
    int result;
    if (engine().tables.trans.entriesPerSide() != (1u << 19)) allocateQuietly(MIN_TABLE_BYTES, result);
}

// Runs a test body inside a fresh temporary directory, where the learn file lives.
struct InTempDir {
    TempDir dir;
    std::string previous;
    InTempDir() {
        char cwd[4096];
        previous = getcwd(cwd, sizeof cwd);
        EXPECT_EQ(chdir(dir.path().c_str()), 0);
    }
    ~InTempDir() { EXPECT_EQ(chdir(previous.c_str()), 0); }
};

std::vector<unsigned char> readFile(const char* name) {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(name, "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

}  // namespace

TEST(TransTable, AllocationSizesAndMessages) {
    struct Case {
        int64_t bytes;
        int result;
        uint64_t entries;
        const char* text;
    };
    const Case cases[] = {
        {16777215, -1, 0, "The transposition table size must be > 16777216 bytes\n"},
        {-1048576, -1, 0, "The transposition table size must be > 16777216 bytes\n"},
        {16777216, 0, 1u << 19, "Created 16777216 byte transposition table and 4194304 byte learn table.\n\n"},
        {50000000, 0, 1u << 20, "Created 33554432 byte transposition table and 4194304 byte learn table.\n\n"},
        {int64_t(1) << 62, -1, 0, "Not enough memory to make the transposition tables\n"},
        // Twice the machine's memory.
        {int64_t(2 * readMemoryLimits().physical), -1, 0, "Not enough memory to make the transposition tables\n"},
    };
    ensureTables();
    TestBoard board;
    for (const Case& c : cases) {
        uint64_t before = engine().tables.trans.entriesPerSide();
        transStore(engine().tables.trans, *board, 8, NO_MOVE, 77, -100, 100);
        int result;
        EXPECT_EQ(allocateQuietly(c.bytes, result), c.text) << c.bytes;
        EXPECT_EQ(result, c.result) << c.bytes;
        // A refusal keeps the table in use with what it holds; a new table is empty.
        EXPECT_EQ(engine().tables.trans.entriesPerSide(), c.result == 0 ? c.entries : before) << c.bytes;
        EXPECT_EQ(bool(transProbe(engine().tables.trans, *board)), c.result != 0) << c.bytes;
        EXPECT_TRUE(engine().tables.learn.allocated());
    }
    ensureTables();
}

TEST(TransTable, ResizingKeepsTheLearnTable) {
    ensureTables();
    engine().tables.learn.at(BLACK, 77).score = 321;
    int result;
    allocateQuietly(int64_t(32) << 20, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(engine().tables.learn.at(BLACK, 77).score, 321);
    engine().tables.learn.at(BLACK, 77).score = 0;
    ensureTables();
}

TEST(TransTable, StoreProbeAndReplacement) {
    ensureTables();
    TestBoard board;
    clearTransTable(engine().tables.trans);
    const Move e2e4 = makeMoveWord(33, 35, PAWN);
    const Move d2d4 = makeMoveWord(25, 27, PAWN);

    // A mate score outside the window is stored exact with depth 128.
    transStore(engine().tables.trans, *board, 8, e2e4, 25000, -100, 24000);
    std::optional<TransEntry> e = transProbe(engine().tables.trans, *board);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->bound(), BOUND_EXACT);
    EXPECT_EQ(e->depth, 128);
    EXPECT_EQ(e->score, 25000);
    EXPECT_EQ(e->move, e2e4);
    clearTransTable(engine().tables.trans);
    transStore(engine().tables.trans, *board, 8, e2e4, -25000, -24000, 100);
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->depth, 128);
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->bound(), BOUND_EXACT);

    // Bounds: fail high is a lower bound, fail low an upper bound, inside the window exact.
    struct Case {
        int score, alpha, beta, bound;
    };
    for (Case c : {Case{300, -50, 200, BOUND_LOWER}, Case{-60, -50, 200, BOUND_UPPER}, Case{10, -50, 200, BOUND_EXACT}}) {
        clearTransTable(engine().tables.trans);
        transStore(engine().tables.trans, *board, 12, NO_MOVE, c.score, c.alpha, c.beta);
        e = transProbe(engine().tables.trans, *board);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->bound(), c.bound) << c.score;
        EXPECT_EQ(e->depth, 12);
        EXPECT_EQ(e->score, c.score);
    }

    // Within one generation an exact entry yields only to a deeper search.
    clearTransTable(engine().tables.trans);
    transStore(engine().tables.trans, *board, 16, e2e4, 40, -100, 100);
    transStore(engine().tables.trans, *board, 12, d2d4, -200, -100, 100);
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->score, 40);
    transStore(engine().tables.trans, *board, 12, d2d4, 50, -100, 100);
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->score, 40);
    transStore(engine().tables.trans, *board, 20, d2d4, 60, -100, 100);
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->score, 60);
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->move, d2d4);
    // A new generation replaces it whatever the depth; a probe makes an old entry current.
    engine().tables.trans.age(1);
    transStore(engine().tables.trans, *board, 4, NO_MOVE, -200, -100, 100);
    e = transProbe(engine().tables.trans, *board);
    EXPECT_EQ(e->score, -200);
    EXPECT_EQ(e->bound(), BOUND_UPPER);
    // Storing without a move keeps the old word with bit 23 set.
    EXPECT_EQ(e->move, d2d4 | NO_MOVE);
    engine().tables.trans.age(1);
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->generation(), engine().tables.trans.generation());

    // After clearing, nothing matches, and every slot is free for the fill count.
    clearTransTable(engine().tables.trans);
    EXPECT_FALSE(transProbe(engine().tables.trans, *board));
    board->makeMove(e2e4);
    EXPECT_FALSE(transProbe(engine().tables.trans, *board));
    EXPECT_TRUE(transStore(engine().tables.trans, *board, 4, NO_MOVE, 0, -1, 1));
    EXPECT_FALSE(transStore(engine().tables.trans, *board, 4, NO_MOVE, 0, -1, 1));
    EXPECT_TRUE(transProbe(engine().tables.trans, *board));
}

TEST(TransTable, SidesUseSeparateHalvesAndFieldsRoundTrip) {
    ensureTables();
    TestBoard board;
    clearTransTable(engine().tables.trans);
    board->hashKey = 0x0123456789ABCDEFULL;
    const Move move = makeMoveWord(33, 35, PAWN);
    transStore(engine().tables.trans, *board, 9, move, -300, -1000, 1000);
    board->setSideToMove(BLACK);
    EXPECT_FALSE(transProbe(engine().tables.trans, *board));
    board->setSideToMove(WHITE);
    const std::optional<TransEntry> e = transProbe(engine().tables.trans, *board);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->boundGeneration, uint8_t(engine().tables.trans.generation() << 4 | BOUND_EXACT));
    EXPECT_EQ(e->depth, 9);
    EXPECT_EQ(e->score, -300);
    EXPECT_EQ(e->move, move);
    // Keys that share the slot but differ in any other bit miss the entry.
    for (uint64_t bit : {uint64_t(1) << 19, uint64_t(1) << 40, uint64_t(1) << 63}) {
        board->hashKey ^= bit;
        EXPECT_FALSE(transProbe(engine().tables.trans, *board)) << bit;
        board->hashKey ^= bit;
    }
    clearTransTable(engine().tables.trans);
}

TEST(TransTable, ASlotMixedFromTwoStoresIsAMiss) {
    ensureTables();
    TestBoard board;
    clearTransTable(engine().tables.trans);
    const uint64_t key = board->hashKey;
    const int side = board->sideToMove();
    const TransEntry shallow{uint8_t(engine().tables.trans.generation() << 4 | BOUND_LOWER), 8, 120, makeMoveWord(33, 35, PAWN)};
    const TransEntry deep{uint8_t(engine().tables.trans.generation() << 4 | BOUND_EXACT), 40, -75, makeMoveWord(25, 27, PAWN)};
    const TransTable::Words a = TransTable::encode(key, shallow), b = TransTable::encode(key, deep);
    // Either word of one store beside the other word of another: the key no longer matches.
    for (TransTable::Words torn : {TransTable::Words{a.data, b.check}, TransTable::Words{b.data, a.check}}) {
        engine().tables.trans.writeSlot(key, side, torn);
        EXPECT_FALSE(transProbe(engine().tables.trans, *board));
        // A store replaces it as it would another position's entry.
        transStore(engine().tables.trans, *board, 60, NO_MOVE, 10, -50, 50);
        ASSERT_TRUE(transProbe(engine().tables.trans, *board));
        EXPECT_EQ(transProbe(engine().tables.trans, *board)->score, 10);
    }
    engine().tables.trans.writeSlot(key, side, b);
    ASSERT_TRUE(transProbe(engine().tables.trans, *board));
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->depth, 40);
    EXPECT_EQ(transProbe(engine().tables.trans, *board)->move, deep.move);
    clearTransTable(engine().tables.trans);
}

TEST(TransTable, ThreadsStoringOneSlotNeverReadAMix) {
    TransTable table;
    ASSERT_TRUE(table.resize(1024));
    // Two positions of one slot; each writer stores one of them with a score that belongs to the
    // depth, and the reader checks every hit against its own position's rule.
    const uint64_t keys[2] = {0x5A5A000000001234ULL, 0xA5A5000000001234ULL};
    auto scoreOf = [](int position, int depth) { return position == 0 ? depth * 7 : -depth * 3; };
    std::atomic<bool> done{false};
    auto writer = [&](int position) {
        for (int i = 0; i < 200000; i++) {
            int depth = i % 100 + 1;
            table.store(keys[position], WHITE, i & 7, depth, makeMoveWord(depth, depth + 8, PAWN),
                        scoreOf(position, depth), -32000, 32000);
        }
    };
    int hits = 0, mixed = 0;
    std::thread reader([&] {
        for (int i = 0; !done.load(); i++)
            if (std::optional<TransEntry> e = table.probe(keys[i & 1], WHITE, i & 7)) {
                hits++;
                if (e->score != scoreOf(i & 1, e->depth) || e->move != makeMoveWord(e->depth, e->depth + 8, PAWN))
                    mixed++;
            }
    });
    std::thread first(writer, 0), second(writer, 1);
    first.join();
    second.join();
    done = true;
    reader.join();
    // The reader may have been starved of every chance; the slot's last store is there now.
    for (int position = 0; position < 2; position++)
        if (std::optional<TransEntry> e = table.probe(keys[position], WHITE, 199999 & 7)) {
            hits++;
            if (e->score != scoreOf(position, e->depth)) mixed++;
        }
    EXPECT_GT(hits, 0);
    EXPECT_EQ(mixed, 0);
}

TEST(MemoryLimits, ControlGroupLimitOnTheProcessPath) {
    struct Case {
        const char* cgroup;
        std::vector<std::pair<const char*, const char*>> files;
        uint64_t limit;
    };
    const uint64_t none = UINT64_MAX;
    const Case cases[] = {
        {"0::/\n", {}, none},
        {"0::/\n", {{"memory.max", "max\n"}}, none},
        {"0::/box\n", {{"box/memory.max", "314572800\n"}}, 314572800},
        // A parent's limit holds for its children; the least one counts.
        {"0::/a/b\n", {{"a/memory.max", "200000000\n"}, {"a/b/memory.max", "max\n"}}, 200000000},
        {"0::/a/b\n", {{"a/memory.max", "900000000\n"}, {"a/b/memory.max", "300000000\n"}}, 300000000},
        // A group named from outside the container is not there: the top of the mount counts.
        {"0::/elsewhere\n", {{"memory.max", "400000000\n"}}, 400000000},
        {"0::/x\n", {{"unified/x/memory.max", "500000000\n"}}, 500000000},
        // Version 1: the memory controller's own line.
        {"5:cpu:/x\n4:memory:/x\n", {{"memory/x/memory.limit_in_bytes", "268435456\n"}}, 268435456},
        {"4:cpuacct,memory:/\n", {{"memory/memory.limit_in_bytes", "9223372036854771712\n"}}, 9223372036854771712ULL},
        {"4:cpu:/x\n", {{"cpu/x/memory.limit_in_bytes", "1000\n"}}, none},
        {"garbage\n::\n", {{"memory.max", "1000\n"}}, none},
    };
    for (const Case& c : cases) {
        InTempDir dir;
        for (auto [name, text] : c.files) {
            std::string path = dir.dir.path() + "/" + name;
            for (size_t at = path.find('/', dir.dir.path().size() + 1); at != std::string::npos; at = path.find('/', at + 1))
                mkdir(path.substr(0, at).c_str(), 0700);
            FILE* f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr) << path;
            std::fputs(text, f);
            std::fclose(f);
        }
        EXPECT_EQ(controlGroupLimit(c.cgroup, dir.dir.path()), c.limit) << c.cgroup;
    }
}

TEST(MemoryLimits, ATableMustLeaveRoomInEveryLimit) {
    const uint64_t MiB = uint64_t(1) << 20, unlimited = UINT64_MAX;
    struct Case {
        MemoryLimits limits;
        uint64_t extra, released;
        bool fits;
    };
    const Case cases[] = {
        {{unlimited, unlimited, 8192 * MiB, 30 * MiB, 60 * MiB}, 1024 * MiB, 16 * MiB, true},
        {{unlimited, unlimited, 8192 * MiB, 30 * MiB, 60 * MiB}, 8192 * MiB, 0, false},
        // A container of 300 MB: a 1 GB table cannot be had, 256 MB can.
        {{300 * MiB, unlimited, 8192 * MiB, 30 * MiB, 60 * MiB}, 1024 * MiB, 16 * MiB, false},
        {{300 * MiB, unlimited, 8192 * MiB, 30 * MiB, 60 * MiB}, 256 * MiB, 16 * MiB, true},
        // The old table is given back before the new one is touched...
        {{300 * MiB, unlimited, 8192 * MiB, 270 * MiB, 300 * MiB}, 256 * MiB, 256 * MiB, true},
        // ...but both take address space at once.
        {{unlimited, 400 * MiB, 8192 * MiB, 270 * MiB, 300 * MiB}, 256 * MiB, 256 * MiB, false},
        {{unlimited, 600 * MiB, 8192 * MiB, 270 * MiB, 300 * MiB}, 256 * MiB, 256 * MiB, true},
        {{unlimited, unlimited, unlimited, 0, 0}, unlimited / 2, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoryAllows(c.limits, c.extra, c.released), c.fits) << c.extra / MiB << " MiB";
}

TEST(LearnTable, ProbeOnlyWhileLearningInCrazyhouse) {
    ensureTables();
    TestBoard board;
    LearnEntry& e = engine().tables.learn.slotOf(board->hashKey, WHITE);
    e.keyLow = uint32_t(board->hashKey >> 16);
    e.keyHigh = uint16_t(board->hashKey >> 48);
    e.score = -57;
    EXPECT_EQ(learnProbe(engine().tables.learn, *board, false), 0);
    EXPECT_EQ(learnProbe(engine().tables.learn, *board, true), -5);
    board->setVariant(Variant::BUGHOUSE);
    EXPECT_EQ(learnProbe(engine().tables.learn, *board, true), 0);
    board->setVariant(Variant::CRAZYHOUSE);
    board->setSideToMove(BLACK);
    EXPECT_EQ(learnProbe(engine().tables.learn, *board, true), 0);
    e = LearnEntry{};
}

namespace {
// A game of distinct positions: each side drops pawns, then knights, onto fresh squares.
void playDrops(Board& board, int plies) {
    setupFromFen(board, "4k3/8/8/8/8/8/8/4K3[PPPPPPPPPPPPPPPPNNNNNNNNpppppppppppppppp"
                        "nnnnnnnn] w - - 0 1");
    for (int i = 0; i < plies; i++) {
        int mover = board.sideToMove();
        int n = i / 2;
        int type = n < 16 ? PAWN : KNIGHT;
        int sq = mover == WHITE ? makeSquare(n % 8, 1 + n / 8) : makeSquare(n % 8, 6 - n / 8);
        board.makeMove(makeMoveWord(DROP_FROM, sq, type));
    }
}

// Learned score of each position of the game, in game order from ply 1.
std::vector<int> learnedScores(Board& board, int plies) {
    std::vector<int> scores;
    playDrops(board, 0);
    for (int i = 0; i <= plies; i++) {
        const LearnEntry& e = engine().tables.learn.slotOf(board.hashKey, board.sideToMove());
        bool match = e.keyLow == uint32_t(board.hashKey >> 16) && e.keyHigh == uint16_t(board.hashKey >> 48);
        scores.push_back(match ? e.score : 0);
        if (i < plies) playDrops(board, i + 1);
    }
    return scores;
}
}  // namespace

TEST(LearnTable, LearningFromAResultWeightsTheOpponentsPositions) {
    ensureTables();
    TestBoard board;
    struct Case {
        int decisive, value;
        std::vector<std::pair<int, int>> expected;  // (ply, score after the 1% decay)
    };
    const Case cases[] = {
        // Walking back from ply 45: White to move at plies 39, 37, 35 gets 120, 114, 109.
        {40, 120, {{41, 0}, {40, 0}, {39, 119}, {38, 0}, {37, 113}, {35, 108}}},
        // The game went against the expectation: a third of the value.
        {40, -120, {{39, -40}, {37, -38}, {35, -37}}},
        {-40, -120, {{39, -119}, {37, -113}}},
        // A decisive ply of 1 teaches ply 1 alone, without dividing by zero.
        {1, 120, {{1, 119}, {3, 0}}},
        // No decisive ply: the whole game counts.
        {0, 120, {{45, 0}, {43, 119}, {41, 114}}},
    };
    for (const Case& c : cases) {
        engine().tables.learn.clear();
        playDrops(*board, 44);
        int decisive = c.decisive;
        learnFromResult(engine().tables, *board, BLACK, c.value, decisive);
        EXPECT_EQ(board->ply(), 1);
        std::vector<int> scores = learnedScores(*board, 44);
        for (auto [ply, score] : c.expected) EXPECT_EQ(scores[ply - 1], score) << c.decisive << " ply " << ply;
    }
    engine().tables.learn.clear();
}

TEST(LearnTable, OtherPositionsRestartAndScoresSaturate) {
    ensureTables();
    TestBoard board;
    engine().tables.learn.clear();
    auto slot = [&](int plies) -> LearnEntry& {
        playDrops(*board, plies);
        return engine().tables.learn.slotOf(board->hashKey, WHITE);
    };
    LearnEntry& foreign = slot(4);
    foreign.keyLow = ~uint32_t(board->hashKey >> 16);
    foreign.score = -5000;
    LearnEntry& own = slot(2);
    own.keyLow = uint32_t(board->hashKey >> 16);
    own.keyHigh = uint16_t(board->hashKey >> 48);
    own.score = 32700;
    // Decisive ply 7: plies 5, 3, 1 get 120, 80, 54, then the 1% decay.
    playDrops(*board, 6);
    int decisive = 0;
    learnFromResult(engine().tables, *board, BLACK, 120, decisive);
    EXPECT_EQ(slot(4).score, 119);           // the slot held another position: from 0
    EXPECT_EQ(slot(2).score, 32767 - 327);   // 32700 + 80 saturates
    EXPECT_EQ(slot(0).score, 54);
    engine().tables.learn.clear();
}

TEST(LearnFile, SaveLoadAndFailures) {
    ensureTables();
    InTempDir dir;
    engine().tables.learn.clear();
    engine().tables.learn.at(WHITE, 0).score = -2;
    engine().tables.learn.at(WHITE, 0).keyLow = 0x04030201;
    engine().tables.learn.at(WHITE, 0).keyHigh = 0x0605;
    engine().tables.learn.at(WHITE, 0).unused0 = 0xFFFF;
    engine().tables.learn.at(BLACK, 131071).score = 0x1234;

    // No file yet: loading creates it from the current tables.
    std::string told;
    EXPECT_EQ(loadLearnFile(engine().tables.learn, told), 0);
    EXPECT_EQ(told, "Created empty learn file.\n\n");
    std::vector<unsigned char> bytes = readFile(learnFileName());
    ASSERT_EQ(bytes.size(), 4194304u);
    const unsigned char first[16] = {0, 0, 0xFE, 0xFF, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), first, 16), 0);
    EXPECT_EQ(bytes[4194304 - 14], 0x34);
    EXPECT_EQ(bytes[4194304 - 13], 0x12);

    // Loading reads the file back over the tables.
    engine().tables.learn.clear();
    told.clear();
    EXPECT_EQ(loadLearnFile(engine().tables.learn, told), 0);
    EXPECT_EQ(told, "");
    EXPECT_EQ(engine().tables.learn.at(WHITE, 0).score, -2);
    EXPECT_EQ(engine().tables.learn.at(WHITE, 0).keyHigh, 0x0605);
    EXPECT_EQ(engine().tables.learn.at(BLACK, 131071).score, 0x1234);

    // A short file fills only the entries it holds.
    ASSERT_EQ(truncate(learnFileName(), 48), 0);
    engine().tables.learn.clear();
    engine().tables.learn.at(BLACK, 131071).score = 9;
    EXPECT_EQ(loadLearnFile(engine().tables.learn, told), 0);
    EXPECT_EQ(engine().tables.learn.at(WHITE, 0).score, -2);
    EXPECT_EQ(engine().tables.learn.at(BLACK, 131071).score, 9);

    // A save that cannot be written leaves the old file whole and says so.
    std::string temporary = learnTemporaryName();
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    told.clear();
    EXPECT_EQ(saveLearnFile(engine().tables.learn, told), -1);
    EXPECT_EQ(told, std::string("Could not save the learn file ") + learnFileName() + "\n");
    EXPECT_EQ(readFile(learnFileName()).size(), 48u);
    ASSERT_EQ(rmdir(temporary.c_str()), 0);
    EXPECT_EQ(saveLearnFile(engine().tables.learn, told), 0);
    EXPECT_EQ(readFile(learnFileName()).size(), 4194304u);

    // A learn file that exists but cannot be read is neither read nor replaced.
    ASSERT_EQ(std::remove(learnFileName()), 0);
    ASSERT_EQ(mkdir(learnFileName(), 0700), 0);
    std::string said;
    EXPECT_EQ(loadLearnFile(engine().tables.learn, said), -1);
    struct stat st;
    EXPECT_EQ(stat(learnFileName(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(said.find("Could not"), std::string::npos);
    EXPECT_EQ(engine().tables.learn.at(BLACK, 131071).score, 9);
    engine().tables.learn.clear();
}

TEST(LearnFile, TwoEnginesSavingInOneFolderEachSaveWhole) {
    ensureTables();
    InTempDir dir;
    // Every entry of a table holds its engine's mark; a whole save holds one mark only.
    auto saveRepeatedly = [](int16_t mark) {
        for (uint64_t i = 0; i < LEARN_ENTRIES; i++) engine().tables.learn.at(WHITE, i).score = engine().tables.learn.at(BLACK, i).score = mark;
        int failures = 0;
        std::string told;
        for (int i = 0; i < 8; i++) failures += saveLearnFile(engine().tables.learn, told) != 0;
        return failures;
    };
    fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(saveRepeatedly(1));
    EXPECT_EQ(saveRepeatedly(2), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<unsigned char> bytes = readFile(learnFileName());
    ASSERT_EQ(bytes.size(), LEARN_FILE_BYTES);
    int mark = bytes[2];
    EXPECT_TRUE(mark == 1 || mark == 2) << mark;
    size_t mixed = 0;
    for (size_t at = 0; at < bytes.size(); at += 16) mixed += bytes[at + 2] != mark || bytes[at + 3] != 0;
    EXPECT_EQ(mixed, 0u);
    engine().tables.learn.clear();
}
