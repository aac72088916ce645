/*
 * Holds the default piece values and the zeroed square tables, and turns colours and pieces into
 * letters and letters into pieces.
 */
#include "board/types.h"

int pieceValue[7] = {0, 100, 200, 192, 195, 390, 0};
int squareTable[2][7][64];
int modernSquareTable[2][2][7][64];
std::atomic<uint32_t> modernSquareVersion{1};

char colorToChar(int c) {
    if (c == WHITE) return 'W';
    if (c == BLACK) return 'B';
    return ' ';
}

// The string follows the order of the piece enum, with a space at index 0 for EMPTY.
char pieceToChar(int t) { return t >= PAWN && t <= KING ? " PRNBQK"[t] : ' '; }

int charToPiece(char ch) {
    switch (ch) {
        case 'P': case 'p': return PAWN;
        case 'R': case 'r': return ROOK;
        case 'N': case 'n': return KNIGHT;
        case 'B': case 'b': return BISHOP;
        case 'Q': case 'q': return QUEEN;
        case 'K': case 'k': return KING;
        default: return EMPTY;
    }
}
