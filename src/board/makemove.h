// The two variants' rules for making and unmaking moves.
#pragma once

class Board;

// Captured pieces go to the capturer's hand; promoted pieces return to hand as pawns.
void useCrazyhouseRules(Board& board);
// Captured pieces leave the game (they go to the partner's board).
void useBughouseRules(Board& board);
