// The staged move picker: the moves of a node one at a time, the likeliest cut-off first, so
// that a node cut off early never generates or sorts what it does not look at.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/board.h"

// What the search has learned about moves: quiet moves and drops by colour, kind, piece and
// target; captures by piece, target and victim; the reply that refuted a move.
struct MoveHistory {
    // Every entry stays within plus or minus this much.
    static constexpr int LIMIT = 16384;
    int16_t quiet[2][2][7][64];    // [colour][drop][piece][target]
    int16_t capture[7][64][7];     // [piece][target][victim]
    Move counter[2][7][2][64];     // [colour of the reply][piece][drop][target] of the move replied to
    // Two plies of moves before: how a quiet move did after the move one and two plies back.
    int16_t follow[2][14][64][14][64];  // [plies back - 1][piece of that move, +7 for a drop][its target][piece (+7)][target]
    // How far searches found the static evaluation off, by side to move and pawn structure, in
    // 1/CORRECTION_GRAIN centipawns.
    static constexpr int CORRECTION_SLOTS = 16384, CORRECTION_GRAIN = 256, CORRECTION_LIMIT = 300;
    int32_t correction[2][CORRECTION_SLOTS];
    // The same by the pieces in either hand.
    int32_t handCorrection[2][CORRECTION_SLOTS];

    void clear();
    // Moves toward bonus with gravity: the nearer the limit, the smaller the step.
    static void add(int16_t& entry, int bonus) { entry = int16_t(entry + bonus - entry * std::abs(bonus) / LIMIT); }
    static int pieceIndex(Move m) { return movePiece(m) + (isDrop(m) ? 7 : 0); }
    int16_t& quietOf(int c, Move m) { return quiet[c][isDrop(m)][movePiece(m)][moveTo(m)]; }
    int quietOf(int c, Move m) const { return quiet[c][isDrop(m)][movePiece(m)][moveTo(m)]; }
    // How quiet move m did after prior, the move back + 1 plies before it.
    int16_t& followOf(int back, Move prior, Move m) {
        return follow[back][pieceIndex(prior)][moveTo(prior)][pieceIndex(m)][moveTo(m)];
    }
    // The capture history of m, made on b.
    int16_t& captureOf(const Board& b, Move m) { return capture[movePiece(m)][moveTo(m)][b.square[moveTo(m)]]; }
};

// Whether the move takes a piece, en passant included (promotions are captures only when they take).
inline bool isCaptureMove(const Board& b, Move m) {
    return b.square[moveTo(m)] != EMPTY ||
           (movePiece(m) == PAWN && !isDrop(m) && moveTo(m) == b.enPassant && fileOf(moveTo(m)) != fileOf(moveFrom(m)));
}

// The moves before a node, for the histories that look back: the move one and two plies back,
// NO_MOVE where there is none (the root, a null move).
struct PriorMoves {
    Move one = NO_MOVE, two = NO_MOVE;
};

class MovePicker {
public:
    // A node of the main search: the table's move, captures that lose nothing by exchange
    // (victim first, then the capture history), the killers, the countermove, quiet moves and
    // drops by history (those put where the enemy takes them, late), then the losing captures
    // and the underpromotions. In check: the evasions, the table's move first, then captures and
    // the rest by history.
    MovePicker(Board& board, Move* buffer, const MoveHistory& history, PriorMoves prior, Move tableMove,
               Move killer1, Move killer2, Move counter);
    // A quiescence node: the table's move when it captures, then the captures that lose nothing
    // by exchange, then (with checks) the safe checks by a move or drop; in check every evasion.
    MovePicker(Board& board, Move* buffer, const MoveHistory& history, Move tableMove, bool checks = false);

    // The next move (pseudo-legal: it may leave the king attacked), or NO_MOVE when none is left.
    Move next();
    // From now on no quiet move or drop is given (captures still are).
    void skipQuiets() { skipQuiets_ = true; }
    // The exchange value of the move last given, when its stage knew it; otherwise computed.
    int lastExchange();
    // The number of evasions, once the evasion stage has started; 0 before.
    int evasionCount() const { return stage_ == EVASIONS || stage_ == DONE ? end_ : 0; }

private:
    enum Stage {
        TABLE, CAPTURES_MAKE, GOOD_CAPTURES, KILLER1, KILLER2, COUNTER, QUIETS_MAKE, QUIETS, BAD_CAPTURES,
        EVASION_TABLE, EVASIONS_MAKE, EVASIONS, QUIESCE_TABLE, QUIESCE_MAKE, QUIESCE_CAPTURES, QUIESCE_CHECKS_MAKE,
        QUIESCE_CHECKS, DONE
    };
    void scoreCaptures(int from, int to);
    void scoreQuiets(int from, int to);
    Move bestFrom(int& at, int end);
    bool isSpecial(Move m) const;

    Board& b_;
    Move* moves_;
    const MoveHistory& history_;
    PriorMoves prior_;
    Move table_, killer1_, killer2_, counter_;
    Stage stage_;
    bool skipQuiets_ = false;
    bool checks_ = false;
    bool exchangeKnown_ = false;
    int lastExchange_ = 0;
    Move last_ = NO_MOVE;
    // Moves [cur_, end_) of the stage; captures [0, goodEnd_) that win or trade, [goodEnd_,
    // captureEnd_) that lose.
    int cur_ = 0, end_ = 0, goodEnd_ = 0, captureEnd_ = 0, quietEnd_ = 0;
    int scores_[MOVE_LIST_SIZE];
    int exchange_[MOVE_LIST_SIZE];
};
