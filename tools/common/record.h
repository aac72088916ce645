// Pieces of the game records both runners write: PGN tags, SAN from the oracle's positions,
// and JSON text.
#pragma once

#include <string>

#include "oracle.h"

std::string fenWithoutCounters(const std::string& fen);
// SAN of a move from the oracle's examination of the position before it.
std::string sanFromFen(const std::string& move, const Examination& before, bool givesCheck, bool mates);
std::string siteName();  // this machine's host name
std::string pgnDate();   // today as YYYY.MM.DD
std::string pgnTime();   // now as HH:MM:SS (UTC)

// A JSON string literal with its quotes.
std::string jsonString(const std::string& text);
