// Move text shared by the runners: one canonical form (e2e4, e7e8q, N@f3) and SAN for records.
#pragma once

#include <string>
#include <vector>

std::string canonicalMove(const std::string& move);
// "position startpos moves ..." for a UCI engine, or "position fen FEN moves ..." from a FEN.
std::string positionCommand(const std::vector<std::string>& moves);
std::string positionCommand(const std::string& fen, const std::vector<std::string>& moves);

// The piece letter (upper case for White, lower for Black) on each square of a FEN's
// placement field, a1 = 0, b1 = 1, ..., h8 = 63; ' ' for an empty square. A promoted
// piece's "~" is skipped. False on a malformed placement.
bool placementSquares(const std::string& placement, char squares[64]);
int squareIndex(const std::string& name);  // "e4" -> 28; -1 when it is no square

// SAN of a canonical move in the position before it, given that position's squares and legal
// moves (for disambiguation); check and mate marks come from the position after it.
std::string sanOf(const std::string& move, const char squares[64], const std::vector<std::string>& legal,
                  bool givesCheck, bool mates);
