// Runs build/quillbrae as a child process over pipes, in a temporary directory of its own.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tempdir.h"

// The engine's files, named from its version label.
const char* const LOG_NAME = "qb-2b.Tarn20091107d.LatestXY.txt";
const char* const SETTINGS_NAME = "qb-2b.Tarn20091107d.LatestXY.ini";

// The partner greeting, which names the build's web address when it has one.
inline std::string partnerGreeting() {
    const std::string web = QUILLBRAE_WEB_ADDRESS;
    return "tellics ptell Hi.  Thanks for being my partner.  Tell me \"help\" for the commands I understand" +
           (web.empty() ? "." : " and please visit " + web) + "\n";
}

// A file of tests/data.
inline std::string dataFile(const char* name) { return std::string(QUILLBRAE_DATA) + "/" + name; }

class Engine {
public:
    // Starts the engine in dir. HOME points at dir/home unless env says otherwise;
    // DB_DIRECTORY is unset unless env sets it. An empty value in env unsets a variable.
    // The engine starts with the standard descriptors in closed (of 0, 1, 2) closed.
    Engine(const TempDir& dir, std::vector<std::string> args = {},
           std::map<std::string, std::string> env = {}, std::vector<int> closed = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Writes raw text to the engine's standard input.
    void send(const std::string& text);
    // Reads until the output not yet consumed contains text; returns what came before it
    // and consumes both. Fails the test (and returns what came) when it does not arrive.
    std::string expect(const std::string& text, int timeoutMs = 10000);
    // Sends line and a marker command; returns everything the engine wrote in between.
    std::string reply(const std::string& line);
    // Everything written so far that expect has not consumed, after waiting waitMs.
    std::string pending(int waitMs);
    void closeInput();
    void closeOutput();
    // Sends the engine a signal.
    void signal(int number);
    // Waits for the engine to end: its exit code, or -1 (the engine is killed) on timeout.
    int wait(int timeoutMs = 10000);
    // Sends "quit" and waits for the engine to end: its exit code.
    int quit() {
        send("quit\n");
        return wait();
    }
    std::string errors() const { return errors_; }
    std::string log() const { return dir_.read(LOG_NAME); }

private:
    // Reads what is available within timeoutMs; false on timeout with nothing read or at end.
    bool pump(int timeoutMs);
    const TempDir& dir_;
    int pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string output_;
    size_t consumed_ = 0;
    std::string errors_;
    int status_ = -2;
};

// A line sent to the engine and the whole reply it must get.
struct ReplyStep {
    const char* line;
    const char* reply;
};

// Sends each step's line in turn and checks its reply.
void expectReplies(Engine& engine, const ReplyStep* steps, size_t count);
template <size_t N>
void expectReplies(Engine& engine, const ReplyStep (&steps)[N]) {
    expectReplies(engine, steps, N);
}
