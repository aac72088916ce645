/*
 * Ties each user setting to its display name, command word, range and current-value pointer, and
 * applies changes that arrive as text. An interface finds a row with findUserSetting, then passes
 * it to applyUserSetting, which checks the text by the row's kind. Accepted values go to the
 * matching engine command instead of being written through the row's pointer; only switching
 * learning off sets its variable here.
 */
#include "driver/settings.h"

#include <climits>
#include <cstdlib>
#include <strings.h>

#include "board/types.h"
#include "driver/servercommands.h"
#include "driver/state.h"
#include "eval/parameters.h"
#include "search/parameters.h"

static const char* const styleChoices[] = {"modern", "classic", nullptr};

const UserSetting* userSettings() {
    // Static, so the rows findUserSetting returns stay valid after the call. The row with null
    // names must stay last, as the search stops there.
    static const UserSetting settings[] = {
        {"Style", "style", UserSetting::COMBO, 0, 0, &searchStyle, styleChoices},
        {"Learning", "learn", UserSetting::CHECK, 0, 1, &learnEnabled},
        {"Personality", "personality", UserSetting::FILE_NAME, 0, 0, nullptr},
        {"NullMoveReduction", "nullreduct", UserSetting::SPIN, 0, 4, &nullReduct},
        {"CaptureExtension", "capext", UserSetting::SPIN, 0, 8, &capExt},
        {"CheckExtension", "checkext", UserSetting::SPIN, 0, 8, &checkExt},
        {"ForcedMoveExtension", "forceext", UserSetting::SPIN, 0, 8, &forceExt},
        {"QueenValue", "qvalue", UserSetting::SPIN, 0, 2000, &pieceValue[QUEEN]},
        {"RookValue", "rvalue", UserSetting::SPIN, 0, 1000, &pieceValue[ROOK]},
        {"BishopValue", "bvalue", UserSetting::SPIN, 0, 1000, &pieceValue[BISHOP]},
        {"KnightValue", "nvalue", UserSetting::SPIN, 0, 1000, &pieceValue[KNIGHT]},
        {"BoardControl", "bcfactor", UserSetting::SPIN, 0, 30, &bcFactor},
        {"KingDanger", "nkfactor", UserSetting::SPIN, 0, 40, &nkFactor},
        {"SquareTables", "defactor", UserSetting::SPIN, 0, 10, &deFactor},
        {nullptr, nullptr, UserSetting::CHECK, 0, 0, nullptr},
    };
    return settings;
}

const UserSetting* findUserSetting(const char* name) {
    for (const UserSetting* s = userSettings(); s->name; s++)
        if (!strcasecmp(name, s->name) || !strcasecmp(name, s->command)) return s;
    return nullptr;
}

// A whole decimal number, or false.
static bool readWhole(const char* text, int& out) {
    char* end;
    long v = std::strtol(text, &end, 10);
    // Refuses text without digits, trailing characters ("12x") and numbers beyond a million either
    // way. strtol saturates on overflow, so huge numbers fail here too, and the cast to int loses
    // nothing. out is left alone on refusal.
    if (end == text || *end || v < -1000000 || v > 1000000) return false;
    out = int(v);
    return true;
}

std::string rangeError(const char* name, const char* value, int min, int max) {
    return std::string(name) + " cannot be \"" + value + "\" (it takes " + std::to_string(min) +
           (max == INT_MAX ? " and up)" : " to " + std::to_string(max) + ")");
}

std::string applyUserSetting(const UserSetting& s, const char* value) {
    const std::string refused = std::string(s.name) + " cannot be \"" + value + "\"";
    switch (s.kind) {
        case UserSetting::FILE_NAME:
            if (!*value) return refused;
            personalityCommand(value);
            return "";
        case UserSetting::CHECK: {
            int on;
            if (!strcasecmp(value, "true")) on = 1;
            else if (!strcasecmp(value, "false")) on = 0;
            else if (!readWhole(value, on) || (on != 0 && on != 1)) return refused;
            // Runs the command only when learning is off, so a repeated "true" does not start it
            // again.
            if (on && !learnEnabled) learnCommand();
            if (!on) learnEnabled = 0;
            return "";
        }
        case UserSetting::COMBO:
            return styleCommand(value) ? "" : refused;
        case UserSetting::SPIN: {
            int v;
            if (!readWhole(value, v) || v < s.min || v > s.max)
                return rangeError(s.name, value, s.min, s.max);
            // The number is written afresh, so "+7" reaches the command as "7".
            parameterCommand(s.command, std::to_string(v).c_str());
            return "";
        }
    }
    return refused;
}
