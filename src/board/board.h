// The position of a drop-variant game with its incrementally kept summaries and history.
#pragma once

#include "board/hashkeys.h"
#include "board/types.h"
#include "board/attacks.h"

constexpr int MAX_PLY = 1200;
// Highest ply from which a move may still be made (its gain goes to index ply + 1).
constexpr int LAST_MOVE_PLY = MAX_PLY - 2;

// Widest members first, so that a record packs into 288 bytes.
struct HistoryRecord {
    int16_t savedAttackCount[2][64];
    uint64_t savedHashKey;
    // The squares the move newly attacks (make writes it; the search reads it).
    Bitboard attackGain;
    int32_t captured;
    int32_t savedEnPassant;
    uint8_t savedCastling[2][2];
    uint8_t capturedWasPromoted;
    uint8_t mover;  // colour that made the move, so unmake never depends on sideToMove
};

// What every move reads and writes comes first, cache-line aligned; the history last.
class alignas(64) Board {
public:
    uint64_t hashKey;
    Bitboard colorBB[2];
    Bitboard occupiedR90;
    Bitboard occupiedA1H8;
    Bitboard occupiedA8H1;
    Bitboard pieceBB[7];
    Bitboard promotedBB;
    int32_t ply_;
    int32_t sideToMove_;
    int32_t enPassant;
    int32_t kingSquare[2];
    int32_t material;
    int32_t positional;
    // White's sum of the modern table less Black's, per weight vector, and the table's version
    // they were computed under.
    int32_t modernPositional[2];
    uint32_t modernVersion;
    uint8_t castling[2][2];
    // Every board starts under crazyhouse rules.
    Variant variant_ = Variant::CRAZYHOUSE;
    int32_t hand[2][7];
    alignas(64) int16_t attackCount[2][64];
    int32_t square[64];
    Move moveHistory[MAX_PLY];
    HistoryRecord history[MAX_PLY];

    // Set-up and state (board.cpp).
    void reset();
    void copyFrom(const Board& other);
    int pieceOn(int sq) const { return square[sq]; }
    int handCount(int c, int t) const { return hand[c][t]; }
    int ply() const { return ply_; }
    // The squares that the move leading to ply p newly attacks.
    Bitboard attackGainAt(int p) const { return history[p - 1].attackGain; }
    int sideToMove() const { return sideToMove_; }
    int opponent() const { return 1 - sideToMove_; }
    void setSideToMove(int c) {
        sideToMove_ = c;
        enPassant = NO_EN_PASSANT;
    }
    Variant variant() const { return variant_; }
    bool crazyhouse() const { return variant_ == Variant::CRAZYHOUSE; }
    void setVariant(Variant v) { variant_ = v; }
    // Both return -1 and leave the count as it is when it would pass 16.
    int addToHand(int c, int t, bool withHash);
    int setHandCount(int c, int t, int n);
    void parseHolding(const char* text);
    // How many more moves can be made before the history is full.
    int historyRoom() const { return LAST_MOVE_PLY + 1 - ply_; }
    Bitboard occupied() const { return colorBB[WHITE] | colorBB[BLACK]; }
    // Recomputes occupancies, kings, attack counts, material, positional sum and hash key
    // from square, colorBB, hand, castling and enPassant.
    void computeSummaries();
    void computeAttackCounts();
    // Recomputes the modern sums under the table in force.
    void computeModernSums();
    // Whether the modern sums are those of the table in force.
    bool modernSumsCurrent() const { return modernVersion == modernSquareVersion.load(std::memory_order_relaxed); }
    // The key this position has when it is reached by moves from the start position.
    uint64_t positionKey() const;

    // Attack lookups on the current occupancy.
    Bitboard fileAttacksFrom(int s) const { return fileAttacks[s][(occupied() >> (fileOf(s) * 8)) & 0xFF]; }
    Bitboard rankAttacksFrom(int s) const { return rankAttacks[s][(occupiedR90 >> (rankOf(s) * 8)) & 0xFF]; }
    Bitboard a1h8AttacksFrom(int s) const { return a1h8Attacks[s][(occupiedA1H8 >> a1h8Shift[s]) & 0xFF]; }
    Bitboard a8h1AttacksFrom(int s) const { return a8h1Attacks[s][(occupiedA8H1 >> a8h1Shift[s]) & 0xFF]; }
    Bitboard rookAttacksFrom(int s) const { return fileAttacksFrom(s) | rankAttacksFrom(s); }
    Bitboard bishopAttacksFrom(int s) const { return a1h8AttacksFrom(s) | a8h1AttacksFrom(s); }
    Bitboard attacksFrom(int type, int s) const {
        switch (type) {
            case ROOK: return rookAttacksFrom(s);
            case KNIGHT: return knightAttacks[s];
            case BISHOP: return bishopAttacksFrom(s);
            case QUEEN: return rookAttacksFrom(s) | bishopAttacksFrom(s);
            case KING: return kingAttacks[s];
            default: return 0;
        }
    }
    // Pieces of both colours, kings excepted, that attack s.
    Bitboard attackersOf(int s) const {
        Bitboard diagonal = pieceBB[BISHOP] | pieceBB[QUEEN];
        Bitboard straight = pieceBB[ROOK] | pieceBB[QUEEN];
        return (knightAttacks[s] & pieceBB[KNIGHT]) |
               (pawnAttacks[BLACK][s] & pieceBB[PAWN] & colorBB[WHITE]) |
               (pawnAttacks[WHITE][s] & pieceBB[PAWN] & colorBB[BLACK]) |
               (bishopAttacksFrom(s) & diagonal) | (rookAttacksFrom(s) & straight);
    }

    // Hash-key toggles.
    void togglePiece(int c, int t, int sq) { hashKey ^= pieceKey[c][t][sq]; }
    void toggleHandUp(int c, int t) { hashKey ^= handKey[c][t][hand[c][t]]; }
    void toggleHandDown(int c, int t) { hashKey ^= handKey[c][t][hand[c][t] + 1]; }
    void toggleCastle(int c, int side) { hashKey ^= castleKey[c][side]; }
    void toggleEnPassant(int e) { hashKey ^= epKey[e]; }

    // Piece primitives (primitives.cpp).
    void setBits(int c, int t, int sq);
    void toggleBits(int c, int t, int sq);
    Bitboard addAttacks(int c, int t, int sq);
    Bitboard removeAttacks(int c, int t, int sq);
    Bitboard raysThrough(int c, int sq) const;
    void openRays(int c, int sq);
    void closeRays(int c, int sq);
    Bitboard removePiece(int c, int t, int sq, bool withHash, bool withAttacks);
    Bitboard placePiece(int c, int t, int sq, bool withHash, bool withAttacks);
    Bitboard replacePiece(int c1, int t1, int c2, int t2, int sq, bool withHash, bool withAttacks);
    void movePiece(int c, int t, int from, int to, bool withHash, bool withAttacks);

    // Making and unmaking moves (makemove.cpp).
    // Under the board's variant's rules.
    int makeMove(Move m);
    void unmakeMove();
    // Unmakes the game's last move; -1 at the first ply.
    int takeBack();
    // The hash key the position would have after m, without making it: a search starts
    // loading the table's slot of the next position while it makes the move.
    uint64_t keyAfter(Move m) const;

    int inCheck(int c) const { return attackCount[1 - c][kingSquare[c]]; }
};

// The squares from which a piece of the other colour, of each kind from pawn to queen, would
// attack colour c's king: the king's own rays, taken once for many moves or drops.
struct CheckSquares {
    Bitboard of[KING];
    CheckSquares(const Board& b, int c) {
        const int k = b.kingSquare[c];
        of[EMPTY] = 0;
        of[PAWN] = pawnAttacks[c][k];
        of[ROOK] = b.rookAttacksFrom(k);
        of[KNIGHT] = knightAttacks[k];
        of[BISHOP] = b.bishopAttacksFrom(k);
        of[QUEEN] = of[ROOK] | of[BISHOP];
    }
};

