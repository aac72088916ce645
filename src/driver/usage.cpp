/*
 * Builds the two texts the program prints about itself, its version line and its help. Each is
 * assembled on the first call and kept in a function-local static, so callers get a pointer they
 * must not free and that stays valid until the statics are destroyed at exit. The help text starts
 * with the version line, so the two cannot disagree.
 */
#include "driver/usage.h"

#include <string>

#include "driver/options.h"
#include "driver/state.h"

const char* versionText() {
    // Static because the returned pointer refers to this string's own buffer; a plain local would
    // leave it dangling.
    static const std::string text = std::string("Quillbrae ") + VERSION_LABEL + "\n";
    return text.c_str();
}

const char* usageText() {
    // Adjacent literals are joined by the compiler before any + runs, and the std::string in front
    // makes each + an append. The options' help is read once, at the first call, and later calls
    // return that same text.
    static const std::string text =
        std::string(versionText()) +
        "A chess engine for crazyhouse and bughouse. It talks to a chess interface on standard\n"
        "input and output: xboard/WinBoard (protocol 1, or 2 after \"protover 2\") or UCI (when\n"
        "the first command is \"uci\").\n"
        "\n"
        "Usage:\n"
        "  quillbrae [-COMMAND [ARGS]]...          play; each -COMMAND runs as a command line\n"
        "  quillbrae perft DEPTH [FEN] [bughouse]  count the legal-move tree of a position\n"
        "  quillbrae test FILE [MOVE WHITE|BLACK]  search the positions of a game file\n"
        "  quillbrae speedtest FILE                make/unmake, evaluation and generator rates\n"
        "  quillbrae bench [DEPTH [THREADS [STYLE]]]  search fixed positions; the node count signs the\n"
        "                                          search of the style (classic or modern)\n"
        "  quillbrae --help | --version\n"
        "\n"
        "Common settings (as -COMMAND on the command line, in the settings file, or sent):\n"
        + optionsHelp() +
        "  Example: quillbrae -hash 64 -sd 8\n"
        "  Under xboard protocol 2 and UCI these settings and the evaluation's weights are\n"
        "  offered as options; README.md lists every command and option.\n"
        "\n"
        "Files, named from the version label " + VERSION_LABEL + ":\n"
        "  qb-" + VERSION_LABEL + ".txt  transcript of the session, written in the working\n"
        "      folder and replaced at every start\n"
        "  qb-" + VERSION_LABEL + ".ini  settings, one command a line, read at start from\n"
        "      $DB_DIRECTORY, else the working folder, else $HOME\n"
        "  qb-" + VERSION_LABEL + ".bin  learned scores, read by \"learn\" and written at quit\n"
        "      in the working folder\n"
        "Personality files are looked for like the settings file.\n";
    return text.c_str();
}
