// Long random games in both variants. At every step each legal move is made and unmade:
// the summaries must equal a from-scratch computation after make, material and hands must
// change by exactly what the move implies, and unmake must restore every field. The
// generators' other contracts are checked on the same positions.
#include <random>
#include <set>

#include "board/notation.h"
#include "movegen/movepicker.h"
#include "tools/perft.h"
#include "support.h"

// What a move does to the material balance and the mover's hand, worked out before it is
// made. Material follows the board only: a capture is worth the piece taken off the board,
// a promotion the exchange of pawn for piece, a drop nothing (hand and board swap).
struct Expected {
    int material;
    int handType, handDelta;
};

static Expected expectedChange(const Board& b, Move m, bool crazyhouse) {
    const int s = b.sideToMove(), sign = s == WHITE ? 1 : -1;
    const int to = moveTo(m), promotion = movePromotion(m);
    if (isDrop(m)) return {0, movePiece(m), -1};
    int captured = b.square[to];
    if (movePiece(m) == PAWN && to == b.enPassant) captured = PAWN;
    int material = pieceValue[captured];
    if (promotion) material += pieceValue[promotion] - pieceValue[PAWN];
    int gained = ((b.promotedBB >> to) & 1) ? PAWN : captured;
    if (!crazyhouse || captured == EMPTY) return {sign * material, PAWN, 0};
    return {sign * material, gained, 1};
}

static int countUntilEnd(const Move* list) {
    int n = 0;
    while (isMove(list[n])) n++;
    return n;
}

static void checkGenerators(Board& b, const Move* legal, int nLegal) {
    Move list[MOVE_LIST_SIZE];
    auto quiet = [](Board& board, Move* moves) { return generateQuietMoves(board, moves); };
    for (int (*generator)(Board&, Move*) : {generateCaptures, +quiet, generateUnderpromotions, generateSafeChecks}) {
        for (Move& m : list) m = 0;
        int n = generator(b, list);
        ASSERT_EQ(n, countUntilEnd(list)) << boardToFen(b);
    }
    EXPECT_EQ(perft(b, 1), uint64_t(nLegal)) << boardToFen(b);
    if (!b.inCheck(b.sideToMove())) return;
    // In check the evasion lists hold every legal answer except en passant and rook or
    // bishop promotions, and whatever they hold that survives making it is legal.
    int n = generateEvasionCaptures(b, list);
    n += generateEvasionQuiet(b, list + n);
    std::set<Move> evasions(list, list + n), legalSet(legal, legal + nLegal);
    for (Move m : legalSet) {
        bool enPassant = movePiece(m) == PAWN && !isDrop(m) && moveTo(m) == b.enPassant;
        bool under = movePromotion(m) == ROOK || movePromotion(m) == BISHOP;
        if (!enPassant && !under) {
            EXPECT_TRUE(evasions.count(m)) << moveText(m) << " in " << boardToFen(b);
        }
    }
    for (Move m : evasions) {
        b.makeMove(m);
        bool survives = b.inCheck(b.opponent()) == 0;
        b.unmakeMove();
        if (survives) {
            EXPECT_TRUE(legalSet.count(m)) << moveText(m) << " in " << boardToFen(b);
        }
    }
}

// The picker gives every legal move exactly once, whatever table move, killers and
// countermove it is handed; in quiescence it gives captures and promotions only (every
// evasion in check), and with checks asked for, quiet moves that give check besides.
static void checkPicker(Board& b, const Move* legal, int nLegal) {
    static std::mt19937 random(7);
    static MoveHistory* history = [] {
        MoveHistory* h = new MoveHistory;
        h->clear();
        return h;
    }();
    Move buffer[MOVE_LIST_SIZE];
    const std::set<Move> legalSet(legal, legal + nLegal);
    auto pick = [&] { return legal[random() % nLegal]; };
    const Move table = random() % 4 ? pick() : NO_MOVE;
    MovePicker main(b, buffer, *history, PriorMoves(), table, pick(), pick(), pick());
    std::multiset<Move> given;
    for (Move m = main.next(); m != NO_MOVE; m = main.next()) {
        ASSERT_EQ(given.count(m), 0u) << moveText(m) << " twice in " << boardToFen(b);
        given.insert(m);
    }
    for (Move m : legalSet) EXPECT_TRUE(given.count(m)) << moveText(m) << " missing in " << boardToFen(b);
    const bool inCheck = b.inCheck(b.sideToMove()) != 0;
    for (bool checks : {false, true}) {
        MovePicker quiesce(b, buffer, *history, table, checks);
        std::set<Move> seen;
        for (Move m = quiesce.next(); m != NO_MOVE; m = quiesce.next()) {
            ASSERT_TRUE(seen.insert(m).second) << moveText(m) << " twice in " << boardToFen(b);
            if (inCheck || isCaptureMove(b, m) || movePromotion(m)) continue;
            ASSERT_TRUE(checks) << moveText(m) << " in " << boardToFen(b);
            const int mover = b.sideToMove();
            b.makeMove(m);
            const bool check = b.inCheck(1 - mover) != 0;
            b.unmakeMove();
            EXPECT_TRUE(check) << moveText(m) << " gives no check in " << boardToFen(b);
        }
    }
}

// A random move; half the time a rare kind (castling, en passant, promotion, taking a
// promoted piece) when one is offered, so that the games pass through them.
static Move chooseMove(const Board& b, const Move* legal, int n, std::mt19937& random) {
    Move rare[MOVE_LIST_SIZE];
    int nRare = 0;
    for (int i = 0; i < n; i++) {
        const Move m = legal[i];
        const int from = moveFrom(m), to = moveTo(m);
        bool castling = movePiece(m) == KING && (to == from + 16 || to + 16 == from);
        bool enPassant = movePiece(m) == PAWN && !isDrop(m) && to == b.enPassant;
        bool promotedTaken = !isDrop(m) && ((b.promotedBB >> to) & 1);
        if (castling || enPassant || movePromotion(m) || promotedTaken) rare[nRare++] = m;
    }
    if (nRare && random() % 2) return rare[random() % nRare];
    return legal[random() % n];
}

static void playRandomGame(bool bughouse, unsigned seed, int plies) {
    TestBoard b(nullptr, bughouse);
    std::mt19937 random(seed);
    Board before;
    for (int step = 0; step < plies; step++) {
        // Bughouse hands fill from the partner's board.
        if (bughouse && random() % 8 == 0) b->addToHand(int(random() % 2), int(random() % 5) + 1, true);
        Move legal[MOVE_LIST_SIZE];
        const int n = generateLegalMoves(*b, legal);
        if (n == 0) return;
        checkGenerators(*b, legal, n);
        checkPicker(*b, legal, n);
        if (::testing::Test::HasFailure()) return;
        before.copyFrom(*b);
        for (int i = 0; i < n; i++) {
            const Move m = legal[i];
            ASSERT_EQ(parseMove(*b, moveText(m).c_str()), m) << moveText(m);
            const Expected e = expectedChange(*b, m, !bughouse);
            const int s = b->sideToMove();
            b->makeMove(m);
            ASSERT_TRUE(summariesExact(*b)) << moveText(m) << " from " << boardToFen(before);
            ASSERT_EQ(b->material, before.material + e.material) << moveText(m) << " from " << boardToFen(before);
            for (int t = PAWN; t <= QUEEN; t++) {
                int delta = t == e.handType ? e.handDelta : 0;
                ASSERT_EQ(b->hand[s][t], before.hand[s][t] + delta) << moveText(m) << " from " << boardToFen(before);
                ASSERT_EQ(b->hand[1 - s][t], before.hand[1 - s][t]);
            }
            b->unmakeMove();
            ASSERT_TRUE(samePosition(before, *b)) << moveText(m) << " from " << boardToFen(before);
        }
        b->makeMove(chooseMove(*b, legal, n, random));
    }
}

TEST(RandomGames, MakeUnmakeAndGeneratorsStayExact) {
    for (bool bughouse : {false, true})
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(::testing::Message() << (bughouse ? "bughouse" : "crazyhouse") << " seed " << seed);
            playRandomGame(bughouse, seed, 250);
            if (HasFailure()) return;
        }
}
