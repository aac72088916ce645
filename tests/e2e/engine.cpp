/*
 * Starts the engine with its three standard streams on pipes and lets a test talk to it with
 * deadlines. Text from the engine reaches the buffers only through pump, which expect, pending and
 * wait call in loops. Standard output collects in output_, where consumed_ marks how far expect
 * has matched, while standard error is kept apart. The value -2 in status_ means the child has not
 * been reaped, and wait replaces it once the process is gone.
 */
#include "engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

static long long nowMs() {
    using namespace std::chrono;
    // The steady clock keeps deadlines right when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Engine::Engine(const TempDir& dir, std::vector<std::string> args,
               std::map<std::string, std::string> env, std::vector<int> closed)
    : dir_(dir) {
    // Without this, writing to an engine that has ended would kill the test process; now write
    // fails with EPIPE and send reports it.
    std::signal(SIGPIPE, SIG_IGN);
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        // Splits at the first '=', so A=b=c gives A the value b=c.
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars.erase("DB_DIRECTORY");
    vars["HOME"] = dir.path() + "/home";
    for (const auto& [name, value] : env) {
        if (value.empty())
            vars.erase(name);
        else
            vars[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : vars) entries.push_back(name + "=" + value);

    std::vector<std::string> argv = {QUILLBRAE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    // Everything the child needs is built before fork.
    std::vector<char*> argvPtrs, envPtrs;
    // These pointers refer into argv and entries, so neither may change before execve.
    for (auto& a : argv) argvPtrs.push_back(a.data());
    argvPtrs.push_back(nullptr);
    for (auto& e : entries) envPtrs.push_back(e.data());
    envPtrs.push_back(nullptr);
    std::string cwd = dir.path();

    pid_ = fork();
    if (pid_ == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // A child that kept inPipe[1] would hold its own input open and not see its end after
        // closeInput.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        for (int fd : closed) close(fd);
        // An ignored signal stays ignored across execve, so the default is restored for the
        // engine.
        std::signal(SIGPIPE, SIG_DFL);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execve(argvPtrs[0], argvPtrs.data(), envPtrs.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process.
        _exit(127);
    }
    // While the parent held the write ends, reading out_ and err_ would give no end of file after
    // the engine ends.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    err_ = errPipe[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
}

Engine::~Engine() {
    // A reaped pid may belong to another process, so only an unreaped child is killed.
    if (pid_ > 0 && status_ == -2) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
        if (fd >= 0) close(fd);
}

void Engine::send(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ADD_FAILURE() << "cannot write to the engine: " << std::strerror(errno);
            return;
        }
        // A pipe may take only part of the text, so the loop goes on from there.
        done += size_t(n);
    }
}

bool Engine::pump(int timeoutMs) {
    std::vector<pollfd> fds;
    if (out_ >= 0) fds.push_back({out_, POLLIN, 0});
    if (err_ >= 0) fds.push_back({err_, POLLIN, 0});
    if (fds.empty()) return false;
    int ready = poll(fds.data(), fds.size(), timeoutMs);
    if (ready <= 0) return false;
    bool got = false;
    for (const pollfd& p : fds) {
        // A hang-up sets revents too, and the read below then returns 0, which closes that stream.
        if (!p.revents) continue;
        char buffer[4096];
        ssize_t n = read(p.fd, buffer, sizeof buffer);
        if (n > 0) {
            (p.fd == out_ ? output_ : errors_).append(buffer, size_t(n));
            got = true;
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            close(p.fd);
            (p.fd == out_ ? out_ : err_) = -1;
        }
    }
    return got || out_ >= 0 || err_ >= 0;
}

std::string Engine::expect(const std::string& text, int timeoutMs) {
    long long deadline = nowMs() + timeoutMs;
    for (;;) {
        size_t at = output_.find(text, consumed_);
        if (at != std::string::npos) {
            std::string before = output_.substr(consumed_, at - consumed_);
            // With "ab\nmove e4" unread, expecting "\nmove " returns "ab" and leaves "e4" for the
            // next call.
            consumed_ = at + text.size();
            return before;
        }
        // The time left is worked out anew each round, so unrelated output cannot extend the
        // timeout.
        long long left = deadline - nowMs();
        if (left <= 0 || (out_ < 0 && err_ < 0)) break;
        pump(int(left));
    }
    ADD_FAILURE() << "expected output did not arrive: \"" << text << "\"\ngot: \""
                  << output_.substr(consumed_) << "\"";
    std::string rest = output_.substr(consumed_);
    consumed_ = output_.size();
    return rest;
}

std::string Engine::reply(const std::string& line) {
    send(line + "\ntellics sync\n");
    return expect("\ntellics sync\n");
}

std::string Engine::pending(int waitMs) {
    long long deadline = nowMs() + waitMs;
    for (long long left; (left = deadline - nowMs()) > 0;)
        if (!pump(int(left))) break;
    // consumed_ stays put, so a later call returns this text again with whatever followed.
    return output_.substr(consumed_);
}

void Engine::closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

void Engine::closeOutput() {
    if (out_ >= 0) close(out_);
    out_ = -1;
}

void Engine::signal(int number) {
    if (pid_ > 0 && status_ == -2) kill(pid_, number);
}

int Engine::wait(int timeoutMs) {
    long long deadline = nowMs() + timeoutMs;
    for (;;) {
        int status;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // Output written just before the exit may still sit in the pipes, so it is drained
            // first.
            while (pump(0)) {
            }
            // Death by a signal is told apart from an exit code: SIGTERM, 15, gives 143.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (nowMs() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status_ = -1;
            return -1;
        }
        // Pumping here keeps an engine with much to write from blocking on a full pipe; the sleep
        // prevents a busy loop once both streams are closed.
        if (!pump(10)) usleep(10000);
    }
}

void expectReplies(Engine& engine, const ReplyStep* steps, size_t count) {
    for (size_t i = 0; i < count; i++) EXPECT_EQ(engine.reply(steps[i].line), steps[i].reply) << steps[i].line;
}
