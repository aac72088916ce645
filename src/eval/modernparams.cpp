#include "eval/modernparams.h"

#include <cstdio>
#include <cstring>

#include "board/types.h"
#include "eval/squares.h"

// Rows of 8 or 4 per line from MW_RANK on: the square tables of P, R, N, B, Q, K; then control,
// base, the threats, mobility and the king danger from the pieces on the board.
const int modernDefaults[2][MW_COUNT] = {
    {
        84, 190, 151, 147, 340,     // value
        -23, 23, -28, -28, -47,     // hand
        176, 74, 102, 52, 64,       // check
        22, 214, 122, 46, 102, 14,  // ring attack, hand attacker, weak ring, shelter, tempo, drop mobility
        0, 0, 0,                    // lack (bughouse only)
        0, 1, -20, -16, -9, 96, 21, 0,
        -37, -64, -58, -53, -48, 2, 4, 114,
        -81, -27, -36, -21, 27, 74, -6, -21,
        -38, -24, 2, 16, 32, 44, -5, 7,
        -21, -19, -58, -44, -31, 17, 13, 43,
        56, -66, -115, -204, -213, -384, -384, -384,
        -34, 18, -1, 15,
        -20, -63, 1, -2,
        -34, -23, -2, 7,
        2, 2, -20, 7,
        -30, -38, -60, -65,
        55, 58, -61, -61,
        3,                          // control
        0,                          // base
        52, 140, 88, 92, 181,       // hanging
        124,                        // pawn threat
        10, 12, 16, 10,             // mobility of R, N, B, Q
        145, 243, 120, 110,         // checks by moves of R, N, B, Q
        92, 132, 64, -8,            // attackers of the king's zone: R, N, B, Q
        8,                          // king flight
        260, 120,                   // enemy to move, defender's hand
    },
    // Bughouse: its own pieces and squares as well, fitted apart from crazyhouse.
    {
        84, 230, 181, 179, 385,     // value
        -20, 9, -32, -22, -40,      // hand
        278, 121, 124, 96, 95,      // check
        40, 216, 136, 74, 115, 21,  // ring attack, hand attacker, weak ring, shelter, tempo, drop mobility
        15, 16, 14,                 // lack (bughouse only)
        0, -18, -19, -23, -12, 94, 10, 0,
        -38, -79, -72, -70, -63, 1, 3, 100,
        -53, -31, -36, -6, 36, 96, 22, 13,
        -32, -19, -10, 3, 24, 31, -9, 4,
        -4, -2, -41, -48, -45, -13, 6, 22,
        92, -65, -151, -281, -461, -461, -461, -461,
        -22, 1, -10, 4,
        1, -33, -17, 7,
        -35, -14, -6, -3,
        -5, 5, -7, 9,
        -19, -32, -57, -45,
        63, 84, -60, -61,
        5,                          // control
        0,                          // base
        31, 114, 65, 71, 154,       // hanging
        103,                        // pawn threat
        7, 7, 6, 2,                 // mobility of R, N, B, Q
        0, 0, 0, 0,                 // checks by moves of R, N, B, Q
        0, 0, 0, 0,                 // attackers of the king's zone: R, N, B, Q
        0,                          // king flight
        0, 0,                       // enemy to move, defender's hand
    },
};

ModernTables modernTables;

namespace {

const char PIECE_LETTERS[] = "prnbqk";
const char* const SET_PREFIX[2] = {"zh_", "bh_"};

// The names of the weights outside the square tables: a group from `first` on, one weight per
// letter of `letters` named NAME_X, or a single weight named NAME where letters is empty.
struct NameGroup {
    int first;
    const char* name;
    const char* letters;
};
const NameGroup NAME_GROUPS[] = {
    {MW_VALUE, "value", "prnbq"},
    {MW_HAND, "hand", "prnbq"},
    {MW_CHECK, "check", "prnbq"},
    {MW_RING_ATTACK, "ring_attack", ""},
    {MW_HAND_ATTACKER, "hand_attacker", ""},
    {MW_WEAK_RING, "weak_ring", ""},
    {MW_SHELTER, "shelter", ""},
    {MW_TEMPO, "tempo", ""},
    {MW_DROP_MOBILITY, "drop_mobility", ""},
    {MW_LACK, "lack", "prn"},
    {MW_CONTROL, "control", ""},
    {MW_BASE, "base", ""},
    {MW_HANGING, "hanging", "prnbq"},
    {MW_PAWN_THREAT, "pawn_threat", ""},
    {MW_MOBILITY, "mobility", "rnbq"},
    {MW_MOVE_CHECK, "move_check", "rnbq"},
    {MW_ZONE_ATTACKER, "zone_attacker", "rnbq"},
    {MW_KING_FLIGHT, "king_flight", ""},
    {MW_ENEMY_TO_MOVE, "enemy_to_move", ""},
    {MW_DEFENDER_HAND, "defender_hand", ""},
};

// Names built once at start-up: a prefix and at most "zone_attacker_q" fit.
struct NameTable {
    char names[2][MW_COUNT][24];
    NameTable() {
        for (int set = 0; set < 2; set++) {
            char(*row)[24] = names[set];
            for (int i = MW_RANK; i < MW_FILE; i++)
                std::snprintf(row[i], sizeof row[i], "%spsq_%c_r%d", SET_PREFIX[set], PIECE_LETTERS[(i - MW_RANK) / 8],
                              (i - MW_RANK) % 8 + 1);
            for (int i = MW_FILE; i < MW_CONTROL; i++)
                std::snprintf(row[i], sizeof row[i], "%spsq_%c_f%d", SET_PREFIX[set], PIECE_LETTERS[(i - MW_FILE) / 4],
                              (i - MW_FILE) % 4 + 1);
            for (const NameGroup& g : NAME_GROUPS) {
                if (!*g.letters) std::snprintf(row[g.first], sizeof row[0], "%s%s", SET_PREFIX[set], g.name);
                for (int k = 0; g.letters[k]; k++)
                    std::snprintf(row[g.first + k], sizeof row[0], "%s%s_%c", SET_PREFIX[set], g.name, g.letters[k]);
            }
        }
    }
};

const NameTable& nameTable() {
    static const NameTable table;
    return table;
}

// The vectors start at their built-in values.
struct DefaultsLoader {
    DefaultsLoader() { resetModernWeights(); }
} loadDefaults;

}  // namespace

const char* modernWeightName(int set, int i) {
    if (set < 0 || set > 1 || i < 0 || i >= MW_COUNT) return nullptr;
    return nameTable().names[set][i];
}

int* findModernWeight(const char* name) {
    for (int set = 0; set < 2; set++) {
        if (std::strncmp(name, SET_PREFIX[set], 3) != 0) continue;
        for (int i = 0; i < MW_COUNT; i++)
            if (std::strcmp(name, nameTable().names[set][i]) == 0) return &modernTables.weights[set][i];
    }
    return nullptr;
}

void refreshModernTables() {
    for (int set = 0; set < 2; set++) {
        const int* w = modernTables.weights[set];
        for (int c = 0; c < 2; c++) {
            for (int t = PAWN; t <= KING; t++) {
                for (int sq = 0; sq < 64; sq++) {
                    const int value = t == KING ? 0 : w[MW_VALUE + t - 1];
                    modernTables.squares[set][c][t][sq] =
                        value + w[MW_RANK + (t - 1) * 8 + ownRank(c, sq)] + w[MW_FILE + (t - 1) * 4 + fileColumn(sq)];
                }
            }
        }
    }
}

void resetModernWeights() {
    std::memcpy(modernTables.weights, modernDefaults, sizeof modernTables.weights);
    refreshModernTables();
}
