/*
 * Checks move text in both directions: a packed move word to coordinates, and typed text to a move
 * word. Parsing runs against a board set from FEN, since the piece, the castling side and the
 * reading of algebraic text depend on the position. Squares are numbered file times 8 plus rank,
 * so e2 is 4 * 8 + 1 = 33 and e4 is 35.
 */
#include "board/notation.h"
#include "support.h"

TEST(Notation, MoveText) {
    // The literals hold the from-square in the low byte, the to-square in the next, then three
    // bits of piece with the promotion above them. 0x292726 reads as 0x26 = e7, 0x27 = e8 and 0x29
    // = 5 * 8 + 1, a pawn becoming a queen. Square 70 is off the board and gives empty text.
    struct Case {
        Move m;
        const char* text;
    } cases[] = {
        {0x12321, "e2e4"},
        {0x292726, "e7e8Q"},
        {0x32A40, "N@f3"},
        {0x63020, "e1g1"},
        {makeMoveWord(9, 0, PAWN, KNIGHT), "b2a1N"},
        {makeMoveWord(DROP_FROM, 35, PAWN), "P@e4"},
        {makeMoveWord(10, 70, PAWN), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(moveText(c.m), c.text);
    // A promotion, five characters and the terminator, has to fit a buffer of MOVE_TEXT_SIZE.
    char exact[MOVE_TEXT_SIZE];
    moveToText(0x292726, exact);
    EXPECT_STREQ(exact, "e7e8Q");
}

TEST(Notation, Letters) {
    EXPECT_EQ(colorToChar(WHITE), 'W');
    EXPECT_EQ(colorToChar(BLACK), 'B');
    EXPECT_EQ(pieceToChar(KNIGHT), 'N');
    EXPECT_EQ(pieceToChar(KING), 'K');
    EXPECT_EQ(charToPiece('n'), KNIGHT);
    EXPECT_EQ(charToPiece('R'), ROOK);
    EXPECT_EQ(charToPiece('x'), EMPTY);
    // Bad values give a space.
    EXPECT_EQ(colorToChar(2), ' ');
    EXPECT_EQ(pieceToChar(EMPTY), ' ');
    EXPECT_EQ(moveText(makeMoveWord(DROP_FROM, 42, EMPTY)), " @f3");
}

TEST(Notation, ParseMove) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1";
    const char* blackToMove = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR[] b KQkq - 0 1";
    const char* promotion = "k7/4P3/8/8/8/8/8/4K3[] w - - 0 1";
    // The knights on b1 and f3 both reach d2, so plain Nd2 is ambiguous and must fail until a file
    // or rank is added.
    const char* knights = "4k3/8/8/8/8/5N2/8/1N2K3[] w - - 0 1";
    // d6 is empty but is the en passant square: the e5 pawn may take there, while the c4 knight
    // merely moves there, so Nd6 parses and Nxd6 does not.
    const char* enPassant = "4k3/8/8/3pP3/2N5/8/8/4K3[] w - d6 0 2";
    const char* pawnTakes = "4k3/8/8/5p2/4P3/8/8/4K3[] w - - 0 1";
    // Pawn b2 and bishop d2 can both take on c3; the case of the first letter tells file b from
    // the bishop.
    const char* bFile = "4k3/8/8/8/8/2n5/1P1B4/4K3[] w - - 0 1";
    const Move none = NO_MOVE;
    struct Case {
        const char* fen;
        const char* text;
        Move expected;  // NO_MOVE: must fail
    } cases[] = {
        // Coordinates are returned unchecked, with the piece found on the from-square.
        {start, "e2e4", 0x12321},
        {start, "e2e5", makeMoveWord(33, 36, PAWN)},
        {start, "e3e4", makeMoveWord(34, 35, EMPTY)},
        {start, "E2E4", none},
        {start, "e2", none},
        // Castling in all its spellings; the side to move decides which.
        {start, "E1G1", 0x63020},
        {start, "o-o", 0x63020},
        {start, "0-0", 0x63020},
        {start, "O-O-O+", 0x61020},
        {blackToMove, "e1g1", 0x63727},
        {blackToMove, "O-O-O", 0x61727},
        // Drops.
        {start, "n@f3", 0x32A40},
        {start, "N@f3", 0x32A40},
        {start, "K@e4", makeMoveWord(DROP_FROM, 35, KING)},
        {start, "X@e4", none},
        // Promotions.
        {promotion, "e7e8q", 0x292726},
        {promotion, "e7e8Q", 0x292726},
        {promotion, "e7e8=Q", 0x292726},
        {promotion, "e7e8=X", none},
        {promotion, "e7e8x", none},
        {promotion, "e8=Q", 0x292726},
        {promotion, "e8=N", makeMoveWord(38, 39, PAWN, KNIGHT)},
        {promotion, "e8", none},
        // Standard algebraic notation against the legal moves.
        {start, "e4", 0x12321},
        {start, "Nf3", makeMoveWord(48, 42, KNIGHT)},
        {start, "e5", none},
        {start, "Ke2", none},
        {knights, "Nd2", none},
        {knights, "Nd2+", none},
        {knights, "Nbd2", makeMoveWord(8, 25, KNIGHT)},
        {knights, "Nfd2#", makeMoveWord(42, 25, KNIGHT)},
        {knights, "N1d2", makeMoveWord(8, 25, KNIGHT)},
        {knights, "Nf", none},
        {knights, "++", none},
        {enPassant, "exd6", makeMoveWord(36, 29, PAWN)},
        {enPassant, "Nxd6", none},
        {enPassant, "Nd6", makeMoveWord(19, 29, KNIGHT)},
        {pawnTakes, "ef", makeMoveWord(35, 44, PAWN)},
        {pawnTakes, "exf", none},
        {pawnTakes, "exf5", makeMoveWord(35, 44, PAWN)},
        {bFile, "bxc3", makeMoveWord(9, 18, PAWN)},
        {bFile, "Bxc3", makeMoveWord(25, 18, BISHOP)},
    };
    for (const Case& c : cases) {
        TestBoard b(c.fen);
        Move m = parseMove(*b, c.text);
        // Refusal is tested through isMove, so a failed parse need not return NO_MOVE itself.
        if (c.expected == NO_MOVE)
            EXPECT_FALSE(isMove(m)) << c.text << " gave " << moveText(m);
        else
            EXPECT_EQ(m, c.expected) << c.text << " gave " << moveText(m);
    }
}
