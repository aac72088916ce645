#include "driver/editmode.h"

#include <cctype>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/notation.h"
#include "driver/state.h"
#include "driver/playmove.h"
#include "engine/engine.h"


// The position being set up, the engine's.
static EditSession& edit() { return engine().driver.edit; }

static std::string trimmed(const char* line) {
    std::string s = line;
    while (!s.empty() && std::isspace((unsigned char)s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace((unsigned char)s[start])) start++;
    return s.substr(start);
}

static void beginEditing() {
    edit().editingNow = true;
    edit().placingColor = WHITE;
    for (int sq = 0; sq < 64; sq++) {
        edit().pieces[sq] = engine().board.square[sq];
        edit().colors[sq] = (engine().board.colorBB[BLACK] >> sq) & 1 ? BLACK : WHITE;
    }
}

// The edited squares with the game board's hands and side to move, as FEN text.
static std::string editedFen() {
    // Castling needs king and rook at home; the set-up drops the rights that lack them.
    return placementToFen(edit().pieces, edit().colors, 0, engine().board.hand) + (engine().board.sideToMove() == WHITE ? " w KQkq -" : " b KQkq -");
}

static void finishEditing() {
    edit().editingNow = false;
    setUpGameBoard(editedFen().c_str());
}

// "Pe4" puts a piece of the colour being placed, "xe4" empties the square.
static bool placePiece(const std::string& s) {
    if (s.size() != 3 || s[1] < 'a' || s[1] > 'h' || s[2] < '1' || s[2] > '8') return false;
    int sq = makeSquare(s[1] - 'a', s[2] - '1');
    if (s[0] == 'x' || s[0] == 'X') {
        edit().pieces[sq] = EMPTY;
        return true;
    }
    int t = charToPiece(s[0]);
    if (t == EMPTY) return false;
    edit().pieces[sq] = t;
    edit().colors[sq] = edit().placingColor;
    return true;
}

bool editing() { return edit().editingNow; }

bool editModeCommand(const char* line) {
    const std::string s = trimmed(line);
    if (!edit().editingNow) {
        if (s != "edit") return false;
        beginEditing();
        return true;
    }
    if (s == ".") {
        finishEditing();
    } else if (s == "#") {
        for (int sq = 0; sq < 64; sq++) edit().pieces[sq] = EMPTY;
    } else if (s == "c") {
        edit().placingColor = otherColor(edit().placingColor);
    } else if (!placePiece(s)) {
        // Anything else leaves the set-up unchanged and runs as usual.
        return false;
    }
    return true;
}
