#include <string>
#include <vector>

#include "board/notation.h"
#include "movegen/exchange.h"
#include "support.h"

// A position, a move in it and the material outcome expected of it.
struct ExchangeCase {
    const char* fen;
    const char* move;
    int expected;
};

TEST(StaticExchange, Outcomes) {
    const ExchangeCase cases[] = {
        // Pawn takes a knight defended by a pawn.
        {"4k3/8/2p5/3n4/4P3/8/8/4K3[] w - - 0 1", "e4d5", 192 - 100},
        // Queen takes a pawn defended by a pawn.
        {"4k3/8/2p5/3p4/8/8/8/3QK3[] w - - 0 1", "d1d5", 100 - 390},
        // The queen behind the capturing rook joins through the x-ray and wins the exchange.
        {"4r2k/8/4r3/8/4R3/8/4Q3/K7[] w - - 0 1", "e4e6", 200},
        // Only the king defends: it does not recapture.
        {"4k3/4n3/8/8/8/8/8/K3R3[] w - - 0 1", "e1e7", 192},
        // Either side may stop: White does not retake with the queen that the black queen
        // would win, so the knight still costs only the pawn.
        {"3qk3/8/2p5/3n4/4P3/8/8/3QK3[] w - - 0 1", "e4d5", 192 - 100},
    };
    for (const ExchangeCase& c : cases) {
        TestBoard b(c.fen);
        EXPECT_EQ(staticExchange(*b, b->sideToMove(), parseMove(*b, c.move)), c.expected) << c.fen;
    }
}

TEST(ExchangeValue, QuietMovesDropsAndCaptures) {
    const ExchangeCase cases[] = {
        // A drop that nothing attacks keeps the piece; one that a pawn attacks loses it.
        {"4k3/8/8/8/8/8/8/4K3[N] w - - 0 1", "N@d4", 0},
        {"4k3/8/8/2p5/8/8/8/4K3[N] w - - 0 1", "N@d4", -192},
        // The rook leaving e4 opens the file to its own target: the black rook behind takes it.
        {"k7/8/8/8/4R3/8/7K/4r3 w - - 0 1", "e4e6", -200},
        {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 192 - 100},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 390 - 100},
        // The king takes back when nothing else of either side bears on the square.
        {"4k3/4n3/8/8/8/8/8/K3R3 w - - 0 1", "e1e7", 192 - 200},
    };
    for (const ExchangeCase& c : cases) {
        TestBoard b(c.fen);
        const Move m = parseMove(*b, c.move);
        ASSERT_TRUE(isMove(m)) << c.move;
        EXPECT_EQ(exchangeValue(*b, m), c.expected) << c.fen << " " << c.move;
    }
}

static std::vector<std::string> texts(const Move* list) {
    std::vector<std::string> out;
    for (; isMove(*list); list++) out.push_back(moveText(*list));
    return out;
}

TEST(OrderCaptures, SortsStablyAndRecordsTheBestGain) {
    // Generated as h1h5 (390), d1d5 (-98), d1h5 (390), e4d5 (192).
    TestBoard mixed("4k3/8/2p5/3n3q/4P3/8/8/3QK2R[] w - - 0 1");
    Move list[MOVE_LIST_SIZE];
    generateCaptures(*mixed, list);
    int gain = -1;
    Move* end = orderCaptures(*mixed, list, gain);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"h1h5", "d1h5", "e4d5", "d1d5"}));
    EXPECT_EQ(end - list, 3);
    EXPECT_EQ(gain, 390);

    // En passant and a promotion without capture score a knight; equal scores keep order.
    TestBoard equal("4k3/1P6/8/3pP3/8/8/8/4K3[] w - d6 0 2");
    generateCaptures(*equal, list);
    end = orderCaptures(*equal, list, gain);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"b7b8Q", "e5d6", "b7b8N"}));
    EXPECT_EQ(end - list, 3);
    EXPECT_EQ(gain, 192);

    // Only a losing capture: no good captures, and the recorded gain is not negative.
    TestBoard losing("4k3/8/2p5/3p4/8/8/8/3QK3[] w - - 0 1");
    generateCaptures(*losing, list);
    EXPECT_EQ(orderCaptures(*losing, list, gain), list);
    EXPECT_EQ(gain, 0);

    TestBoard none;
    gain = 77;
    generateCaptures(*none, list);
    EXPECT_EQ(orderCaptures(*none, list, gain), list);
    EXPECT_EQ(gain, 0);
}
