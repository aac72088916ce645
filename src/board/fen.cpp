/*
 * Converts between FEN text, extended with hands and promoted-piece marks, and a Board. Reading
 * parses into local arrays and checks them before the board is touched, then writes the source
 * fields and lets computeSummaries derive the rest. The last test needs the finished attack
 * counts, so the former position is saved and restored if it fails. Writing goes through
 * placementToFen, which works on plain arrays and so doesn't need a Board.
 */
#include "board/fen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"

static const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// Returns 0 on success and -1 on malformed or inconsistent text, in which case the board keeps its
// former position. The variant is not changed.
int setupFromFen(Board& board, const char* text) {
    int squares[64] = {};
    int colors[64] = {};
    Bitboard promoted = 0;
    int hands[2][7] = {};
    uint8_t rights[2][2] = {};
    int ep = NO_EN_PASSANT;
    const char* p = skipBlanks(text);

    // Placement, eighth rank first.
    for (int rank = 7; rank >= 0; rank--) {
        int file = 0;
        while (file < 8) {
            char ch = *p;
            if (ch >= '1' && ch <= '8') {
                file += ch - '0';
                p++;
                continue;
            }
            int t = charToPiece(ch);
            if (t == EMPTY) return -1;
            int sq = makeSquare(file, rank);
            squares[sq] = t;
            colors[sq] = std::isupper(static_cast<unsigned char>(ch)) ? WHITE : BLACK;
            p++;
            // A '~' marks the piece before it as promoted, which a pawn or king cannot be.
            if (*p == '~') {
                if (t == PAWN || t == KING) return -1;
                promoted |= 1ULL << sq;
                p++;
            }
            file++;
        }
        // A digit can overshoot the rank: "p8" reaches file 9 and is refused. A ninth piece fails
        // at the next line instead on ranks above the first, as a '/' is expected there.
        if (file != 8) return -1;
        if (rank > 0 && *p++ != '/') return -1;
    }
    // Holdings, either "[...]" or an extra "/..." group.
    if (*p == '[' || *p == '/') {
        // The bracket form ends at ']', the slash form at the blank before the side to move. A '-'
        // inside is skipped, so "[-]" means empty hands.
        char close = *p == '[' ? ']' : ' ';
        for (p++; *p && *p != close; p++) {
            if (*p == '-') continue;
            int t = charToPiece(*p);
            if (t == EMPTY || t == KING) return -1;
            int c = std::isupper(static_cast<unsigned char>(*p)) ? WHITE : BLACK;
            // Sixteen of a kind is the most a hand may hold, the same limit as in setHandCount.
            if (++hands[c][t] > 16) return -1;
        }
        if (close == ']') {
            if (*p != ']') return -1;
            p++;
        }
    }
    if (*p != ' ') return -1;
    p = skipBlanks(p);
    int side;
    if (*p == 'w') side = WHITE;
    else if (*p == 'b') side = BLACK;
    else return -1;
    p++;
    if (*p && *p != ' ') return -1;
    p = skipBlanks(p);
    if (*p == '-') {
        p++;
    } else {
        // The castling field is required, as "-" if there are no rights; the en passant field
        // after it may be missing.
        if (!*p) return -1;
        for (; *p && *p != ' '; p++) {
            switch (*p) {
                case 'K': rights[WHITE][KING_SIDE] = 1; break;
                case 'Q': rights[WHITE][QUEEN_SIDE] = 1; break;
                case 'k': rights[BLACK][KING_SIDE] = 1; break;
                case 'q': rights[BLACK][QUEEN_SIDE] = 1; break;
                default: return -1;
            }
        }
    }
    p = skipBlanks(p);
    if (*p == '-') {
        p++;
    } else if (*p) {
        if (p[0] < 'a' || p[0] > 'h' || p[1] < '1' || p[1] > '8') return -1;
        ep = makeSquare(p[0] - 'a', p[1] - '1');
        p += 2;
    }
    if (*p && *p != ' ') return -1;
    // Optional counters: accepted but not kept (the engine counts plies from the set-up).
    for (int i = 0; i < 2; i++) {
        p = skipBlanks(p);
        if (!*p) break;
        char* end;
        long n = std::strtol(p, &end, 10);
        if (end == p || n < 0 || (*end && *end != ' ')) return -1;
        p = end;
    }
    p = skipBlanks(p);
    if (*p && *p != '\n' && *p != '\r') return -1;

    // Consistency: one king each, no pawn on the first or eighth rank.
    int kings[2] = {0, 0}, kingSq[2] = {-1, -1};
    for (int sq = 0; sq < 64; sq++) {
        if (squares[sq] == KING) {
            kings[colors[sq]]++;
            kingSq[colors[sq]] = sq;
        }
        // This also keeps the en passant and attack code from meeting a pawn without a square
        // ahead of it.
        if (squares[sq] == PAWN && (rankOf(sq) == 0 || rankOf(sq) == 7)) return -1;
    }
    // The check test at the end relies on this, since kingSquare is set just for a king that is
    // found.
    if (kings[WHITE] != 1 || kings[BLACK] != 1) return -1;
    if (ep != NO_EN_PASSANT) {
        // The square a pawn of the side not to move has just passed over.
        int pawnSq = side == WHITE ? ep - 1 : ep + 1;
        // The rank is tested first, which keeps pawnSq on the board for the reads that follow.
        // With White to move, e6 (37) must be empty and a black pawn must stand on e5 (36), one
        // less because the rank is the low part of the number.
        if (rankOf(ep) != (side == WHITE ? 5 : 2) || squares[ep] != EMPTY || squares[pawnSq] != PAWN ||
            colors[pawnSq] == side)
            return -1;
    }
    // A right needs its king and rook on their squares; one without them is dropped.
    for (int c = 0; c < 2; c++) {
        int kingHome = c == WHITE ? SQ_E1 : SQ_E8;
        int rookHome[2] = {c == WHITE ? SQ_A1 : SQ_A8, c == WHITE ? SQ_H1 : SQ_H8};
        for (int side2 = 0; side2 < 2; side2++) {
            int r = rookHome[side2];
            // Clears the right instead of refusing the text, so a FEN claiming "KQ" with no rook
            // on h1 keeps just the queen's side.
            if (kingSq[c] != kingHome || squares[r] != ROOK || colors[r] != c) rights[c][side2] = 0;
        }
    }

    // Kept so that a position whose side not to move is in check can be refused whole.
    static Board previous;
    // The copy is static, which keeps a large Board off the stack, but it is shared by all calls,
    // so two set-ups must not run at the same time.
    previous.copyFrom(board);
    Board& b = board;
    for (int sq = 0; sq < 64; sq++) b.square[sq] = squares[sq];
    b.colorBB[WHITE] = b.colorBB[BLACK] = 0;
    for (int sq = 0; sq < 64; sq++)
        if (squares[sq] != EMPTY) b.colorBB[colors[sq]] |= 1ULL << sq;
    // Clears the slots that the loop below doesn't write as well, those outside pawn to queen.
    std::memset(b.hand, 0, sizeof b.hand);
    for (int c = 0; c < 2; c++)
        for (int t = PAWN; t <= QUEEN; t++) b.hand[c][t] = hands[c][t];
    std::memcpy(b.castling, rights, sizeof rights);
    b.enPassant = ep;
    b.promotedBB = promoted;
    b.sideToMove_ = side;
    // The set-up position becomes the first ply, so takeBack cannot go behind it.
    b.ply_ = 1;
    b.computeSummaries();
    // If the side that has just moved were in check, its king could be taken at once. The board
    // has already been overwritten, so the saved copy is put back.
    if (b.inCheck(1 - side)) {
        b.copyFrom(previous);
        return -1;
    }
    return 0;
}

// Writes the placement and the hands, from the eighth rank down. The hands always get brackets,
// "[]" when both are empty, with White's pieces in capitals and Black's in small letters, queens
// first.
std::string placementToFen(const int pieces[64], const int colors[64], Bitboard promoted, const int hand[2][7]) {
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int sq = makeSquare(file, rank);
            int t = pieces[sq];
            if (t == EMPTY) {
                empty++;
                continue;
            }
            // A run of empty squares is written when a piece or the end of the rank closes it: a
            // lone king on e1 gives "4K3", the 4 here and the 3 after the loop.
            if (empty) fen += char('0' + empty);
            empty = 0;
            char ch = pieceToChar(t);
            fen += colors[sq] == WHITE ? ch : char(std::tolower(ch));
            if ((promoted >> sq) & 1) fen += '~';
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += '[';
    for (int c = 0; c < 2; c++)
        for (int t = QUEEN; t >= PAWN; t--)
            for (int n = 0; n < hand[c][t]; n++)
                fen += c == WHITE ? pieceToChar(t) : char(std::tolower(pieceToChar(t)));
    return fen + "]";
}

std::string boardToFen(const Board& b) {
    int colors[64];
    // Empty squares come out as BLACK, which does no harm because placementToFen skips them before
    // it looks at the colour.
    for (int sq = 0; sq < 64; sq++) colors[sq] = (b.colorBB[WHITE] >> sq) & 1 ? WHITE : BLACK;
    std::string fen = placementToFen(b.square, colors, b.promotedBB, b.hand);
    fen += ' ';
    fen += b.sideToMove() == WHITE ? 'w' : 'b';
    fen += ' ';
    std::string rights;
    if (b.castling[WHITE][KING_SIDE]) rights += 'K';
    if (b.castling[WHITE][QUEEN_SIDE]) rights += 'Q';
    if (b.castling[BLACK][KING_SIDE]) rights += 'k';
    if (b.castling[BLACK][QUEEN_SIDE]) rights += 'q';
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    if (b.enPassant == NO_EN_PASSANT) {
        fen += '-';
    } else {
        fen += char('a' + fileOf(b.enPassant));
        fen += char('1' + rankOf(b.enPassant));
    }
    // The board keeps no such counters, so fixed values fill the two fields.
    fen += " 0 1";
    return fen;
}
