/*
 * Keeps each board's position with its hands and promoted squares, and works out what a move means
 * for bughouse beyond what the rules oracle reports. Positions are read from and written to FEN
 * text, and a move is applied by joining the oracle's new placement with the hands and promotion
 * marks of the position before. What a move captures has to be read from that earlier position
 * too. Judging a board asks the oracle for legal moves and, when there are none, asks again with a
 * queen added to the hand.
 */
#include "rules.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "moves.h"

const char* const SEAT_NAMES[4] = {"A-white", "A-black", "B-white", "B-black"};

// The match is exact, including case.
int seatIndex(const std::string& name) {
    for (int s = 0; s < 4; s++)
        if (name == SEAT_NAMES[s]) return s;
    return -1;
}

namespace {

// The order is that of the columns of BoardPosition::hand, so both must change together;
// judgeExamined also relies on the queen being index 4.
const char HAND_PIECES[] = "PNBRQ";

int handIndex(char piece) {
    const char* at = std::strchr(HAND_PIECES, std::toupper(static_cast<unsigned char>(piece)));
    // strchr also finds the string's closing zero, so a zero character would pass as a piece
    // without the *at test. A king gives -1.
    return at && *at ? int(at - HAND_PIECES) : -1;
}

// The placement without its "~" marks, and the squares that carried one.
bool splitPromotions(const std::string& marked, std::string& placement, uint64_t& promoted) {
    placement.clear();
    promoted = 0;
    // FEN starts at the eighth rank and its a-file, while bit 0 is a1.
    int rank = 7, file = 0;
    for (char c : marked) {
        if (c == '~') {
            if (file == 0) return false;
            // The mark follows its piece, so file has already moved on by one: "Q~" at the start
            // means rank 7, file 1 and sets bit 56, a8.
            promoted |= uint64_t(1) << (rank * 8 + file - 1);
            continue;
        }
        placement += c;
        if (c == '/') rank--, file = 0;
        else if (c >= '1' && c <= '8') file += c - '0';
        else file++;
        // Checked after every character, which also keeps the shift above below 64.
        if (rank < 0 || file > 8) return false;
    }
    char squares[64];
    return placementSquares(placement, squares);
}

}  // namespace

void BoardPosition::addToHand(int colour, char piece) {
    int i = handIndex(piece);
    if (i >= 0) hand[colour][i]++;
}

bool BoardPosition::setFen(const std::string& fen) {
    std::istringstream words(fen);
    std::string board, sideWord;
    if (!(words >> board >> sideWord) || (sideWord != "w" && sideWord != "b")) return false;
    std::string handText;
    size_t open = board.find('[');
    if (open != std::string::npos) {
        size_t close = board.find(']', open);
        if (close == std::string::npos) return false;
        handText = board.substr(open + 1, close - open - 1);
        board.erase(open);
    }
    // Filled aside and copied over at the end, so a FEN that is refused leaves this object as it
    // was.
    BoardPosition p;
    if (!splitPromotions(board, p.placement, p.promoted)) return false;
    for (char c : handText) {
        if (handIndex(c) < 0) return false;
        p.addToHand(std::isupper(static_cast<unsigned char>(c)) ? 0 : 1, c);
    }
    p.side = sideWord == "w" ? 0 : 1;
    // Fields missing from the end of the FEN keep their defaults, and that is no failure.
    words >> p.castling >> p.enPassant >> p.halfmove >> p.fullmove;
    *this = p;
    return true;
}

std::string BoardPosition::fen(bool promotionMarks) const {
    std::string board;
    int rank = 7, file = 0;
    for (char c : placement) {
        board += c;
        if (c == '/') rank--, file = 0;
        else if (c >= '1' && c <= '8') file += c - '0';
        else {
            // The bit is tested before file advances, while it still names the piece's own square.
            if (promotionMarks && ((promoted >> (rank * 8 + file)) & 1)) board += '~';
            file++;
        }
    }
    board += '[';
    // Queens first down to pawns, White in capitals and then Black in small letters: a white
    // knight and two pawns with one black pawn give "[NPPp]".
    for (int colour = 0; colour < 2; colour++)
        for (int i = 4; i >= 0; i--)
            board.append(size_t(hand[colour][i]), colour == 0 ? HAND_PIECES[i] : char(std::tolower(HAND_PIECES[i])));
    board += ']';
    std::ostringstream out;
    out << board << ' ' << (side == 0 ? 'w' : 'b') << ' ' << castling << ' ' << enPassant << ' ' << halfmove << ' '
        << fullmove;
    return out.str();
}

std::string BoardPosition::holding() const {
    std::string text;
    for (int colour = 0; colour < 2; colour++) {
        text += colour == 0 ? "[" : " [";
        // Pawns first and capitals for both colours, unlike the hand in fen().
        for (int i = 0; i < 5; i++) text.append(size_t(hand[colour][i]), HAND_PIECES[i]);
        text += ']';
    }
    return text;
}

char capturedPiece(const BoardPosition& before, const std::string& move) {
    if (move.size() < 4 || move[1] == '@') return 0;
    char squares[64];
    if (!placementSquares(before.placement, squares)) return 0;
    int from = squareIndex(move.substr(0, 2)), to = squareIndex(move.substr(2, 2));
    if (from < 0 || to < 0) return 0;
    if (squares[to] != ' ') {
        // Must come before the piece's letter is used: a promoted queen goes across as a pawn.
        if ((before.promoted >> to) & 1) return 'P';
        return char(std::toupper(static_cast<unsigned char>(squares[to])));
    }
    // A pawn that moves across to an empty square takes en passant.
    if (std::toupper(static_cast<unsigned char>(squares[from])) == 'P' && from % 8 != to % 8) return 'P';
    return 0;
}

BoardPosition positionAfter(const BoardPosition& before, const std::string& move, const std::string& oracleFen) {
    BoardPosition after;
    after.setFen(oracleFen);
    // Any hand in the oracle's FEN is replaced by the old one, because a bughouse capture feeds
    // the partner's board and not the capturer's hand.
    std::memcpy(after.hand, before.hand, sizeof after.hand);
    after.promoted = before.promoted;
    if (move.size() >= 4 && move[1] == '@') {
        int i = handIndex(move[0]);
        // The test keeps a count from going below zero.
        if (i >= 0 && after.hand[before.side][i] > 0) after.hand[before.side][i]--;
        return after;
    }
    int from = squareIndex(move.substr(0, 2)), to = squareIndex(move.substr(2, 2));
    if (from < 0 || to < 0) return after;
    uint64_t fromBit = uint64_t(1) << from, toBit = uint64_t(1) << to;
    bool wasPromoted = before.promoted & fromBit;
    // Both bits are cleared first, or a plain piece taking a promoted one would inherit its mark.
    // The mover's own mark was read beforehand and is put back on the target square.
    after.promoted &= ~(fromBit | toBit);
    // Five characters mean a promotion, as in "e7e8q".
    if (wasPromoted || move.size() == 5) after.promoted |= toBit;
    return after;
}

bool judgeBoard(RulesOracle& oracle, const BoardPosition& position, Judgement& judgement) {
    if (!oracle.examineFen(position.fen(false), {}, judgement.exam)) return false;
    return judgeExamined(oracle, position, judgement);
}

bool judgeExamined(RulesOracle& oracle, const BoardPosition& position, Judgement& judgement) {
    judgement.status = BoardStatus::PLAYING;
    if (!judgement.exam.legal.empty()) return true;
    // Would a queen in hand give a legal move? A queen drops on any square, so if it cannot
    // save the side to move no piece can.
    BoardPosition helped = position;
    // With no legal move now, a distant rook's check that a drop could block ends as WAITING,
    // while a knight's check, which nothing can block, ends as MATED.
    helped.hand[position.side][4]++;
    Examination withQueen;
    // False means the oracle gave no answer; the status still reads PLAYING then, so callers must
    // look at the return value first.
    if (!oracle.examineFen(helped.fen(false), {}, withQueen)) return false;
    if (!withQueen.legal.empty()) judgement.status = BoardStatus::WAITING;
    else judgement.status = judgement.exam.inCheck ? BoardStatus::MATED : BoardStatus::STALEMATED;
    return true;
}
