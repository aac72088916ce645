// Piece-square tables, scaled by deFactor.
#pragma once

// Fills squareTable for both colours from the source tables and deFactor.
void buildSquareTables();
