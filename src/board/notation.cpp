#include "board/notation.h"

#include <cctype>
#include <cstring>

#include "board/board.h"
#include "driver/output.h"

char colorToChar(int c) {
    if (c == WHITE) return 'W';
    if (c == BLACK) return 'B';
    output("Bad color in colorToChar()\n");
    return ' ';
}

char pieceToChar(int t) {
    if (t >= PAWN && t <= KING) return " PRNBQK"[t];
    output("Bad piece in pieceToChar()\n");
    return ' ';
}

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
    if (startsWith(text, "0-0-0") || startsWith(text, "o-o-o") || startsWith(text, "O-O-O") ||
        castlingText(b, text, "e1c1", "e8c8"))
        return white ? makeMoveWord(SQ_E1, SQ_C1, KING) : makeMoveWord(SQ_E8, SQ_C8, KING);
    if (startsWith(text, "0-0") || startsWith(text, "o-o") || startsWith(text, "O-O") ||
        castlingText(b, text, "e1g1", "e8g8"))
        return white ? makeMoveWord(SQ_E1, SQ_G1, KING) : makeMoveWord(SQ_E8, SQ_G8, KING);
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
    if (std::isalpha(static_cast<unsigned char>(fifth)) || fifth == '=') {
        promotion = charToPiece(fifth == '=' ? text[5] : fifth);
        if (promotion == EMPTY) return NO_MOVE;
    }
    return makeMoveWord(from, to, b.square[from], promotion);
}

// Standard algebraic notation, read from the end backwards.
static Move parseSan(Board& b, const char* text) {
    int end = int(std::strlen(text));
    while (end > 0 && (text[end - 1] == '+' || text[end - 1] == '#')) end--;
    if (end == 0) return NO_MOVE;
    int i = end - 1;  // the character being read
    int promotion = EMPTY;
    if (i >= 1 && text[i - 1] == '=') {
        promotion = charToPiece(text[i]);
        if (promotion == EMPTY) return NO_MOVE;
        i -= 2;
    }
    if (i < 0) return NO_MOVE;
    int toRank = -1;
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
        if (!isRank(text[i])) return NO_MOVE;
        toRank = text[i] - '1';
        i--;
    }
    if (i < 0 || !isFile(text[i])) return NO_MOVE;
    const int toFile = text[i] - 'a';
    Move list[MOVE_LIST_SIZE];
    const int n = b.generateLegalMoves(list);
    if (i == 0) {
        if (toRank < 0) return NO_MOVE;
        const int to = makeSquare(toFile, toRank);
        if (b.square[to] != EMPTY) return NO_MOVE;
        for (int j = 0; j < n; j++)
            if (!isDrop(list[j]) && movePiece(list[j]) == PAWN && moveTo(list[j]) == to &&
                movePromotion(list[j]) == promotion)
                return list[j];
        return NO_MOVE;
    }
    i--;
    bool enPassant = false;
    if (text[i] == 'x' || text[i] == 'X') {
        if (toRank < 0) return NO_MOVE;
        const int to = makeSquare(toFile, toRank);
        if (b.square[to] == EMPTY) {
            if (to != b.enPassant) return NO_MOVE;
            enPassant = true;
        }
        i--;
        if (i < 0) return NO_MOVE;
    }
    int fromRank = -1, fromFile = -1;
    if (i >= 1 && isRank(text[i])) fromRank = text[i--] - '1';
    if (i >= 0 && isFile(text[i])) fromFile = text[i--] - 'a';
    int piece;
    if (i < 0) {
        piece = PAWN;
    } else if (i == 0 && toRank >= 0 && !enPassant) {
        piece = charToPiece(text[0]);
        if (piece == EMPTY) return NO_MOVE;
    } else {
        return NO_MOVE;
    }
    Move found = NO_MOVE;
    int matches = 0;
    for (int j = 0; j < n; j++) {
        const Move m = list[j];
        if (isDrop(m)) continue;
        const int from = moveFrom(m), to = moveTo(m);
        if (fileOf(to) != toFile || (toRank >= 0 && rankOf(to) != toRank)) continue;
        if ((fromRank >= 0 && rankOf(from) != fromRank) || (fromFile >= 0 && fileOf(from) != fromFile)) continue;
        if (movePromotion(m) != promotion || movePiece(m) != piece) continue;
        found = m;
        matches++;
    }
    return matches == 1 ? found : NO_MOVE;
}

Move parseMove(Board& b, const char* text) {
    Move m = parseCoordinates(b, text);
    if (isMove(m)) return m;
    return parseSan(b, text);
}
