#include "eval/modernparams.h"

#include <cstdio>
#include <cstring>

#include "board/types.h"
#include "eval/squares.h"

// Rows of 8 or 4 per line from MW_RANK on: the square tables of P, R, N, B, Q, K; then control,
// base, the threats, mobility and the king danger from the pieces on the board.
const int modernDefaults[2][MW_COUNT] = {
    {
        71, 182, 144, 149, 336,     // value
        -17, -23, -37, -37, -80,    // hand
        163, 66, 95, 31, 50,        // check
        -5, 132, 111, 41, 15, 8,    // ring attack, hand attacker, weak ring, shelter, tempo, drop mobility
        0, 0, 0,                    // lack (bughouse only)
        0, 1, -23, -16, -1, 68, 20, 0,
        -24, -51, -42, -57, -63, -33, -5, 53,
        -75, -42, -52, -41, -40, -35, -73, -87,
        -50, -27, -24, -3, -4, -4, -50, -28,
        -15, -25, -69, -73, -91, 3, -41, 27,
        75, -27, -183, -362, -504, -475, -475, -475,
        -26, 7, -6, -7,
        -23, -36, -1, -10,
        -20, -28, -14, -17,
        -9, -12, -21, -8,
        -53, -55, -78, -76,
        -9, 10, -74, -42,
        2,                          // control
        0,                          // base
        34, 61, 45, 62, 60,         // hanging
        96,                         // pawn threat
        4, 10, 8, 5,                // mobility of R, N, B, Q
        136, 190, 86, 84,           // checks by moves of R, N, B, Q
        13, 126, 40, -32,           // attackers of the king's zone: R, N, B, Q
        -13,                        // king flight
        304, 69,                    // enemy to move, defender's hand
        29, 38, 70,                 // unsafe checks, flank attacks, no queen
        91,                         // minor threat
    },
    // Bughouse: its own pieces and squares as well, fitted apart from crazyhouse.
    {
        117, 377, 316, 309, 673,    // value
        -23, 24, -41, -3, -43,      // hand
        410, 118, 132, 106, 135,    // check
        3, 237, 156, 102, 84, 13,   // ring attack, hand attacker, weak ring, shelter, tempo, drop mobility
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
        15, 39, 6, 48,              // checks by moves of R, N, B, Q
        45, 30, -12, -9,            // attackers of the king's zone: R, N, B, Q
        -39,                        // king flight
        168, 123,                   // enemy to move, defender's hand
        33, 12, -54,                // unsafe checks, flank attacks, no queen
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
