/*
 * Builds one table of settings on first use and answers later lookups from it. A command word
 * finds its row through commandOption and goes to that row's run; a name from an interface's
 * dialogue finds it through findOption, and the row's set then takes the value and replies with
 * what came of it. Rows marked as parameters can also be read, stored and put back to their
 * defaults as a group. A row holds no current value but only the way to it, through field or
 * named, so the values stay in the engine or in the evaluation's own variables.
 */
#include "driver/options.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "board/random.h"
#include "board/types.h"
#include "driver/interpreter.h"
#include "driver/output.h"
#include "driver/servercommands.h"
#include "engine/engine.h"
#include "eval/evaluation.h"
#include "eval/modernparams.h"
#include "eval/parameters.h"
#include "search/parameters.h"
#include "search/transtable.h"

namespace {

// Far beyond any useful setting, and small enough that no evaluation or depth arithmetic on a
// parameter can overflow.
constexpr int PARAMETER_LIMIT = 100000;
// The largest Hash a UCI interface is offered, in MiB.
constexpr int MOST_UCI_HASH_MB = 65536;

// The closing null ends the list, as there is no count beside it.
const char* const styleChoices[] = {"modern", "classic", nullptr};
const char* const variantChoices[] = {"crazyhouse", "bughouse", nullptr};

// A whole decimal number, or false.
bool readWhole(const char* text, int& out) {
    char* end;
    long v = std::strtol(text, &end, 10);
    // An empty text leaves end at text and trailing characters leave *end set, so "" and "12x" are
    // both refused while "-5" gives -5. The bound is tested on the long, before the cast, so a
    // number too big for int is refused rather than wrapped.
    if (end == text || *end || v < -1000000 || v > 1000000) return false;
    out = int(v);
    return true;
}

SettingReply refused(const EngineOption& o, const char* value) {
    return {true, std::string(o.name) + " cannot be \"" + value + "\""};
}

void storeParameter(Engine& e, const EngineOption& o, const char* word, const char* argument) {
    int* value = o.named ? o.named(word) : o.valueIn(e);
    // readNumber gives 0 for a text without digits; the clamp then turns 250000 into 100000. A
    // word that named does not know has no place to store to and is passed over.
    if (value) *value = std::max(-PARAMETER_LIMIT, std::min(PARAMETER_LIMIT, readNumber(argument)));
}

// The square tables are made from their factor.
void storeSquareTableFactor(Engine& e, const EngineOption& o, const char* word, const char* argument) {
    // The factor must be stored first: applyDeFactor is handed the board but not the factor, so it
    // has to find the new value already in place.
    storeParameter(e, o, word, argument);
    applyDeFactor(e.board);
}

// The modern evaluation's piece tables are made from its weights.
void storeModernWeight(Engine& e, const EngineOption& o, const char* word, const char* argument) {
    // The same order as above: the refresh takes no argument and works from the stored weights.
    storeParameter(e, o, word, argument);
    refreshModernTables();
}

// Stricter than the command word: a value outside min to max is refused, not clamped. Storing is
// left to the row's run, so whatever is made from the value is remade too. run gets the number
// written afresh, so "+7" arrives as "7".
SettingReply setSpin(Engine& e, const EngineOption& o, const char* value) {
    int v;
    if (!readWhole(value, v) || v < o.min || v > o.max) return {true, rangeError(o.name, value, o.min, o.max)};
    o.run(e, o, o.command, std::to_string(v).c_str());
    return {false, ""};
}

// Takes true or false in any case, or 1 or 0; "2" is refused. learnCommand is called just when
// learning is off, since it must load the learn file before it sets the flag. Turning learning off
// clears the flag alone.
SettingReply setLearning(Engine& e, const EngineOption& o, const char* value) {
    int on;
    if (!strcasecmp(value, "true")) on = 1;
    else if (!strcasecmp(value, "false")) on = 0;
    else if (!readWhole(value, on) || (on != 0 && on != 1)) return refused(o, value);
    if (on && !e.modes.learnEnabled) learnCommand(e);
    if (!on) e.modes.learnEnabled = 0;
    return {false, ""};
}

SettingReply setPersonality(Engine& e, const EngineOption& o, const char* value) {
    // An empty name is refused here, before personalityCommand could give it one of the limited
    // places.
    if (!*value) return refused(o, value);
    personalityCommand(e, value);
    return {false, ""};
}

SettingReply setStyle(Engine& e, const EngineOption& o, const char* value) {
    return styleCommand(e, value) ? SettingReply{false, ""} : refused(o, value);
}

// The names are compared exactly, case included. startNewGame takes a name other than bughouse as
// crazyhouse, so without this test a misspelt variant would start a crazyhouse game instead of
// giving an error.
SettingReply setVariant(Engine& e, const EngineOption&, const char* value) {
    if (std::strcmp(value, "crazyhouse") != 0 && std::strcmp(value, "bughouse") != 0)
        return {true, std::string("unknown variant ") + value};
    startNewGame(e, value);
    return {false, ""};
}

// The set that option gives a new row, so set can be called without a test for null.
SettingReply setNothing(Engine&, const EngineOption&, const char*) { return {false, ""}; }

EngineOption option(const char* name, const char* command, EngineOption::Kind kind, int faces, Steer steer) {
    // The empty braces zero the whole row. Callers rely on this: they test field, run, named,
    // reset and usage for null to learn what a row has.
    EngineOption o{};
    o.name = name;
    o.command = command;
    o.kind = kind;
    o.faces = faces;
    o.steer = steer;
    o.set = setNothing;
    return o;
}

EngineOption withHelp(EngineOption o, const char* usage, const char* help) {
    o.usage = usage;
    o.help = help;
    return o;
}

// Where an engine keeps one of its search's parameters.
template <int SearchParameters::*parameter>
int* searchParameter(Engine& e) {
    // Each member pointer makes a function of its own, so the field can be named without a capture
    // and the result fits the plain function pointer in EngineOption::field.
    return &(e.settings.params.*parameter);
}

// A number within min and max for the interfaces; a parameter as well when no face offers it or
// when it is one of the evaluation's or search's (every spin with a value but the thread count).
EngineOption spin(const char* name, const char* command, int faces, int* (*field)(Engine&), int min, int max, int initial) {
    // min and max bind the dialogue alone: the command "capext 50" stores 50, though the dialogue
    // refuses more than 8. initial serves as the pinned value too, until drawn replaces it.
    EngineOption o = option(name, command, EngineOption::SPIN, faces, Steer::RESTART);
    o.field = field;
    o.min = min;
    o.max = max;
    o.initial = o.pinned = initial;
    o.parameter = true;
    o.run = storeParameter;
    o.set = setSpin;
    return o;
}

// A parameter whose default is drawn at random from initial to initial + count - 1.
EngineOption drawn(EngineOption o, int count, int pinned) {
    o.drawn = count;
    o.pinned = pinned;
    return o;
}

// A modern search margin: a parameter that no interface offers.
EngineOption margin(const char* name, int* (*field)(Engine&), int initial) {
    // The name doubles as the command word, and NO_FACE keeps the row out of findOption.
    return spin(name, name, EngineOption::NO_FACE, field, -PARAMETER_LIMIT, PARAMETER_LIMIT, initial);
}

std::vector<EngineOption> makeOptions() {
    using O = EngineOption;
    const int both = O::FEATURE | O::UCI;
    std::vector<EngineOption> t;

    // Made by option and not by spin, so it is no parameter: setParameterDefaults passes it by,
    // and the table keeps its size when a personality is drawn.
    O hash = option("Hash", "hash", O::SPIN, O::UCI, Steer::RESTART);
    hash.min = MIN_HASH_MB;
    hash.max = MOST_UCI_HASH_MB;
    hash.initial = MIN_HASH_MB;
    hash.run = [](Engine& e, const O&, const char*, const char* megabytes) { hashCommand(e, megabytes); };
    hash.set = [](Engine& e, const O& o, const char* megabytes) { return hashSetting(e, o.name, megabytes, o.max); };
    t.push_back(withHelp(hash, "-hash MB", "transposition table size in MiB (at least 16; default 16)"));

    // Being a spin makes the limit a parameter, so a new set of defaults puts it back to 0.
    O depth = spin("sd", "sd", O::NO_FACE, [](Engine& e) { return &e.settings.maxDepth; }, 0, PARAMETER_LIMIT, 0);
    t.push_back(withHelp(depth, "-sd N", "stop after N search iterations (0: no limit)"));

    // A row without a command word is passed over by commandOption; this one is reached by its
    // dialogue name.
    O clear = option("Clear Hash", nullptr, O::BUTTON, O::UCI, Steer::NONE);
    clear.set = [](Engine& e, const O&, const char*) {
        clearTransTable(e.tables.trans);
        return SettingReply{false, ""};
    };
    t.push_back(clear);

    // A running search keeps its threads; the next one has the new number.
    O threads = option("Threads", "cores", O::SPIN, O::UCI, Steer::NONE);
    // The field makes the value readable, but the row is no parameter, so the thread count
    // outlasts a new set of defaults. Storing goes through coresCommand, which keeps it in range.
    threads.field = [](Engine& e) { return &e.settings.searchThreads; };
    threads.min = 1;
    threads.max = MAX_SEARCH_THREADS;
    threads.initial = threads.pinned = 1;
    threads.run = [](Engine& e, const O&, const char*, const char* count) { coresCommand(e, count); };
    threads.set = [](Engine& e, const O& o, const char* count) { return coresSetting(e, o.name, count); };
    t.push_back(withHelp(threads, "-cores N", "search with N threads (default 1)"));

    // UCI interfaces ask for pondering with "go ponder"; the commands easy and hard set it.
    O ponder = option("Ponder", nullptr, O::CHECK, O::UCI, Steer::NONE);
    t.push_back(withHelp(ponder, "-easy | -hard", "do not ponder / ponder on the opponent's time (default)"));

    O variant = option("UCI_Variant", nullptr, O::COMBO, O::UCI, Steer::STOP);
    variant.choices = variantChoices;
    variant.currentChoice = [](Engine&) { return variantChoices[0]; };
    variant.set = setVariant;
    t.push_back(withHelp(variant, "-variant bughouse", "start a game (crazyhouse if no variant is named)"));

    // The style is read when a search starts: the running one keeps its own.
    O style = option("Style", "style", O::COMBO, both, Steer::NONE);
    style.field = [](Engine& e) { return &e.settings.searchStyle; };
    style.choices = styleChoices;
    style.currentChoice = [](Engine& e) { return styleName(e.settings.searchStyle); };
    // The command has no reply to return, so a bad name is reported as an output line; from the
    // dialogue setStyle returns a refusal instead.
    style.run = [](Engine& e, const O&, const char*, const char* name) {
        if (!styleCommand(e, name)) output(("Error (style is classic or modern): " + std::string(name) + "\n").c_str());
    };
    style.set = setStyle;
    t.push_back(withHelp(style, "-style NAME", "the search style: modern (default) or classic"));

    O learning = option("Learning", "learn", O::CHECK, both, Steer::RESTART);
    learning.field = [](Engine& e) { return &e.modes.learnEnabled; };
    // The command ignores its argument and can only turn learning on; the dialogue, through
    // setLearning, can turn it off as well.
    learning.run = [](Engine& e, const O&, const char*, const char*) { learnCommand(e); };
    learning.set = setLearning;
    t.push_back(withHelp(learning, "-learn", "learn from finished crazyhouse games (off by default)"));

    O personality = option("Personality", "personality", O::FILE_NAME, both, Steer::NONE);
    personality.run = [](Engine& e, const O&, const char*, const char* name) { personalityCommand(e, name); };
    personality.set = setPersonality;
    t.push_back(withHelp(personality, "-personality FILE", "a file of parameter commands, one chosen at each new game"));

    // Drawn from 1 to 3 (initial 1, count 3), and 2 for the bench. The draw must stay within 0 to
    // 4, since setParameterDefaults stores it without a range check.
    t.push_back(drawn(spin("NullMoveReduction", "nullreduct", both, searchParameter<&SearchParameters::nullReduct>, 0, 4, 1), 3, 2));
    t.push_back(spin("CaptureExtension", "capext", both, searchParameter<&SearchParameters::capExt>, 0, 8, 2));
    t.push_back(spin("CheckExtension", "checkext", both, searchParameter<&SearchParameters::checkExt>, 0, 8, 3));
    t.push_back(spin("ForcedMoveExtension", "forceext", both, searchParameter<&SearchParameters::forceExt>, 0, 8, 2));
    // The piece values and evaluation weights lie outside the engine, so these functions ignore
    // their argument and a change is not confined to one engine.
    t.push_back(spin("QueenValue", "qvalue", both, [](Engine&) { return &pieceValue[QUEEN]; }, 0, 2000, 390));
    t.push_back(spin("RookValue", "rvalue", both, [](Engine&) { return &pieceValue[ROOK]; }, 0, 1000, 200));
    t.push_back(spin("BishopValue", "bvalue", both, [](Engine&) { return &pieceValue[BISHOP]; }, 0, 1000, 195));
    t.push_back(spin("KnightValue", "nvalue", both, [](Engine&) { return &pieceValue[KNIGHT]; }, 0, 1000, 192));
    t.push_back(drawn(spin("BoardControl", "bcfactor", both, [](Engine&) { return &evalWeights.bcFactor; }, 0, 30, 3), 7, 6));
    t.push_back(drawn(spin("KingDanger", "nkfactor", both, [](Engine&) { return &evalWeights.nkFactor; }, 0, 40, 5), 10, 10));
    O squareTables = drawn(spin("SquareTables", "defactor", both, [](Engine&) { return &evalWeights.deFactor; }, 0, 10, 1), 3, 2);
    // Replaces the plain store that spin put in. Both the command and the dialogue go through run,
    // so both remake the tables.
    squareTables.run = storeSquareTableFactor;
    t.push_back(squareTables);

    t.push_back(margin("lmrdivisor", searchParameter<&SearchParameters::lmrDivisor>, 206));
    t.push_back(margin("rfpmargin", searchParameter<&SearchParameters::rfpMargin>, 82));
    t.push_back(margin("futilitybase", searchParameter<&SearchParameters::futilityBase>, 125));
    t.push_back(margin("futilityperply", searchParameter<&SearchParameters::futilityPerPly>, 132));
    t.push_back(margin("lmpbase", searchParameter<&SearchParameters::lmpBase>, 5));
    t.push_back(margin("seequiet", searchParameter<&SearchParameters::seeQuietPerPly>, 18));
    t.push_back(margin("seecapture", searchParameter<&SearchParameters::seeCapturePerPly>, 64));
    t.push_back(margin("checkextension", searchParameter<&SearchParameters::checkExtension>, 4));
    t.push_back(margin("aspiration", searchParameter<&SearchParameters::aspirationWindow>, 61));
    t.push_back(margin("historyreduction", searchParameter<&SearchParameters::historyReduction>, 601));
    t.push_back(margin("nullbase", searchParameter<&SearchParameters::nullBase>, 12));
    t.push_back(margin("nulldepth", searchParameter<&SearchParameters::nullDepth>, 16));
    t.push_back(margin("nulleval", searchParameter<&SearchParameters::nullEval>, 200));
    t.push_back(margin("probcut", searchParameter<&SearchParameters::probCutMargin>, 200));
    t.push_back(margin("quiescemargin", searchParameter<&SearchParameters::quiesceMargin>, 200));
    t.push_back(margin("singularmargin", searchParameter<&SearchParameters::singularMargin>, 2));
    t.push_back(margin("cutnodereduction", searchParameter<&SearchParameters::cutNodeReduction>, 8));

    // The modern evaluation's weights, named zh_... and bh_... by the evaluation itself.
    O weights = margin("modern weights", nullptr, 0);
    weights.command = nullptr;
    weights.named = findModernWeight;
    weights.reset = resetModernWeights;
    weights.run = storeModernWeight;
    t.push_back(weights);

    // The loops over the table stop at this row's null name, so it must stay last.
    t.push_back(EngineOption{});
    return t;
}

}  // namespace

const EngineOption* engineOptions() {
    // Built once, at the first call, and not changed afterwards, so the pointers to rows handed
    // out stay valid for the life of the process.
    static const std::vector<EngineOption> options = makeOptions();
    return options.data();
}

// A row with NO_FACE shares no bit with any face and is not found, however well its name matches.
const EngineOption* findOption(const char* name, EngineOption::Face face) {
    for (const EngineOption* o = engineOptions(); o->name; o++)
        if ((o->faces & face) && (!strcasecmp(name, o->name) || (o->command && !strcasecmp(name, o->command))))
            return o;
    return nullptr;
}

// Case counts here, unlike in findOption. The first match wins, and the weights' family comes
// last, so a plain command word is taken before a weight of the same name.
const EngineOption* commandOption(const char* word) {
    for (const EngineOption* o = engineOptions(); o->name; o++)
        if (o->named ? o->named(word) != nullptr : o->command && std::strcmp(word, o->command) == 0) return o;
    return nullptr;
}

// True means that the word was recognised, not that its argument was accepted.
bool runOptionCommand(Engine& e, const char* word, const char* argument) {
    const EngineOption* o = commandOption(word);
    if (!o || !o->run) return false;
    o->run(e, *o, word, argument);
    return true;
}

// Rows such as hash and cores have a command word but are no parameters, so they give nullptr
// here.
int* namedParameter(Engine& e, const char* word) {
    const EngineOption* o = commandOption(word);
    if (!o || !o->parameter) return nullptr;
    return o->named ? o->named(word) : o->valueIn(e);
}

int parameterCommand(Engine& e, const char* word, const char* value) {
    const EngineOption* o = commandOption(word);
    if (!o || !o->parameter) return 0;
    // Stored through run and not through the pointer from namedParameter, so that tables made from
    // the value are remade.
    o->run(e, *o, word, value);
    return 1;
}

bool isParameterCommand(const char* word) {
    const EngineOption* o = commandOption(word);
    return o && o->parameter;
}

// Writes the values directly, without run, so the square tables are not remade here;
// choosePersonality calls applyDeFactor afterwards for that. With initial 5 and drawn 10, as for
// nkfactor, the value falls in 5 to 14, or is 10 when pinned.
void setParameterDefaults(Engine& e, bool pinned) {
    for (const EngineOption* o = engineOptions(); o->name; o++) {
        if (!o->parameter) continue;
        if (o->reset) o->reset();
        else if (o->drawn > 0) *o->valueIn(e) = pinned ? o->pinned : o->initial + nextRandom() % o->drawn;
        else *o->valueIn(e) = o->initial;
    }
}

// For example, Threads, "0", 1 and INT_MAX give: Threads cannot be "0" (it takes 1 and up).
std::string rangeError(const char* name, const char* value, int min, int max) {
    return std::string(name) + " cannot be \"" + value + "\" (it takes " + std::to_string(min) +
           (max == INT_MAX ? " and up)" : " to " + std::to_string(max) + ")");
}

std::string optionsHelp() {
    std::string text;
    for (const EngineOption* o = engineOptions(); o->name; o++) {
        if (!o->usage) continue;
        char line[256];
        // The usage is padded to 19 columns to line up the help texts. A line must stay below 256
        // characters, or its end, newline included, is cut.
        std::snprintf(line, sizeof line, "  %-19s %s\n", o->usage, o->help);
        text += line;
    }
    return text;
}
