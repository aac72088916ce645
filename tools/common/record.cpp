/*
 * Produces the text pieces of a game record: shortened FENs, SAN, host name, UTC date and time,
 * and JSON strings. The functions keep no state between calls; sanFromFen joins an oracle
 * examination to sanOf by unpacking the FEN into squares.
 */
#include "record.h"

#include <cstdio>
#include <ctime>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "moves.h"

std::string fenWithoutCounters(const std::string& fen) {
    std::istringstream words(fen);
    std::string board, side, castling, ep;
    words >> board >> side >> castling >> ep;
    return board + " " + side + " " + castling + " " + ep;
}

std::string sanFromFen(const std::string& move, const Examination& before, bool givesCheck, bool mates) {
    char squares[64];
    // The cut at the first blank or bracket leaves the bare placement, since placementSquares
    // refuses hands. If it is still malformed, the move is returned as it came.
    std::string placement = before.fen.substr(0, before.fen.find_first_of(" ["));
    if (!placementSquares(placement, squares)) return move;
    std::vector<std::string> legal(before.legal.begin(), before.legal.end());
    return sanOf(move, squares, legal, givesCheck, mates);
}

std::string siteName() {
    char host[256] = "";
    // The last byte stays zero, so a name cut short by gethostname is still terminated.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "?";
    host[sizeof host - 1] = '\0';
    return host;
}

namespace {

std::string utcNow(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm parts;
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

}  // namespace

std::string pgnDate() { return utcNow("%Y.%m.%d"); }
std::string pgnTime() { return utcNow("%H:%M:%S"); }

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}
