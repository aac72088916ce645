// The modern evaluation's weights: one vector per variant, each weight settable by name.
#pragma once

#include <cstddef>

// Where each group of weights starts in a vector. Piece groups run P, R, N, B, Q (K) in the
// order of the piece types; a square table is a rank row (from the owner's side) and a file
// column (a/h, b/g, c/f, d/e), summed.
enum ModernWeight {
    MW_VALUE = 0,        // a piece on the board
    MW_HAND = 5,         // the bonus of that piece in hand over the board
    MW_CHECK = 10,       // king danger per square from which a drop of it gives a safe check
    MW_RING_ATTACK = 15, // king danger per enemy attack on the king's zone
    MW_HAND_ATTACKER,    // per piece in hand (pawns once) when a square next to the king is open
    MW_WEAK_RING,        // per square next to the king attacked and guarded only by the king
    MW_SHELTER,          // danger taken off per own piece next to the king
    MW_TEMPO,            // for the side to move
    MW_DROP_MOBILITY,    // per safe empty square in the opponent's half, holding a piece
    MW_LACK = 21,        // bughouse, with the hand term on: lacking a pawn, rook, knight in hand
    MW_RANK = 24,        // 6 types x 8 ranks
    MW_FILE = 72,        // 6 types x 4 files
    MW_CONTROL = 96,     // per attack on the files c to g
    MW_BASE,             // 1: the classic evaluation's score stands for pieces, squares, control and the
                         // bughouse lack, and the weights of those go unused; 0: this vector's own
    MW_HANGING,          // P, R, N, B, Q: an own piece the enemy attacks and nothing of ours guards
    MW_PAWN_THREAT = MW_HANGING + 5,  // an own piece other than a pawn that an enemy pawn attacks
    MW_MOBILITY,         // R, N, B, Q: squares a piece reaches that hold no own piece nor an enemy pawn's attack
    MW_MOVE_CHECK = MW_MOBILITY + 4,  // king danger, R, N, B, Q: an enemy piece's moves to unguarded checking squares
    MW_ZONE_ATTACKER = MW_MOVE_CHECK + 4,  // king danger, R, N, B, Q: enemy pieces that attack the king's zone
    MW_KING_FLIGHT = MW_ZONE_ATTACKER + 4, // king danger per square next to the king free of own pieces and attacks
    MW_ENEMY_TO_MOVE,    // king danger while the enemy is to move
    MW_DEFENDER_HAND,    // king danger per own piece in hand (pawns once, at most 4)
    MW_UNSAFE_CHECK,     // king danger per empty square from which a drop would check where this side could take it
    MW_FLANK_ATTACK,     // king danger per enemy attack, once or twice, on the king's flank in its own five ranks
    MW_NO_QUEEN,         // king danger while the enemy has no queen, on the board or in hand
    MW_DANGER_END,       // the king-danger weights from MW_MOVE_CHECK end here
    MW_MINOR_THREAT = MW_DANGER_END,  // an own rook or queen that an enemy knight or bishop attacks
    MW_COUNT
};

// The weights in force; the piece tables made from them are the board's modernSquareTable.
struct ModernTables {
    // The vectors: [0] crazyhouse, [1] bughouse.
    int weights[2][MW_COUNT];
};
extern ModernTables modernTables;
// The built-in values, as the tuner writes them.
extern const int modernDefaults[2][MW_COUNT];

// The vector for a board of that variant.
inline const int* modernWeightsFor(bool crazyhouse) { return modernTables.weights[crazyhouse ? 0 : 1]; }

// The name of weight i of vector set, e.g. "zh_value_r" or "bh_check_n"; nullptr out of range.
const char* modernWeightName(int set, int i);
// The weight a name names, or nullptr.
int* findModernWeight(const char* name);
// Rebuilds the piece tables from the weights, a new version of them; the setters of a weight call it.
void refreshModernTables();
// Puts every weight back to its built-in value.
void resetModernWeights();
