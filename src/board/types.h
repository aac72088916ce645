// Colours, pieces, squares, bitboards, the move word and piece values.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

typedef uint64_t Bitboard;
typedef uint32_t Move;

enum { WHITE = 0, BLACK = 1 };
enum { EMPTY = 0, PAWN = 1, ROOK = 2, KNIGHT = 3, BISHOP = 4, QUEEN = 5, KING = 6 };
enum { QUEEN_SIDE = 0, KING_SIDE = 1 };

// The game whose rules a board follows: in crazyhouse a captured piece goes to the capturer's
// hand, in bughouse to the partner's, on the other board.
enum class Variant : uint8_t { CRAZYHOUSE, BUGHOUSE };

constexpr int DROP_FROM = 64;
constexpr int NO_EN_PASSANT = 65;
constexpr Move NO_MOVE = 0x800000;
constexpr int MOVE_LIST_SIZE = 512;

// Fixed squares (file * 8 + rank).
enum {
    SQ_A1 = 0, SQ_A8 = 7, SQ_B1 = 8, SQ_B8 = 15, SQ_C1 = 16, SQ_C8 = 23, SQ_D1 = 24, SQ_D8 = 31,
    SQ_E1 = 32, SQ_E8 = 39, SQ_F1 = 40, SQ_F8 = 47, SQ_G1 = 48, SQ_G8 = 55, SQ_H1 = 56, SQ_H8 = 63
};

constexpr Bitboard RANK_1 = 0x0101010101010101ULL;
constexpr Bitboard RANK_8 = 0x8080808080808080ULL;
constexpr Bitboard RANKS_2_TO_7 = ~(RANK_1 | RANK_8);

constexpr int otherColor(int c) { return 1 - c; }
constexpr int fileOf(int sq) { return (sq >> 3) & 7; }
constexpr int rankOf(int sq) { return sq & 7; }
constexpr int makeSquare(int file, int rank) { return file * 8 + rank; }
constexpr int r90Index(int sq) { return rankOf(sq) * 8 + fileOf(sq); }

inline int popCount(Bitboard b) { return __builtin_popcountll(b); }
inline int lowestSquare(Bitboard b) { return __builtin_ctzll(b); }
// Takes the lowest square out of b and returns it.
inline int popLowest(Bitboard& b) {
    int sq = __builtin_ctzll(b);
    b &= b - 1;
    return sq;
}

// Move word fields.
constexpr int moveFrom(Move m) { return m & 0xFF; }
constexpr int moveTo(Move m) { return (m >> 8) & 0xFF; }
constexpr int movePiece(Move m) { return (m >> 16) & 7; }
constexpr int movePromotion(Move m) { return (m >> 19) & 7; }
constexpr bool isDrop(Move m) { return moveFrom(m) == DROP_FROM; }
constexpr bool isMove(Move m) { return m < 0x800000; }
constexpr Move makeMoveWord(int from, int to, int piece, int promotion = 0) {
    return Move(from) | Move(to) << 8 | Move(piece) << 16 | Move(promotion) << 19;
}

// Diagonal packing of the two diagonal numberings: each diagonal in one 32-bit half.
constexpr std::array<int, 15> diagonalBase = {0, 1, 3, 10, 14, 19, 25, 32, 40, 47, 53, 6, 58, 61, 63};

namespace detail {
constexpr int diagonalIndex(int d, int rank) {
    return diagonalBase[d] + rank - (d > 7 ? d - 7 : 0);
}
constexpr std::array<int, 64> buildDiagonalTable(bool a1h8, bool shift) {
    std::array<int, 64> t{};
    for (int sq = 0; sq < 64; sq++) {
        int d = a1h8 ? (7 - fileOf(sq)) + rankOf(sq) : fileOf(sq) + rankOf(sq);
        t[sq] = shift ? diagonalBase[d] : diagonalIndex(d, rankOf(sq));
    }
    return t;
}
}  // namespace detail

constexpr std::array<int, 64> a1h8Index = detail::buildDiagonalTable(true, false);
constexpr std::array<int, 64> a8h1Index = detail::buildDiagonalTable(false, false);
constexpr std::array<int, 64> a1h8Shift = detail::buildDiagonalTable(true, true);
constexpr std::array<int, 64> a8h1Shift = detail::buildDiagonalTable(false, true);

// Material values by piece type; filled at start-up, changed by the value commands.
extern int pieceValue[7];

// Positional value of a piece of a colour and type on a square; built by the evaluation,
// summed incrementally by the board.
extern int squareTable[2][7][64];
// The modern evaluation's value of a piece with its square, per weight vector (0 crazyhouse,
// 1 bughouse), colour, type and square; built by the evaluation, summed incrementally by the
// board as well.
extern int modernSquareTable[2][2][7][64];
// Moves on each time the modern table is rebuilt: a board's modern sums hold only while the
// version they were computed under is in force.
extern std::atomic<uint32_t> modernSquareVersion;

// "W" or "B"; a space for any other value.
char colorToChar(int c);
// The upper-case letter of a piece type 1-6; a space for any other value.
char pieceToChar(int t);
// The type of one of the letters B, K, N, P, Q, R in either case, EMPTY otherwise.
int charToPiece(char ch);
