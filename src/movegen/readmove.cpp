/*
 * Turns typed text into a move of the current position, trying coordinates first and algebraic
 * notation only when they give no move. The algebraic reader strips the text from its end, from
 * check marks back to the piece letter, and compares what it found with the legal moves. Text that
 * fits none of them gives NO_MOVE.
 */
#include "movegen/readmove.h"

#include <cctype>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"
#include "movegen/legal.h"

static inline bool isFile(char ch) { return ch >= 'a' && ch <= 'h'; }
static inline bool isRank(char ch) { return ch >= '1' && ch <= '8'; }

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
    // Staying at -1 leaves the rank open: "ed" is a pawn capture from the e-file to the d-file on
    // whatever rank fits.
    int toRank = -1;
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
        if (!isRank(text[i])) return NO_MOVE;
        toRank = text[i] - '1';
        i--;
    }
    if (i < 0 || !isFile(text[i])) return NO_MOVE;
    const int toFile = text[i] - 'a';
    Move list[MOVE_LIST_SIZE];
    const int n = generateLegalMoves(b, list);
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
        // A capture onto an empty square can only be en passant, which the piece test below then
        // allows to pawns alone.
        if (b.square[to] == EMPTY) {
            if (to != b.enPassant) return NO_MOVE;
            enPassant = true;
        }
        i--;
        if (i < 0) return NO_MOVE;
    }
    int fromRank = -1, fromFile = -1;
    // Reading backwards, the origin rank comes before the file. A lone b in front counts as a
    // file, so "bxc3" is a pawn capture.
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
    // Two knights that can both reach d2 make "Nd2" ambiguous, so it is refused; a pinned one is
    // not in the list and does not count.
    return matches == 1 ? found : NO_MOVE;
}

Move parseMove(Board& b, const char* text) {
    Move m = parseCoordinates(b, text);
    if (isMove(m)) return m;
    return parseSan(b, text);
}
