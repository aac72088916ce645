// Commands for the chess server and the bughouse partner, learning, personalities, the table
// size and the engine parameters.
#pragma once

#include <string>

#include "driver/options.h"
#include "search/transtable.h"

// "learn": learning from finished crazyhouse games. A learn file that is there but cannot
// be read keeps learning off until the engine ends; learning already on keeps its table.
void learnCommand(Engine& e);
// The learning step of a "result" line, run before the game-over handling.
void learnFromResultCommand(Engine& e, const char* result);
// "partner" with the partner's handle, or without one when the partner has gone.
void partnerCommand(Engine& e, const char* name);
// "personality" with the name of a file of commands.
void personalityCommand(Engine& e, const char* name);
// At a new game: fresh parameter defaults overlaid with one stored personality drawn at
// random. Does nothing without personalities or while a command file is being read.
void choosePersonality(Engine& e);
// "hash" with the transposition-table size in MiB; a size below the minimum makes the minimum,
// a size that cannot be had keeps the table in use. Returns whether the table asked for was made.
bool hashCommand(Engine& e, const char* megabytes);
// "cores" with the number of search threads, taken within 1 and the most there may be; a
// running search keeps its threads, the next one has the new number.
void coresCommand(Engine& e, const char* count);
// The table size and thread count as the interfaces of the second protocol and UCI set them:
// a value outside its range is an error (taken at its nearer end, but a table too large keeps
// the one in use), and so is one more than the machine allows.
constexpr int MIN_HASH_MB = int(MIN_TABLE_BYTES / 1048576);
// The table size in MiB from name's value (mostMb INT_MAX: as the machine allows).
SettingReply hashSetting(Engine& e, const char* name, const char* megabytes, int mostMb);
SettingReply coresSetting(Engine& e, const char* name, const char* count);
// "style" with the name of a search style (classic or modern), for the next search; false
// when the name is none.
bool styleCommand(Engine& e, const char* name);
// "tellics": passes its first word to the chess server.
void tellicsCommand(const char* word);
// "rating" with the engine's and the opponent's rating.
void ratingCommand(Engine& e, const char* own, const char* opponent);
// "holding" with the two bracket groups, White's first: the game board's hands in bughouse.
// A search running then starts again with them (the line steers it so).
void holdingCommand(Engine& e, const char* white, const char* black);
// "ptell": the partner's message, first two words.
void ptellCommand(Engine& e, const char* word1, const char* word2);

// A decimal argument as atoi reads it (empty or non-numeric is 0), saturated at the int range.
int readNumber(const char* text);
