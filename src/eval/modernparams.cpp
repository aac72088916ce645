#include "eval/modernparams.h"

#include <cstdio>
#include <cstring>

#include "board/types.h"
#include "eval/squares.h"

// Rows of 8 or 4 per line from MW_RANK on: the square tables of P, R, N, B, Q, K; then control,
// base, the threats, mobility and the king danger from the pieces on the board.
const int modernDefaults[2][MW_COUNT] = {
    {
        71, 178, 144, 149, 333,     // value
        -16, -24, -37, -35, -87,    // hand
        152, 70, 99, 27, 62,        // check
        -3, 136, 117, 43, 19, 10,   // ring attack, hand attacker, weak ring, shelter, tempo, drop mobility
        0, 0, 0,                    // lack (bughouse only)
        0, -9, -32, -15, 0, 78, 27, 0,
        -24, -37, -35, -49, -83, -1, 8, 65,
        -71, -32, -54, -49, -47, -28, -83, -58,
        -42, -25, -24, -12, 1, -6, -43, -1,
        -10, -23, -68, -74, -85, 2, -36, 3,
        51, -51, -161, -403, -473, -416, -416, -416,
        -15, 8, -6, -7,
        -14, -37, 1, -6,
        -17, -29, -14, -19,
        2, -16, -20, -8,
        -37, -53, -74, -76,
        -5, 4, -70, -44,
        2,                          // control
        0,                          // base
        40, 64, 51, 62, 61,         // hanging
        95,                         // pawn threat
        6, 10, 8, 5,                // mobility of R, N, B, Q
        117, 194, 98, 98,           // checks by moves of R, N, B, Q
        24, 149, 60, -17,           // attackers of the king's zone: R, N, B, Q
        -11,                        // king flight
        299, 75,                    // enemy to move, defender's hand
        31, 38, 62,                 // unsafe checks, flank attacks, no queen
        101,                        // minor threat
    },
    // Bughouse: its own pieces and squares as well, fitted apart from crazyhouse.
    {
        117, 377, 316, 309, 673,    // value
        -23, 24, -41, -3, -43,      // hand
        273, 79, 88, 71, 90,        // check
        2, 158, 104, 102, 84, 13,   // ring attack, hand attacker, weak ring, shelter, tempo, drop mobility
        39, 33, 36,                 // lack (bughouse only)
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
        2,                          // control
        0,                          // base
        20, 59, 96, 49, 103,        // hanging
        96,                         // pawn threat
        5, 7, 6, 2,                 // mobility of R, N, B, Q
        10, 26, 4, 32,              // checks by moves of R, N, B, Q
        30, 20, -8, -6,             // attackers of the king's zone: R, N, B, Q
        -26,                        // king flight
        112, 82,                    // enemy to move, defender's hand
        22, 8, -54,                 // unsafe checks, flank attacks, no queen
        62,                         // minor threat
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
    {MW_UNSAFE_CHECK, "unsafe_check", ""},
    {MW_FLANK_ATTACK, "flank_attack", ""},
    {MW_NO_QUEEN, "no_queen", ""},
    {MW_MINOR_THREAT, "minor_threat", ""},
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
                    modernSquareTable[set][c][t][sq] =
                        value + w[MW_RANK + (t - 1) * 8 + ownRank(c, sq)] + w[MW_FILE + (t - 1) * 4 + fileColumn(sq)];
                }
            }
        }
    }
    modernSquareVersion.fetch_add(1, std::memory_order_relaxed);
}

void resetModernWeights() {
    std::memcpy(modernTables.weights, modernDefaults, sizeof modernTables.weights);
    refreshModernTables();
}
