// The bughouse rules the arena applies on top of the oracle's: the four seats and their teams,
// each board's position with its hand and promoted pieces, and what a move sends across.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "oracle.h"

// Seats are numbered board * 2 + colour: A-white 0, A-black 1, B-white 2, B-black 3.
// Team 1 is A-white with B-black, team 2 A-black with B-white.
extern const char* const SEAT_NAMES[4];
int seatIndex(const std::string& name);  // -1 for no seat
inline int partnerSeat(int seat) { return 3 - seat; }
inline int opponentSeat(int seat) { return seat ^ 1; }
inline int teamOfSeat(int seat) { return seat == 0 || seat == 3 ? 0 : 1; }  // 0 is team 1

struct BoardPosition {
    std::string placement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";  // without "~" marks
    int side = 0;  // 0 White, 1 Black to move
    std::string castling = "KQkq", enPassant = "-";
    int halfmove = 0, fullmove = 1;
    uint64_t promoted = 0;  // squares (a1 = 0) holding promoted pieces
    int hand[2][5] = {};    // per colour: pawns, knights, bishops, rooks, queens

    // A crazyhouse FEN with the hand in brackets and "~" after promoted pieces.
    bool setFen(const std::string& fen);
    std::string fen(bool promotionMarks = true) const;
    // The server's holding text for this board: "[PNB] [PP]", White's pieces first.
    std::string holding() const;
    void addToHand(int colour, char piece);
};

// The piece a move takes, as it goes over to the other board: 'P', 'N', 'B', 'R' or 'Q'
// (a promoted piece goes as a pawn), or 0 when the move takes nothing.
char capturedPiece(const BoardPosition& before, const std::string& move);
// The position after a legal move, from the oracle's FEN of it: the promoted squares carried
// along and the mover's hand less a dropped piece. The captured piece is not added anywhere.
BoardPosition positionAfter(const BoardPosition& before, const std::string& move, const std::string& oracleFen);

// What the side to move of a board can do. Without a legal move it waits when a piece
// dropped from hand would save it; otherwise it is mated (in check) or stalemated.
enum class BoardStatus { PLAYING, WAITING, MATED, STALEMATED };
struct Judgement {
    Examination exam;  // of the position as it stands
    BoardStatus status = BoardStatus::PLAYING;
};
bool judgeBoard(RulesOracle& oracle, const BoardPosition& position, Judgement& judgement);
// The same, for an examination the oracle has already made of the position.
bool judgeExamined(RulesOracle& oracle, const BoardPosition& position, Judgement& judgement);
