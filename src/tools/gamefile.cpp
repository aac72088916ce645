/*
 * Reads a bughouse game record as a stream of tokens and picks out one board's moves. Each call
 * continues at the file's current position, so repeated calls walk through the record in order.
 * Tags and comments are read as whole groups first, which keeps a move number quoted inside a
 * comment from being taken for a move.
 */
#include "tools/gamefile.h"

#include <cctype>
#include <cstring>
#include <string>

// Reads one blank-separated word (at most GAME_TOKEN_SIZE - 1 characters).
static bool readWord(FILE* file, char* word) {
    word[0] = '\0';
    return std::fscanf(file, "%511s", word) == 1;
}

void readGameToken(FILE* file, char* text) {
    text[0] = '\0';
    char first;
    if (std::fscanf(file, " %c", &first) != 1) return;
    char word[GAME_TOKEN_SIZE];
    if (first != '[' && first != '{') {
        readWord(file, word);
        std::snprintf(text, GAME_TOKEN_SIZE, "%c%s", first, word);
        return;
    }
    const char close = first == '[' ? ']' : '}';
    std::string group(1, first);
    for (;;) {
        if (!readWord(file, word)) {
            std::fprintf(stderr, "Error parsing BGPN file, unterminated %c\n", first);
            text[0] = '\0';
            return;
        }
        // A group that outgrows the buffer is still read to its closing bracket, so the next token
        // starts after it; only the stored text is cut.
        if (group.size() < GAME_TOKEN_SIZE) group.append(word).append(" ");
        size_t length = std::strlen(word);
        if (length && word[length - 1] == close) break;
    }
    std::snprintf(text, GAME_TOKEN_SIZE, "%s", group.c_str());
}

static bool isResult(const char* token) {
    return !std::strcmp(token, "1-0") || !std::strcmp(token, "0-1") || !std::strcmp(token, "1/2-1/2");
}

int nextGameMove(FILE* file, const char* board, char* text) {
    char token[GAME_TOKEN_SIZE];
    for (;;) {
        readGameToken(file, token);
        if (isResult(token)) {
            std::snprintf(text, GAME_TOKEN_SIZE, "OVER");
            return 0;
        }
        // A last token without a newline after it is still read; the call after it ends.
        if (!token[0]) {
            std::snprintf(text, GAME_TOKEN_SIZE, "OVER");
            return -1;
        }
        if (token[0] == '[' || token[0] == '{') continue;
        int number;
        char letter;
        // A move number such as "12A." scans as 12 and 'A'; a lower-case 'a' matches too, and the
        // token after it is the move.
        if (std::sscanf(token, "%i%c", &number, &letter) == 2 &&
            std::tolower(static_cast<unsigned char>(letter)) == std::tolower(static_cast<unsigned char>(board[0]))) {
            readGameToken(file, text);
            return 0;
        }
    }
}
