#include "movegen/movepicker.h"

#include <cstring>

#include "movegen/evasions.h"
#include "movegen/exchange.h"
#include "movegen/generators.h"
#include "movegen/legal.h"

void MoveHistory::clear() { std::memset(this, 0, sizeof *this); }

MovePicker::MovePicker(Board& board, Move* buffer, const MoveHistory& history, PriorMoves prior, Move tableMove,
                       Move killer1, Move killer2, Move counter)
    : b_(board), moves_(buffer), history_(history), prior_(prior), table_(tableMove), killer1_(killer1),
      killer2_(killer2), counter_(counter) {
    stage_ = board.inCheck(board.sideToMove()) ? EVASION_TABLE : TABLE;
    if (!isMove(table_)) stage_ = Stage(stage_ + 1);
}

MovePicker::MovePicker(Board& board, Move* buffer, const MoveHistory& history, Move tableMove, bool checks)
    : b_(board), moves_(buffer), history_(history), table_(tableMove), killer1_(NO_MOVE), killer2_(NO_MOVE),
      counter_(NO_MOVE), checks_(checks) {
    if (board.inCheck(board.sideToMove())) {
        stage_ = isMove(table_) ? EVASION_TABLE : EVASIONS_MAKE;
    } else {
        if (isMove(table_) && !isCaptureMove(board, table_) && !movePromotion(table_)) table_ = NO_MOVE;
        stage_ = isMove(table_) ? QUIESCE_TABLE : QUIESCE_MAKE;
    }
}

// Victim first, the least valuable taker first among equal victims, then the capture history.
void MovePicker::scoreCaptures(int from, int to) {
    for (int i = from; i < to; i++) {
        const Move m = moves_[i];
        const int victim = b_.square[moveTo(m)];
        scores_[i] = 16 * pieceValue[victim] + 8 * pieceValue[movePromotion(m)] - movePiece(m) +
                     history_.capture[movePiece(m)][moveTo(m)][victim] / 16;
    }
}

void MovePicker::scoreQuiets(int from, int to) {
    const int c = b_.sideToMove();
    const bool one = isMove(prior_.one), two = isMove(prior_.two);
    const int p1 = one ? MoveHistory::pieceIndex(prior_.one) : 0, t1 = one ? moveTo(prior_.one) : 0;
    const int p2 = two ? MoveHistory::pieceIndex(prior_.two) : 0, t2 = two ? moveTo(prior_.two) : 0;
    const Bitboard theirPawns = b_.pieceBB[PAWN] & b_.colorBB[1 - c];
    const CheckSquares checking(b_, 1 - c);
    for (int i = from; i < to; i++) {
        const Move m = moves_[i];
        const int pi = MoveHistory::pieceIndex(m), t = moveTo(m);
        int score = history_.quietOf(c, m);
        // A piece put where the enemy takes it for free, or where an enemy pawn attacks it, comes late.
        if (movePiece(m) != PAWN && b_.attackCount[1 - c][t]) {
            if (pawnAttacks[c][t] & theirPawns) score -= 8000;
            else if (b_.attackCount[c][t] <= (isDrop(m) ? 0 : 1)) score -= 4000;
        } else if (!isDrop(m) && movePiece(m) != PAWN && movePiece(m) != KING && b_.attackCount[1 - c][moveFrom(m)]) {
            // A piece under attack that steps to a square the enemy does not attack comes early.
            const int f = moveFrom(m);
            if ((pawnAttacks[c][f] & theirPawns) || b_.attackCount[c][f] == 0) score += 4000;
        }
        // A check comes early.
        if (movePiece(m) != KING && ((checking.of[movePiece(m)] >> t) & 1)) score += 6000;
        if (one) score += history_.follow[0][p1][t1][pi][t];
        if (two) score += history_.follow[1][p2][t2][pi][t];
        scores_[i] = score;
    }
}

// The best-scored move of [at, end), swapped to at; the picker takes it next.
Move MovePicker::bestFrom(int& at, int end) {
    int best = at;
    for (int i = at + 1; i < end; i++)
        if (scores_[i] > scores_[best]) best = i;
    if (best != at) {
        std::swap(moves_[best], moves_[at]);
        std::swap(scores_[best], scores_[at]);
        std::swap(exchange_[best], exchange_[at]);
    }
    return moves_[at++];
}

// The moves an earlier stage has given already.
bool MovePicker::isSpecial(Move m) const { return m == table_ || m == killer1_ || m == killer2_ || m == counter_; }

int MovePicker::lastExchange() {
    if (!exchangeKnown_) {
        lastExchange_ = exchangeValue(b_, last_);
        exchangeKnown_ = true;
    }
    return lastExchange_;
}

// A killer or countermove from another position may not fit this one: it must be a quiet
// move or drop that can be made here.
static bool quietFits(const Board& b, Move m, Move table) {
    return isMove(m) && m != table && !isCaptureMove(b, m) && !movePromotion(m) && hashMoveIsPlayable(b, m);
}

Move MovePicker::next() {
    exchangeKnown_ = false;
    for (;;) {
        switch (stage_) {
            case TABLE:
            case EVASION_TABLE:
            case QUIESCE_TABLE:
                stage_ = Stage(stage_ + 1);
                return last_ = table_;
            case CAPTURES_MAKE:
            case QUIESCE_MAKE: {
                captureEnd_ = generateCaptures(b_, moves_);
                // Winning and even captures first; the losing ones wait for the end.
                int good = 0;
                for (int i = 0; i < captureEnd_; i++) {
                    const Move m = moves_[i];
                    // Taking a piece worth as much as the taker never loses: what it wins at
                    // least is enough to know, and saves the exchange.
                    const int margin = pieceValue[b_.square[moveTo(m)]] - pieceValue[movePiece(m)];
                    const int value = margin >= 0 && movePiece(m) != KING ? margin : exchangeValue(b_, m);
                    exchange_[i] = value;
                    if (value >= 0) {
                        std::swap(moves_[i], moves_[good]);
                        std::swap(exchange_[i], exchange_[good]);
                        good++;
                    }
                }
                goodEnd_ = good;
                scoreCaptures(0, captureEnd_);
                cur_ = 0;
                stage_ = stage_ == QUIESCE_MAKE ? QUIESCE_CAPTURES : GOOD_CAPTURES;
                break;
            }
            case GOOD_CAPTURES:
            case QUIESCE_CAPTURES:
                while (cur_ < goodEnd_) {
                    const Move m = bestFrom(cur_, goodEnd_);
                    if (m == table_) continue;
                    lastExchange_ = exchange_[cur_ - 1];
                    exchangeKnown_ = true;
                    return last_ = m;
                }
                // Quiescence looks at nothing else but, when asked, the safe checks.
                stage_ = stage_ == QUIESCE_CAPTURES ? (checks_ ? QUIESCE_CHECKS_MAKE : DONE) : KILLER1;
                break;
            case QUIESCE_CHECKS_MAKE:
                cur_ = captureEnd_;
                quietEnd_ = captureEnd_ + generateSafeChecks(b_, moves_ + captureEnd_);
                stage_ = QUIESCE_CHECKS;
                break;
            case QUIESCE_CHECKS:
                // The checks go to empty squares, so none is the table's move (a capture here).
                if (cur_ < quietEnd_) return last_ = moves_[cur_++];
                stage_ = DONE;
                break;
            // A killer or countermove not given here is forgotten, so that its own stage gives it.
            case KILLER1:
                stage_ = KILLER2;
                if (!skipQuiets_ && quietFits(b_, killer1_, table_)) return last_ = killer1_;
                killer1_ = NO_MOVE;
                break;
            case KILLER2:
                stage_ = COUNTER;
                if (!skipQuiets_ && killer2_ != killer1_ && quietFits(b_, killer2_, table_)) return last_ = killer2_;
                if (killer2_ != killer1_) killer2_ = NO_MOVE;
                break;
            case COUNTER:
                stage_ = QUIETS_MAKE;
                if (!skipQuiets_ && counter_ != killer1_ && counter_ != killer2_ && quietFits(b_, counter_, table_))
                    return last_ = counter_;
                if (counter_ != killer1_ && counter_ != killer2_) counter_ = NO_MOVE;
                break;
            case QUIETS_MAKE:
                quietEnd_ = captureEnd_;
                if (!skipQuiets_) {
                    quietEnd_ += generateQuietMoves(b_, moves_ + captureEnd_);
                    quietEnd_ += generateUnderpromotions(b_, moves_ + quietEnd_);
                    scoreQuiets(captureEnd_, quietEnd_);
                    for (int i = captureEnd_; i < quietEnd_; i++)
                        if (movePromotion(moves_[i])) scores_[i] = -100000;
                }
                cur_ = captureEnd_;
                stage_ = QUIETS;
                break;
            case QUIETS:
                while (cur_ < quietEnd_ && !skipQuiets_) {
                    const Move m = bestFrom(cur_, quietEnd_);
                    if (isSpecial(m)) continue;
                    return last_ = m;
                }
                cur_ = goodEnd_;
                stage_ = BAD_CAPTURES;
                break;
            case BAD_CAPTURES:
                while (cur_ < captureEnd_) {
                    const Move m = moves_[cur_++];
                    if (m == table_) continue;
                    lastExchange_ = exchange_[cur_ - 1];
                    exchangeKnown_ = true;
                    return last_ = m;
                }
                stage_ = DONE;
                break;
            case EVASIONS_MAKE: {
                int n = generateEvasionCaptures(b_, moves_);
                for (int i = 0; i < n; i++) {
                    const Move m = moves_[i];
                    scores_[i] = 1000000 + 16 * pieceValue[b_.square[moveTo(m)]] - movePiece(m);
                }
                const int captures = n;
                n += generateEvasionQuiet(b_, moves_ + n);
                scoreQuiets(captures, n);
                cur_ = 0;
                end_ = n;
                stage_ = EVASIONS;
                break;
            }
            case EVASIONS:
                while (cur_ < end_) {
                    const Move m = bestFrom(cur_, end_);
                    if (m == table_) continue;
                    return last_ = m;
                }
                stage_ = DONE;
                break;
            case DONE:
                return NO_MOVE;
        }
    }
}
