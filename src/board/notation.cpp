/*
 * Turns moves into coordinate text and back. Both directions rest on the piece letters of
 * pieceToChar and charToPiece and on squares numbered file * 8 + rank. The parser also reads the
 * board, to find the moving piece, and turns castling spellings into a king move for the side to
 * move.
 */
#include "board/notation.h"

#include <cctype>
#include <cstring>

#include "board/board.h"

static inline void squareText(int sq, char* out) {
    out[0] = char('a' + fileOf(sq));
    out[1] = char('1' + rankOf(sq));
}

void moveToTextAt(Move m, char* buffer) {
    const int from = moveFrom(m), to = moveTo(m);
    buffer[0] = '\0';
    if (from == DROP_FROM) {
        buffer[0] = pieceToChar(movePiece(m));
        buffer[1] = '@';
        // A drop whose square lies off the board keeps only its piece and sign, as in N@.
        if (to < 64) {
            squareText(to, buffer + 2);
            buffer[4] = '\0';
        } else {
            buffer[2] = '\0';
        }
        return;
    }
    if (from >= 64 || to >= 64) return;
    squareText(from, buffer);
    squareText(to, buffer + 2);
    int n = 4;
    if (movePromotion(m)) buffer[n++] = pieceToChar(movePromotion(m));
    buffer[n] = '\0';
}

std::string moveText(Move m) {
    char buffer[MOVE_TEXT_SIZE];
    moveToText(m, buffer);
    return buffer;
}

static inline bool isFile(char ch) { return ch >= 'a' && ch <= 'h'; }
static inline bool isRank(char ch) { return ch >= '1' && ch <= '8'; }

static bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The first four characters equal the lower-case text, ignoring case.
static bool equalsIgnoringCase(const char* text, const char* word) {
    // A shorter text fails at its terminating zero, so nothing past its end is read.
    for (int i = 0; i < 4; i++)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// Typed as the king's move while a king stands on its start square.
static bool castlingText(const Board& b, const char* text, const char* white, const char* black) {
    if (std::strlen(text) < 4) return false;
    return (equalsIgnoringCase(text, white) && b.square[SQ_E1] == KING) ||
           (equalsIgnoringCase(text, black) && b.square[SQ_E8] == KING);
}

Move parseCoordinates(const Board& b, const char* text) {
    const bool white = b.sideToMove() == WHITE;
    // The long form is tried first, because "0-0-0" also starts with "0-0".
    if (startsWith(text, "0-0-0") || startsWith(text, "o-o-o") || startsWith(text, "O-O-O") ||
        castlingText(b, text, "e1c1", "e8c8"))
        return white ? makeMoveWord(SQ_E1, SQ_C1, KING) : makeMoveWord(SQ_E8, SQ_C8, KING);
    if (startsWith(text, "0-0") || startsWith(text, "o-o") || startsWith(text, "O-O") ||
        castlingText(b, text, "e1g1", "e8g8"))
        return white ? makeMoveWord(SQ_E1, SQ_G1, KING) : makeMoveWord(SQ_E8, SQ_G8, KING);
    // The length test guards the fixed indexes below. For "N@f3" the target is file 5, rank 2,
    // which makes square 42.
    if (std::strlen(text) < 4 || !isFile(text[2]) || !isRank(text[3])) return NO_MOVE;
    const int to = makeSquare(text[2] - 'a', text[3] - '1');
    if (text[1] == '@') {
        int piece = charToPiece(text[0]);
        return piece == EMPTY ? NO_MOVE : makeMoveWord(DROP_FROM, to, piece);
    }
    if (!isFile(text[0]) || !isRank(text[1])) return NO_MOVE;
    const int from = makeSquare(text[0] - 'a', text[1] - '1');
    int promotion = EMPTY;
    const char fifth = text[4];
    // "e7e8=Q" has its letter at index 5; for "e7e8=" that index holds the terminating zero, which
    // charToPiece turns into EMPTY, so the text is refused.
    if (std::isalpha(static_cast<unsigned char>(fifth)) || fifth == '=') {
        promotion = charToPiece(fifth == '=' ? text[5] : fifth);
        if (promotion == EMPTY) return NO_MOVE;
    }
    // An empty start square puts EMPTY in the word's piece field.
    return makeMoveWord(from, to, b.square[from], promotion);
}
