// The second version of the xboard protocol: features, the commands that only it has, and
// its form of the thinking lines.
#pragma once

class Engine;
struct CommandLine;
struct FaceCommand;
struct StatusReport;

// "protover": from version 2 on, the second protocol's commands, features and thinking lines.
void protoverCommand(Engine& e, const CommandLine& c);
// The commands of the second protocol, which refine the first's once "protover 2" or higher
// was received; ended by a null name.
const FaceCommand* xboard2Commands();
// "." in analysis: the time, nodes, depth and root moves of the search, which is not running.
void analysisStatus(Engine& e);
// The status line of "." for what a search reports of itself.
void writeAnalysisStatus(const StatusReport& report);
// In the second protocol, a word that is neither a command nor a move gets its error line;
// true when it was answered so.
bool xboard2UnknownCommand(Engine& e, const char* word);
