// Reader for bughouse game records: tags, comments, both boards' move numbers and results.
#pragma once

#include <cstdio>

constexpr int GAME_TOKEN_SIZE = 512;

// Reads the next token, or a whole "[...]" or "{...}" group, into text (GAME_TOKEN_SIZE
// bytes); text is empty at the end of the file.
void readGameToken(FILE* file, char* text);
// Reads on to the next move of the board named by board ("A" or "B", either case). Returns 0
// with the move's text, 0 with "OVER" after a result token, and -1 with "OVER" at the end of
// the file.
int nextGameMove(FILE* file, const char* board, char* text);
