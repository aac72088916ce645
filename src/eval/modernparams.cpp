#include "eval/modernparams.h"

#include <cstdio>
#include <cstring>

#include "board/types.h"
#include "eval/squares.h"

// Rows of 8 or 4 per line from MW_RANK on: the square tables of P, R, N, B, Q, K; then control,
// base, the threats and mobility.
const int modernDefaults[2][MW_COUNT] = {
    {
        84, 189, 147, 142, 313,     // value
        -34, -9, -44, -49, -61,     // hand
        278, 134, 132, 100, 98,     // check
        64, 208, 134, 82, 162, 16,  // ring attack, hand attacker, weak ring, shelter, tempo, drop mobility
        0, 0, 0,                    // lack (bughouse only)
        0, 1, -21, -20, -15, 89, 11, 0,
        -51, -84, -77, -72, -60, 1, 2, 99,
        -90, -32, -41, -5, 59, 96, 19, 14,
        -47, -31, -4, 12, 28, 34, -13, 2,
        -22, -19, -57, -45, -45, -13, 5, 21,
        92, -65, -151, -281, -461, -461, -461, -461,
        -36, 13, -3, 11,
        -20, -63, 9, 7,
        -46, -30, -7, 5,
        1, 3, -20, 7,
        -24, -43, -68, -70,
        63, 84, -60, -61,
        3,                          // control
        0,                          // base
        38, 114, 61, 79, 158,       // hanging
        115,                        // pawn threat
        10, 12, 16, 10,             // mobility of R, N, B, Q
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
    },
};

ModernTables modernTables;

namespace {

const char PIECE_LETTERS[] = "prnbqk";
const char* const SET_PREFIX[2] = {"zh_", "bh_"};

// Names built once at start-up: a prefix and at most "psq_k_r7" fit.
struct NameTable {
    char names[2][MW_COUNT][20];
    NameTable() {
        for (int set = 0; set < 2; set++) {
            for (int i = 0; i < MW_COUNT; i++) {
                char base[16];
                if (i < MW_HAND) std::snprintf(base, sizeof base, "value_%c", PIECE_LETTERS[i]);
                else if (i < MW_CHECK) std::snprintf(base, sizeof base, "hand_%c", PIECE_LETTERS[i - MW_HAND]);
                else if (i < MW_RING_ATTACK) std::snprintf(base, sizeof base, "check_%c", PIECE_LETTERS[i - MW_CHECK]);
                else if (i >= MW_LACK && i < MW_RANK) std::snprintf(base, sizeof base, "lack_%c", "prn"[i - MW_LACK]);
                else if (i >= MW_RANK && i < MW_FILE)
                    std::snprintf(base, sizeof base, "psq_%c_r%d", PIECE_LETTERS[(i - MW_RANK) / 8], (i - MW_RANK) % 8 + 1);
                else if (i == MW_CONTROL)
                    std::snprintf(base, sizeof base, "control");
                else if (i == MW_BASE)
                    std::snprintf(base, sizeof base, "base");
                else if (i >= MW_HANGING && i < MW_PAWN_THREAT)
                    std::snprintf(base, sizeof base, "hanging_%c", PIECE_LETTERS[i - MW_HANGING]);
                else if (i == MW_PAWN_THREAT)
                    std::snprintf(base, sizeof base, "pawn_threat");
                else if (i >= MW_MOBILITY)
                    std::snprintf(base, sizeof base, "mobility_%c", PIECE_LETTERS[i - MW_MOBILITY + 1]);
                else if (i >= MW_FILE)
                    std::snprintf(base, sizeof base, "psq_%c_f%d", PIECE_LETTERS[(i - MW_FILE) / 4], (i - MW_FILE) % 4 + 1);
                else {
                    static const char* const single[] = {"ring_attack", "hand_attacker", "weak_ring",
                                                         "shelter", "tempo", "drop_mobility"};
                    std::snprintf(base, sizeof base, "%s", single[i - MW_RING_ATTACK]);
                }
                std::snprintf(names[set][i], sizeof names[set][i], "%s%s", SET_PREFIX[set], base);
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
