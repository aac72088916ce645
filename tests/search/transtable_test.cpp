#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/state.h"
#include "search/transtable.h"
#include "support.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Runs the allocation and returns what it wrote.
std::string allocateQuietly(int64_t bytes, int& result) {
    CaptureStdout();
    result = allocateTables(bytes);
    return GetCapturedStdout();
}

void ensureTables() {
    int result;
    if (!transTable[WHITE] || ttEntries != (1u << 19)) allocateQuietly(MIN_TABLE_BYTES, result);
}

// Runs a test body inside a fresh temporary directory, where the learn file lives.
struct TempDir {
    std::string path, previous;
    TempDir() {
        char name[] = "/tmp/qbtestXXXXXX";
        path = mkdtemp(name);
        char cwd[4096];
        previous = getcwd(cwd, sizeof cwd);
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~TempDir() {
        EXPECT_EQ(chdir(previous.c_str()), 0);
        std::string command = "rm -rf " + path;
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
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
    };
    ensureTables();
    for (const Case& c : cases) {
        uint64_t before = ttEntries;
        int result;
        EXPECT_EQ(allocateQuietly(c.bytes, result), c.text) << c.bytes;
        EXPECT_EQ(result, c.result) << c.bytes;
        // A refusal keeps the tables in use.
        EXPECT_EQ(ttEntries, c.result == 0 ? c.entries : before) << c.bytes;
        if (c.result == 0) {
            EXPECT_EQ(transMask, c.entries - 1);
        }
        EXPECT_NE(transTable[WHITE], nullptr);
        EXPECT_EQ(learnMask, 131071u);
    }
    ensureTables();
}

TEST(TransTable, ResizingKeepsTheLearnTable) {
    ensureTables();
    learnTable[BLACK][77].score = 321;
    int result;
    allocateQuietly(int64_t(32) << 20, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(learnTable[BLACK][77].score, 321);
    learnTable[BLACK][77].score = 0;
    ensureTables();
}

TEST(TransTable, StoreProbeAndReplacement) {
    ensureTables();
    TestBoard board;
    clearTransTable();
    const Move e2e4 = makeMoveWord(33, 35, PAWN);
    const Move d2d4 = makeMoveWord(25, 27, PAWN);

    // A mate score outside the window is stored exact with depth 128.
    transStore(*board, 8, e2e4, 25000, -100, 24000);
    TransEntry* e = transProbe(*board);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bound(), BOUND_EXACT);
    EXPECT_EQ(e->depth, 128);
    EXPECT_EQ(e->score, 25000);
    EXPECT_EQ(e->move, e2e4);
    clearTransTable();
    transStore(*board, 8, e2e4, -25000, -24000, 100);
    EXPECT_EQ(transProbe(*board)->depth, 128);
    EXPECT_EQ(transProbe(*board)->bound(), BOUND_EXACT);

    // Bounds: fail high is a lower bound, fail low an upper bound, inside the window exact.
    struct Case {
        int score, alpha, beta, bound;
    };
    for (Case c : {Case{300, -50, 200, BOUND_LOWER}, Case{-60, -50, 200, BOUND_UPPER}, Case{10, -50, 200, BOUND_EXACT}}) {
        clearTransTable();
        transStore(*board, 12, NO_MOVE, c.score, c.alpha, c.beta);
        e = transProbe(*board);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->bound(), c.bound) << c.score;
        EXPECT_EQ(e->depth, 12);
        EXPECT_EQ(e->score, c.score);
    }

    // Within one generation an exact entry yields only to a deeper search.
    clearTransTable();
    transStore(*board, 16, e2e4, 40, -100, 100);
    transStore(*board, 12, d2d4, -200, -100, 100);
    EXPECT_EQ(transProbe(*board)->score, 40);
    transStore(*board, 12, d2d4, 50, -100, 100);
    EXPECT_EQ(transProbe(*board)->score, 40);
    transStore(*board, 20, d2d4, 60, -100, 100);
    EXPECT_EQ(transProbe(*board)->score, 60);
    EXPECT_EQ(transProbe(*board)->move, d2d4);
    // A new generation replaces it whatever the depth; a probe makes an old entry current.
    transGeneration = (transGeneration + 1) & 7;
    transStore(*board, 4, NO_MOVE, -200, -100, 100);
    e = transProbe(*board);
    EXPECT_EQ(e->score, -200);
    EXPECT_EQ(e->bound(), BOUND_UPPER);
    // Storing without a move keeps the old word with bit 23 set.
    EXPECT_EQ(e->move, d2d4 | NO_MOVE);
    transGeneration = (transGeneration + 1) & 7;
    EXPECT_EQ(transProbe(*board)->generation(), transGeneration);

    // After clearing, nothing matches, and every slot is free for the fill count.
    clearTransTable();
    EXPECT_EQ(transProbe(*board), nullptr);
    board->makeMove(e2e4);
    EXPECT_EQ(transProbe(*board), nullptr);
    ttFilled = 0;
    transStore(*board, 4, NO_MOVE, 0, -1, 1);
    transStore(*board, 4, NO_MOVE, 0, -1, 1);
    EXPECT_EQ(ttFilled, 1);
    EXPECT_NE(transProbe(*board), nullptr);
}

TEST(TransTable, SidesUseSeparateArraysAndEntryBytes) {
    ensureTables();
    TestBoard board;
    clearTransTable();
    board->hashKey = 0x0123456789ABCDEFULL;
    transStore(*board, 9, makeMoveWord(33, 35, PAWN), -300, -1000, 1000);
    board->setSideToMove(BLACK);
    EXPECT_EQ(transProbe(*board), nullptr);
    board->setSideToMove(WHITE);
    const TransEntry* e = transProbe(*board);
    ASSERT_NE(e, nullptr);
    unsigned char bytes[16];
    std::memcpy(bytes, e, 16);
    EXPECT_EQ(bytes[0], uint8_t(transGeneration << 4 | BOUND_EXACT));
    EXPECT_EQ(bytes[1], 9);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 0xFED4);  // -300
    const unsigned char key[6] = {0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    EXPECT_EQ(std::memcmp(bytes + 4, key, 6), 0);
    EXPECT_EQ(bytes[12] | bytes[13] << 8 | bytes[14] << 16, 0x012321);
    // Keys that differ in the index bits only still miss the entry.
    board->hashKey ^= 0x10000;
    EXPECT_EQ(transProbe(*board), nullptr);
    clearTransTable();
}

TEST(LearnTable, ProbeOnlyWhileLearningInCrazyhouse) {
    ensureTables();
    TestBoard board;
    LearnEntry& e = learnTable[WHITE][board->hashKey & learnMask];
    e.keyLow = uint32_t(board->hashKey >> 16);
    e.keyHigh = uint16_t(board->hashKey >> 48);
    e.score = -57;
    learnEnabled = 0;
    EXPECT_EQ(learnProbe(*board), 0);
    learnEnabled = 1;
    EXPECT_EQ(learnProbe(*board), -5);
    variantIsCrazyhouse = 0;
    EXPECT_EQ(learnProbe(*board), 0);
    variantIsCrazyhouse = 1;
    board->setSideToMove(BLACK);
    EXPECT_EQ(learnProbe(*board), 0);
    learnEnabled = 0;
    e = LearnEntry{};
}

namespace {
// A game of distinct positions: each side drops pawns, then knights, onto fresh squares.
void playDrops(Board& board, int plies) {
    setupFromFen(board, "4k3/8/8/8/8/8/8/4K3[PPPPPPPPPPPPPPPPNNNNNNNNpppppppppppppppp"
                        "nnnnnnnn] w - - 0 1");
    board.setComputerColor(BLACK);
    for (int i = 0; i < plies; i++) {
        int mover = board.sideToMove();
        int n = i / 2;
        int type = n < 16 ? PAWN : KNIGHT;
        int sq = mover == WHITE ? makeSquare(n % 8, 1 + n / 8) : makeSquare(n % 8, 6 - n / 8);
        board.makeMove(makeMoveWord(DROP_FROM, sq, type));
    }
}

void clearLearnTable() {
    for (int c = 0; c < 2; c++)
        for (uint64_t i = 0; i < LEARN_ENTRIES; i++) learnTable[c][i] = LearnEntry{};
}

// Learned score of each position of the game, in game order from ply 1.
std::vector<int> learnedScores(Board& board, int plies) {
    std::vector<int> scores;
    playDrops(board, 0);
    for (int i = 0; i <= plies; i++) {
        const LearnEntry& e = learnTable[board.sideToMove()][board.hashKey & learnMask];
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
        clearLearnTable();
        playDrops(*board, 44);
        decisivePly = c.decisive;
        learnFromResult(*board, c.value);
        EXPECT_EQ(board->ply(), 1);
        std::vector<int> scores = learnedScores(*board, 44);
        for (auto [ply, score] : c.expected) EXPECT_EQ(scores[ply - 1], score) << c.decisive << " ply " << ply;
    }
    decisivePly = 0;
    clearLearnTable();
}

TEST(LearnTable, OtherPositionsRestartAndScoresSaturate) {
    ensureTables();
    TestBoard board;
    clearLearnTable();
    auto slot = [&](int plies) -> LearnEntry& {
        playDrops(*board, plies);
        return learnTable[WHITE][board->hashKey & learnMask];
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
    decisivePly = 0;
    learnFromResult(*board, 120);
    EXPECT_EQ(slot(4).score, 119);           // the slot held another position: from 0
    EXPECT_EQ(slot(2).score, 32767 - 327);   // 32700 + 80 saturates
    EXPECT_EQ(slot(0).score, 54);
    decisivePly = 0;
    clearLearnTable();
}

TEST(LearnFile, SaveLoadAndFailures) {
    ensureTables();
    TempDir dir;
    clearLearnTable();
    learnTable[WHITE][0].score = -2;
    learnTable[WHITE][0].keyLow = 0x04030201;
    learnTable[WHITE][0].keyHigh = 0x0605;
    learnTable[WHITE][0].unused0 = 0xFFFF;
    learnTable[BLACK][131071].score = 0x1234;

    // No file yet: loading creates it from the current tables.
    CaptureStdout();
    loadLearnFile();
    EXPECT_EQ(GetCapturedStdout(), "Created empty learn file.\n\n");
    std::vector<unsigned char> bytes = readFile(learnFileName());
    ASSERT_EQ(bytes.size(), 4194304u);
    const unsigned char first[16] = {0, 0, 0xFE, 0xFF, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), first, 16), 0);
    EXPECT_EQ(bytes[4194304 - 14], 0x34);
    EXPECT_EQ(bytes[4194304 - 13], 0x12);

    // Loading reads the file back over the tables.
    clearLearnTable();
    CaptureStdout();
    loadLearnFile();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(learnTable[WHITE][0].score, -2);
    EXPECT_EQ(learnTable[WHITE][0].keyHigh, 0x0605);
    EXPECT_EQ(learnTable[BLACK][131071].score, 0x1234);

    // A short file fills only the entries it holds.
    ASSERT_EQ(truncate(learnFileName(), 48), 0);
    clearLearnTable();
    learnTable[BLACK][131071].score = 9;
    loadLearnFile();
    EXPECT_EQ(learnTable[WHITE][0].score, -2);
    EXPECT_EQ(learnTable[BLACK][131071].score, 9);

    // A save that cannot be written leaves the old file whole and says so.
    std::string temporary = std::string(learnFileName()) + ".tmp";
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    CaptureStdout();
    EXPECT_EQ(saveLearnFile(), -1);
    EXPECT_EQ(GetCapturedStdout(), std::string("Could not save the learn file ") + learnFileName() + "\n");
    EXPECT_EQ(readFile(learnFileName()).size(), 48u);
    ASSERT_EQ(rmdir(temporary.c_str()), 0);
    EXPECT_EQ(saveLearnFile(), 0);
    EXPECT_EQ(readFile(learnFileName()).size(), 4194304u);

    // A learn file that exists but cannot be read is neither read nor replaced.
    ASSERT_EQ(std::remove(learnFileName()), 0);
    ASSERT_EQ(mkdir(learnFileName(), 0700), 0);
    CaptureStdout();
    loadLearnFile();
    std::string said = GetCapturedStdout();
    struct stat st;
    EXPECT_EQ(stat(learnFileName(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(said.find("Could not"), std::string::npos);
    EXPECT_EQ(learnTable[BLACK][131071].score, 9);
    clearLearnTable();
}
