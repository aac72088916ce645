/*
 * Plays moves on a board, takes them back, and works out a move's key without playing it. makeImpl
 * first saves castling rights, attack counts, en passant square and hash key in the history
 * record, then changes the board step by step. unmakeImpl puts the pieces back with hash and
 * attack updates switched off and copies the saved values over, so moves have to be unmade in
 * reverse order. keyAfter repeats the key changes of makeImpl, and a change to one needs the same
 * change in the other.
 */
#include "board/board.h"

#include <cstring>

// Clears a castling right, toggling its key only if it was still set.
static inline void loseCastling(Board& b, int c, int side) {
    if (b.castling[c][side]) {
        b.castling[c][side] = 0;
        b.toggleCastle(c, side);
    }
}

template <bool crazyhouse>
static int makeImpl(Board& b, Move m) {
    const int p = b.ply_, s = b.sideToMove_, o = 1 - s;
    const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m), promotion = movePromotion(m);
    const bool drop = from == DROP_FROM;
    HistoryRecord& r = b.history[p];
    const Bitboard toBit = 1ULL << to;

    r.capturedWasPromoted = 0;
    if (crazyhouse) {
        // The captured piece's mark must go before the mover's is shifted: with both squares
        // marked, the XOR would clear both bits and the mover would lose its mark.
        if (b.promotedBB & toBit) {
            b.promotedBB ^= toBit;
            r.capturedWasPromoted = 1;
        }
        if (!drop && (b.promotedBB & (1ULL << from))) b.promotedBB ^= (1ULL << from) | toBit;
    }
    std::memcpy(r.savedCastling, b.castling, sizeof r.savedCastling);
    std::memcpy(r.savedAttackCount, b.attackCount, sizeof r.savedAttackCount);
    r.savedEnPassant = b.enPassant;
    r.savedHashKey = b.hashKey;
    r.mover = uint8_t(s);

    // En passant becomes a plain capture: the taken pawn is first slid onto the target square. For
    // White's e5xd6 the target is 29 and the pawn comes from 28. A pawn dropped there takes
    // nothing.
    if (piece == PAWN && !drop && to == b.enPassant)
        b.movePiece(o, PAWN, s == WHITE ? to - 1 : to + 1, to, true, true);
    const int captured = b.square[to];
    r.captured = captured;

    if (drop) {
        r.attackGain = b.placePiece(s, piece, to, true, true);
        b.hand[s][piece] -= 1;
        // placePiece has just added the piece's value, so taking it off again leaves material
        // unchanged by a drop.
        b.material += s == WHITE ? -pieceValue[piece] : pieceValue[piece];
        b.toggleHandDown(s, piece);
        b.toggleEnPassant(b.enPassant);
        b.toggleEnPassant(NO_EN_PASSANT);
        b.enPassant = NO_EN_PASSANT;
    } else {
        if (captured != EMPTY) {
            // The complement of the attacks given up masks the next result, leaving squares the
            // piece did not attack before. The quiet branch needs no such lines, as movePiece
            // fills attackGain itself.
            r.attackGain = ~b.removePiece(s, piece, from, true, true);
            r.attackGain &= b.replacePiece(o, captured, s, piece, to, true, true);
            if (crazyhouse) {
                int gained = r.capturedWasPromoted ? PAWN : captured;
                b.hand[s][gained] += 1;
                b.toggleHandUp(s, gained);
            }
        } else {
            b.movePiece(s, piece, from, to, true, true);
        }
        if (promotion) {
            r.attackGain = ~b.removePiece(s, PAWN, to, true, true);
            r.attackGain &= b.placePiece(s, promotion, to, true, true);
            if (crazyhouse) b.promotedBB |= toBit;
        }
        b.toggleEnPassant(b.enPassant);
        b.enPassant = NO_EN_PASSANT;
        if (captured == ROOK) {
            // Measured from the king's start square: with the king on e1 (32), h1 is 56 and a1 is
            // 0. A king that has moved has lost its rights already, and loseCastling then does
            // nothing.
            if (to == b.kingSquare[o] + 24) loseCastling(b, o, KING_SIDE);
            else if (to == b.kingSquare[o] - 32) loseCastling(b, o, QUEEN_SIDE);
        }
        if (piece == KING) {
            if (to == from + 16) b.movePiece(s, ROOK, from + 24, from + 8, true, true);
            else if (to == from - 16) b.movePiece(s, ROOK, from - 32, from - 8, true, true);
            loseCastling(b, s, QUEEN_SIDE);
            loseCastling(b, s, KING_SIDE);
            b.kingSquare[s] = to;
        } else if (piece == ROOK) {
            if (from == (s == WHITE ? SQ_A1 : SQ_A8)) loseCastling(b, s, QUEEN_SIDE);
            else if (from == (s == WHITE ? SQ_H1 : SQ_H8)) loseCastling(b, s, KING_SIDE);
        } else if (piece == PAWN) {
            // A double step leaves the skipped square as target: e2 to e4 is 33 to 35 and gives
            // 34, whether or not an enemy pawn stands ready to take.
            if (to == from + 2) b.enPassant = to - 1;
            else if (to == from - 2) b.enPassant = to + 1;
        }
        b.toggleEnPassant(b.enPassant);
    }
    b.sideToMove_ = o;
    b.moveHistory[p] = m;
    // ply_ moves on last because movePiece writes attackGain into history[ply_].
    b.ply_ = p + 1;
    return p + 1;
}

template <bool crazyhouse>
static void unmakeImpl(Board& b) {
    const int p = --b.ply_;
    const HistoryRecord& r = b.history[p];
    const int s = r.mover, o = 1 - s;
    const Move m = b.moveHistory[p];
    const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m), promotion = movePromotion(m);
    const Bitboard toBit = 1ULL << to;
    b.sideToMove_ = s;

    if (from == DROP_FROM) {
        b.removePiece(s, piece, to, false, false);
        b.hand[s][piece] += 1;
        b.material += s == WHITE ? pieceValue[piece] : -pieceValue[piece];
        b.enPassant = r.savedEnPassant;
        b.hashKey = r.savedHashKey;
        std::memcpy(b.attackCount, r.savedAttackCount, sizeof b.attackCount);
        return;
    }
    if (piece == KING) {
        if (to == from + 16) b.movePiece(s, ROOK, from + 8, from + 24, false, false);
        else if (to == from - 16) b.movePiece(s, ROOK, from - 8, from - 32, false, false);
        b.kingSquare[s] = from;
    }
    // The piece turns back into a pawn on its target square, and its mark is cleared before the
    // next step, which would otherwise carry the mark to the start square.
    if (promotion) {
        b.removePiece(s, promotion, to, false, false);
        b.placePiece(s, PAWN, to, false, false);
        if (crazyhouse) b.promotedBB &= ~toBit;
    }
    // Shifted before the captured piece is marked again below, or that mark would travel with the
    // mover.
    if (crazyhouse && (b.promotedBB & toBit)) b.promotedBB ^= toBit | (1ULL << from);
    if (r.captured != EMPTY) {
        b.replacePiece(s, piece, o, r.captured, to, false, false);
        b.placePiece(s, piece, from, false, false);
        if (crazyhouse) {
            if (r.capturedWasPromoted) {
                b.hand[s][PAWN] -= 1;
                b.promotedBB |= toBit;
            } else {
                b.hand[s][r.captured] -= 1;
            }
        }
    } else {
        b.movePiece(s, piece, to, from, false, false);
    }
    std::memcpy(b.attackCount, r.savedAttackCount, sizeof b.attackCount);
    std::memcpy(b.castling, r.savedCastling, sizeof b.castling);
    b.enPassant = r.savedEnPassant;
    b.hashKey = r.savedHashKey;
    // The en passant square is empty before a move, so a pawn captured there was slid in by
    // makeImpl; it goes back once enPassant is restored.
    if (r.captured == PAWN && b.enPassant == to)
        b.movePiece(o, PAWN, to, s == BLACK ? to + 1 : to - 1, false, false);
}

uint64_t Board::keyAfter(Move m) const {
    const int s = sideToMove_, o = 1 - s;
    const int from = moveFrom(m), to = moveTo(m), piece = ::movePiece(m), promotion = movePromotion(m);
    uint64_t key = hashKey ^ epKey[enPassant];
    // Level n of the hand keys is toggled when a hand grows from n-1 to n and when it shrinks
    // back, so dropping one of three toggles level 3.
    if (from == DROP_FROM) return key ^ pieceKey[s][piece][to] ^ handKey[s][piece][hand[s][piece]] ^ epKey[NO_EN_PASSANT];
    int captured = square[to];
    if (piece == PAWN && to == enPassant) {
        const int taken = s == WHITE ? to - 1 : to + 1;
        // Mirrors the slide in makeImpl; the key for the target square cancels against the capture
        // below, leaving only the taken pawn's removal.
        key ^= pieceKey[o][PAWN][taken] ^ pieceKey[o][PAWN][to];
        captured = PAWN;
    }
    key ^= pieceKey[s][piece][from] ^ pieceKey[s][piece][to];
    if (captured != EMPTY) {
        key ^= pieceKey[o][captured][to];
        if (crazyhouse()) {
            const int gained = (promotedBB >> to) & 1 ? PAWN : captured;
            key ^= handKey[s][gained][hand[s][gained] + 1];
        }
        if (captured == ROOK) {
            if (to == kingSquare[o] + 24 && castling[o][KING_SIDE]) key ^= castleKey[o][KING_SIDE];
            else if (to == kingSquare[o] - 32 && castling[o][QUEEN_SIDE]) key ^= castleKey[o][QUEEN_SIDE];
        }
    }
    if (promotion) key ^= pieceKey[s][PAWN][to] ^ pieceKey[s][promotion][to];
    int enPassantAfter = NO_EN_PASSANT;
    if (piece == KING) {
        if (to == from + 16) key ^= pieceKey[s][ROOK][from + 24] ^ pieceKey[s][ROOK][from + 8];
        else if (to == from - 16) key ^= pieceKey[s][ROOK][from - 32] ^ pieceKey[s][ROOK][from - 8];
        for (int side = 0; side < 2; side++)
            if (castling[s][side]) key ^= castleKey[s][side];
    } else if (piece == ROOK) {
        if (from == (s == WHITE ? SQ_A1 : SQ_A8) && castling[s][QUEEN_SIDE]) key ^= castleKey[s][QUEEN_SIDE];
        else if (from == (s == WHITE ? SQ_H1 : SQ_H8) && castling[s][KING_SIDE]) key ^= castleKey[s][KING_SIDE];
    } else if (piece == PAWN) {
        if (to == from + 2) enPassantAfter = to - 1;
        else if (to == from - 2) enPassantAfter = to + 1;
    }
    return key ^ epKey[enPassantAfter];
}

int Board::makeMove(Move m) { return crazyhouse() ? makeImpl<true>(*this, m) : makeImpl<false>(*this, m); }

void Board::unmakeMove() {
    if (crazyhouse()) unmakeImpl<true>(*this);
    else unmakeImpl<false>(*this);
}

int Board::takeBack() {
    // At ply 1 or below nothing is undone; unmakeMove itself does not check.
    if (ply_ <= 1) return -1;
    unmakeMove();
    return 0;
}
