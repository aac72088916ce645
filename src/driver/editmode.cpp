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



static std::string trimmed(const char* line) {
    std::string s = line;
    while (!s.empty() && std::isspace((unsigned char)s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace((unsigned char)s[start])) start++;
    return s.substr(start);
}

static void beginEditing(Engine& e) {
    EditSession& edit = e.driver.edit;
    edit.editingNow = true;
    edit.placingColor = WHITE;
    for (int sq = 0; sq < 64; sq++) {
        edit.pieces[sq] = e.board.square[sq];
        edit.colors[sq] = (e.board.colorBB[BLACK] >> sq) & 1 ? BLACK : WHITE;
    }
}

// The edited squares with the game board's hands and side to move, as FEN text.
static std::string editedFen(Engine& e) {
    const EditSession& edit = e.driver.edit;
    // Castling needs king and rook at home; the set-up drops the rights that lack them.
    return placementToFen(edit.pieces, edit.colors, 0, e.board.hand) + (e.board.sideToMove() == WHITE ? " w KQkq -" : " b KQkq -");
}

static void finishEditing(Engine& e) {
    e.driver.edit.editingNow = false;
    setUpGameBoard(e, editedFen(e).c_str());
}

// "Pe4" puts a piece of the colour being placed, "xe4" empties the square.
static bool placePiece(EditSession& edit, const std::string& s) {
    if (s.size() != 3 || s[1] < 'a' || s[1] > 'h' || s[2] < '1' || s[2] > '8') return false;
    int sq = makeSquare(s[1] - 'a', s[2] - '1');
    if (s[0] == 'x' || s[0] == 'X') {
        edit.pieces[sq] = EMPTY;
        return true;
    }
    int t = charToPiece(s[0]);
    if (t == EMPTY) return false;
    edit.pieces[sq] = t;
    edit.colors[sq] = edit.placingColor;
    return true;
}

bool editing(Engine& e) { return e.driver.edit.editingNow; }

bool editModeCommand(Engine& e, const char* line) {
    EditSession& edit = e.driver.edit;
    const std::string s = trimmed(line);
    if (!edit.editingNow) {
        if (s != "edit") return false;
        beginEditing(e);
        return true;
    }
    if (s == ".") {
        finishEditing(e);
    } else if (s == "#") {
        for (int sq = 0; sq < 64; sq++) edit.pieces[sq] = EMPTY;
    } else if (s == "c") {
        edit.placingColor = otherColor(edit.placingColor);
    } else if (!placePiece(edit, s)) {
        // Anything else leaves the set-up unchanged and runs as usual.
        return false;
    }
    return true;
}
