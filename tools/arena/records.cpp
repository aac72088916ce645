/*
 * Turns a game's outcome, live position and snapshots into text: a BPGN record, or JSON for the
 * summary, the live page and the stepping view. Each public function builds one string from its
 * arguments and returns it, keeping no state and writing nothing out. Small helpers shared by the
 * builders handle trimmed seconds, nullable strings, clock pairs and message lists. The history
 * text embeds a BPGN handed to it by the caller instead of building one.
 */
#include "records.h"

#include <cstdio>
#include <sstream>

#include "record.h"
#include "rules.h"

namespace {

// Prints with a fixed number of decimals, then trims what carries no information: 59800 ms at one
// decimal gives "59.8", 60000 gives "60.0" and so "60".
std::string seconds(long ms, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, ms / 1000.0);
    std::string s = text;
    // Without a point the zeros are significant: "100" at no decimals would shrink to "1". With
    // one, the trimming loop stops at the point at the latest.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// Quotes and backslashes in the value get a backslash in front, so a player's name holding a quote
// cannot end the tag early. The tag's name is written as it is.
std::string tag(const char* name, const std::string& value) {
    std::string escaped;
    for (char c : value) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return std::string("[") + name + " \"" + escaped + "\"]\n";
}

// The flag alone decides: an empty text with isNull false comes out as "" and not as null.
std::string nullOr(const std::string& text, bool isNull) { return isNull ? "null" : jsonString(text); }

// The messages from the first'th on.
std::string messagesJson(const std::vector<Message>& messages, size_t first = 0) {
    std::string out = "[";
    // A start at or past the end runs no round and gives "[]".
    for (size_t i = first; i < messages.size(); i++) {
        const Message& m = messages[i];
        // The comma test compares with first, not 0, or a list starting at message 700 would open
        // with a comma. The sender indexes SEAT_NAMES unchecked and must be 0 to 3; a negative
        // receiver is written as null.
        out += (i > first ? "," : "") + std::string("{\"from\":") + jsonString(SEAT_NAMES[m.from]) +
               ",\"to\":" + (m.to >= 0 ? jsonString(SEAT_NAMES[m.to]) : "null") + ",\"text\":" + jsonString(m.text) +
               ",\"ms\":" + std::to_string(m.ms) + "}";
    }
    return out + "]";
}

std::string pair(long a, long b) { return "[" + std::to_string(a) + "," + std::to_string(b) + "]"; }

}  // namespace

std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence's length. 0x80 to 0xc1 and 0xf5 upwards cannot start a
        // well-formed sequence and get 0; 0xc0 and 0xc1 could only begin overlong forms.
        size_t length = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        // This bound must hold before the loop below reads the following bytes, since a sequence
        // may be cut short by the end of the text.
        bool good = length > 0 && i + length <= text.size();
        for (size_t k = 1; good && k < length; k++) good = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (good && length >= 3) {
            // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
            unsigned char second = static_cast<unsigned char>(text[i + 1]);
            if (c == 0xe0) good = second >= 0xa0;
            else if (c == 0xed) good = second < 0xa0;
            else if (c == 0xf0) good = second >= 0x90;
            else if (c == 0xf4) good = second < 0x90;
        }
        if (good) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xef\xbf\xbd";
            // Just one byte is given up, so the next is judged afresh: 0xc3 followed by "("
            // becomes U+FFFD and the "(" survives, while a lone 0xe2 0x82 becomes two
            // replacements.
            i++;
        }
    }
    return out;
}

// Writes the tags, a blank line, the moves wrapped into lines, and a closing comment with board
// A's result.
std::string bpgnOf(const GameOutcome& g, const ArenaSettings& settings) {
    std::string out;
    out += tag("Event", "qbarena bughouse");
    out += tag("Site", siteName());
    out += tag("Date", g.startDate);
    out += tag("Time", g.startTime);
    out += tag("Round", std::to_string(g.game));
    out += tag("WhiteA", g.seats[0].name);
    out += tag("BlackA", g.seats[1].name);
    out += tag("WhiteB", g.seats[2].name);
    out += tag("BlackB", g.seats[3].name);
    // Up to three decimals keep milliseconds: a base of 120000 and an increment of 500 give
    // "120+0.5".
    out += tag("TimeControl", seconds(settings.baseMs, 3) + "+" + seconds(settings.incrementMs, 3));
    out += tag("Result", g.resultA);
    out += tag("ResultB", g.resultB);
    out += tag("Termination", g.termination);
    out += "\n";
    int plies[2] = {0, 0};
    std::string line;
    for (const PlayedMove& m : g.moves) {
        // Each board counts its own plies, since moves of the two boards interleave freely. Plies
        // 0 and 1 are both move 1 and ply 2 is move 2, which takes for granted that White's move
        // comes first on each board.
        int number = plies[m.board]++ / 2 + 1;
        // Adding 'a' - 'A' lowers the letter for Black: board 1 with side 1 gives 'b'.
        char letter = char((m.board == 0 ? 'A' : 'B') + (m.side == 1 ? 'a' - 'A' : 0));
        std::string text = std::to_string(number) + letter + ". " + m.san + "{" + seconds(m.clockMs, 1) + "}";
        // The 1 is the joining space, so lines stay within 79 characters. A move and its clock are
        // not split; one longer than that gets a line to itself.
        if (!line.empty() && line.size() + text.size() + 1 > 79) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + text;
    }
    if (!line.empty()) out += line + "\n";
    out += "{" + (g.detail.empty() ? g.termination : g.detail) + "} " + g.resultA + "\n";
    return out;
}

std::string gameJson(const GameOutcome& g) {
    std::ostringstream out;
    double score1 = g.winner == 1 ? 1 : g.winner == 2 ? 0 : g.resultA == "*" ? 0 : 0.5;
    // Tells an unfinished game from a draw. A draw scores 0.5 for each team; with "*" the first
    // team has 0, and without this flag the second would get 1 - 0 = 1.
    bool noResult = g.resultA == "*";
    out << "{\"game\":" << g.game << ",\"A\":" << jsonString(g.resultA) << ",\"B\":" << jsonString(g.resultB)
        << ",\"winner\":" << g.winner << ",\"termination\":" << jsonString(g.termination)
        << ",\"detail\":" << jsonString(g.detail) << ",\"culprit\":"
        << (g.culprit >= 0 ? jsonString(SEAT_NAMES[g.culprit]) : "null") << ",\"culpritName\":"
        << (g.culprit >= 0 ? jsonString(g.seats[g.culprit].name) : "null") << ",\"teams\":[";
    for (int t = 0; t < 2; t++) {
        // Partners sit on different boards with opposite colours: seats 0 and 3 are team 1, seats
        // 1 and 2 team 2. This must agree with teamOfSeat.
        int first = t == 0 ? 0 : 1, second = t == 0 ? 3 : 2;
        double score = t == 0 ? score1 : (noResult ? 0 : 1 - score1);
        out << (t ? "," : "") << "{\"team\":" << t + 1 << ",\"players\":[" << jsonString(g.seats[first].name) << ","
            << jsonString(g.seats[second].name) << "],\"seats\":[" << jsonString(SEAT_NAMES[first]) << ","
            << jsonString(SEAT_NAMES[second]) << "],\"score\":" << score << "}";
    }
    out << "],\"seats\":{";
    for (int s = 0; s < 4; s++) {
        const SeatStats& st = g.seats[s];
        out << (s ? "," : "") << jsonString(SEAT_NAMES[s]) << ":{\"name\":" << jsonString(st.name)
            << ",\"moves\":" << st.moves << ",\"timeUsedMs\":" << st.usedMs << ",\"waitingMs\":" << st.waitingMs
            << ",\"sittingMs\":" << st.sittingMs << ",\"longestTurnMs\":" << st.longestTurnMs
            << ",\"flags\":" << st.flags << ",\"ptellsSent\":" << st.ptellsSent
            << ",\"ptellsReceived\":" << st.ptellsReceived << ",\"messagesCut\":" << st.messagesCut << "}";
    }
    out << "},\"plies\":{\"A\":" << g.plies[0] << ",\"B\":" << g.plies[1] << "},\"wallMs\":" << g.wallMs
        << ",\"ptells\":" << messagesJson(g.ptells) << ",\"tellics\":" << messagesJson(g.tellics) << "}";
    return out.str();
}

// The view's outcome pointer must be set, even before the first move, because it is dereferenced
// at once.
std::string stateJson(const LiveView& v) {
    const GameOutcome& g = *v.outcome;
    // Results stay null until the game has both stopped running and been given a termination, so
    // the page does not show an ending early.
    bool finished = !v.running && !g.termination.empty();
    std::string out = "{\"game\":" + std::to_string(v.game) + ",\"games\":" + std::to_string(v.games) +
                      ",\"running\":" + (v.running ? "true" : "false") +
                      ",\"started\":" + (v.started ? "true" : "false") +
                      ",\"result\":" + nullOr(g.detail.empty() ? g.termination : g.detail, !finished) + ",\"seats\":{";
    for (int s = 0; s < 4; s++)
        out += (s ? "," : "") + jsonString(SEAT_NAMES[s]) + ":{\"name\":" + jsonString(v.names[s]) +
               ",\"human\":" + (v.human[s] ? "true" : "false") + "}";
    out += "},\"awaiting\":[";
    // The comma depends on n, the seats written so far, because seats may be skipped: when seat 2
    // alone is awaited, s is 2 but no comma may precede it.
    for (int s = 0, n = 0; s < 4; s++)
        if (v.awaiting[s]) out += (n++ ? "," : "") + jsonString(SEAT_NAMES[s]);
    out += "],\"boards\":{";
    // Board b's players are seats b * 2 (White) and b * 2 + 1 (Black), which is how the names are
    // looked up below.
    for (int b = 0; b < 2; b++) {
        const std::string& result = b == 0 ? g.resultA : g.resultB;
        out += std::string(b ? "," : "") + (b ? "\"B\"" : "\"A\"") + ":{\"fen\":" + jsonString(v.fen[b]) +
               ",\"turn\":" + (v.side[b] ? "\"b\"" : "\"w\"") + ",\"check\":" + (v.check[b] ? "true" : "false") +
               ",\"white\":" + jsonString(v.names[b * 2]) +
               ",\"black\":" + jsonString(v.names[b * 2 + 1]) + ",\"clock\":" + pair(v.clock[b][0], v.clock[b][1]) +
               ",\"lastMove\":" + nullOr(v.lastMove[b], v.lastMove[b].empty()) +
               ",\"result\":" + nullOr(result, !finished || result == "*") + "}";
    }
    out += "},\"legal\":{";
    for (int s = 0; s < 4; s++) {
        out += (s ? "," : "") + jsonString(SEAT_NAMES[s]) + ":[";
        for (size_t i = 0; i < v.legal[s].size(); i++) out += (i ? "," : "") + jsonString(v.legal[s][i]);
        out += "]";
    }
    // The latest partner messages: engines that report their clocks to their partner at every
    // search step send thousands a game, and the page is sent this on every change.
    const size_t shown = 300;
    // The comparison guards an unsigned subtraction: with 40 messages, 40 - 300 would wrap to a
    // huge index. With 1000 the list starts at message 700.
    out += "},\"messages\":" + messagesJson(g.ptells, g.ptells.size() > shown ? g.ptells.size() - shown : 0) + "}";
    return out;
}

std::string historyJson(const GameOutcome& g, const std::string& bpgn) {
    std::string out = "{\"game\":" + std::to_string(g.game) + ",\"bpgn\":" + jsonString(bpgn) + ",\"snapshots\":[";
    for (size_t i = 0; i < g.snapshots.size(); i++) {
        const Snapshot& s = g.snapshots[i];
        // A negative board marks a snapshot that no move led to; its board and move are both null,
        // but positions and clocks are still given.
        out += std::string(i ? "," : "") + "{\"board\":" + (s.board < 0 ? "null" : s.board ? "\"B\"" : "\"A\"") +
               ",\"move\":" + nullOr(s.move, s.board < 0) + ",\"fenA\":" + jsonString(s.fenA) +
               ",\"fenB\":" + jsonString(s.fenB) + ",\"clockA\":" + pair(s.clockA[0], s.clockA[1]) +
               ",\"clockB\":" + pair(s.clockB[0], s.clockB[1]) + "}";
    }
    return out + "]}";
}
