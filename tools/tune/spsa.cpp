/*
 * Tunes numeric engine settings by simultaneous perturbation (SPSA). Each iteration shifts all
 * parameters at once, each up or down at random, and lets the engine with the shifted values play
 * a match against itself with the opposite shifts. The match runs as an outside command whose
 * output is searched for the balance of wins and losses. That single number then moves every
 * parameter towards the side that did better, so the cost of an iteration does not grow with the
 * number of parameters.
 */
#include "spsa.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

bool readSpsaParameter(const std::string& text, SpsaParameter& p) {
    // In "Pawn:100:10" the colons are at 4 and 8. Without a first colon a + 1 wraps to 0, and the
    // test below rejects the text.
    const size_t a = text.find(':'), b = text.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos || a == 0) return false;
    p.name = text.substr(0, a);
    char* end;
    p.value = std::strtod(text.c_str() + a + 1, &end);
    // The number must reach exactly to the second colon, so "Pawn:10x:5" is refused.
    if (*end != ':') return false;
    p.step = std::strtod(text.c_str() + b + 1, &end);
    // The step scales both the shifts and the updates, so zero or less is not accepted.
    return *end == '\0' && p.step > 0;
}

bool matchBalance(const std::string& output, double& balance) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": +");
        if (line.find(" vs ") == std::string::npos || colon == std::string::npos) continue;
        int wins, losses, draws;
        // "plus vs minus: +5 -3 =2" gives a balance of 2; draws must be there but do not count.
        // The first line that fits decides.
        if (std::sscanf(line.c_str() + colon, ": +%d -%d =%d", &wins, &losses, &draws) != 3) continue;
        balance = wins - losses;
        return true;
    }
    return false;
}

namespace {

// The command-line settings of one engine: -NAME VALUE for each parameter, rounded.
std::string settingArgs(const std::vector<SpsaParameter>& ps, const std::vector<double>& values) {
    std::string args;
    for (size_t i = 0; i < ps.size(); i++) args += " -" + ps[i].name + " " + std::to_string(std::lround(values[i]));
    return args;
}

std::string commandOutput(const std::string& command) {
    std::string text;
    FILE* p = popen(command.c_str(), "r");
    // If the command cannot be run the text stays empty, in which matchBalance() finds no result.
    if (!p) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
    pclose(p);
    return text;
}

}  // namespace

int runSpsa(int argc, char** argv) {
    std::string engine, args = "-easy", qbmatch = "qbmatch", tc = "2+0.02", out, openings;
    int iterations = 100, pairs = 2, concurrency = 2;
    double rate = 1.0;
    std::vector<SpsaParameter> ps;
    for (int i = 2; i < argc; i++) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "-engine" && more) engine = argv[++i];
        else if (a == "-args" && more) args = argv[++i];
        else if (a == "-qbmatch" && more) qbmatch = argv[++i];
        else if (a == "-iterations" && more) iterations = std::max(1, std::atoi(argv[++i]));
        else if (a == "-pairs" && more) pairs = std::max(1, std::atoi(argv[++i]));
        else if (a == "-tc" && more) tc = argv[++i];
        else if (a == "-concurrency" && more) concurrency = std::max(1, std::atoi(argv[++i]));
        else if (a == "-rate" && more) rate = std::atof(argv[++i]);
        else if (a == "-out" && more) out = argv[++i];
        else if (a == "-openings" && more) openings = argv[++i];
        else {
            SpsaParameter p;
            if (!readSpsaParameter(a, p)) {
                std::fprintf(stderr, "qbtune: %s is not NAME:VALUE:STEP\n", a.c_str());
                return 2;
            }
            ps.push_back(p);
        }
    }
    if (engine.empty() || ps.empty()) {
        std::fprintf(stderr,
                     "usage: qbtune spsa -engine PATH [-args \"ARGS\"] [-qbmatch PATH] [-iterations N] [-pairs N]\n"
                     "                  [-tc S+I] [-concurrency N] [-rate A] [-openings FILE] [-out FILE] NAME:VALUE:STEP...\n");
        return 2;
    }
    // The working values stay fractional and are rounded only for commands and output, so that
    // changes smaller than 1 add up over the iterations.
    std::vector<double> theta;
    for (const SpsaParameter& p : ps) theta.push_back(p.value);
    // A fixed seed gives the same sequence of shifts in each run.
    std::mt19937 random(12345);
    // The usual gain sequences: a_k = a / (k + 1 + A)^0.602, c_k = c / (k + 1)^0.101.
    const double stability = iterations / 10.0;
    for (int k = 0; k < iterations; k++) {
        const double ak = rate / std::pow(k + 1 + stability, 0.602), ck = 1 / std::pow(k + 1, 0.101);
        std::vector<double> delta(ps.size()), plus(ps.size()), minus(ps.size());
        for (size_t i = 0; i < ps.size(); i++) {
            delta[i] = random() & 1 ? 1 : -1;
            // In the first iteration ck is 1, so a value of 100 with step 10 is tried at 110
            // against 90, or the other way round when delta is -1.
            plus[i] = theta[i] + ck * ps[i].step * delta[i];
            minus[i] = theta[i] - ck * ps[i].step * delta[i];
        }
        const std::string command = qbmatch + " -engine name=plus cmd=\"" + engine + " " + args + settingArgs(ps, plus) +
                                    "\" proto=xboard -engine name=minus cmd=\"" + engine + " " + args +
                                    settingArgs(ps, minus) + "\" proto=xboard -games " + std::to_string(2 * pairs) +
                                    " -tc " + tc + " -concurrency " + std::to_string(concurrency) +
                                    // Each iteration's pairs start from openings of its own.
                                    (openings.empty() ? std::string()
                                                      : " -openings \"" + openings + "\" -openings-random -seed " +
                                                            std::to_string(k + 1)) +
                                    " 2>&1";
        double balance;
        if (!matchBalance(commandOutput(command), balance)) {
            std::fprintf(stderr, "qbtune: qbmatch gave no result: %s\n", command.c_str());
            return 1;
        }
        // The gradient estimate per parameter, in games per unit of it, times its step squared
        // so that each moves on its own scale.
        for (size_t i = 0; i < ps.size(); i++)
            theta[i] += ak * balance / (2 * ck * delta[i]) * ps[i].step / pairs;
        std::printf("iteration %d: balance %+g,%s\n", k + 1, balance, settingArgs(ps, theta).c_str());
        std::fflush(stdout);
        if (!out.empty()) {
            // Rewritten after every iteration, so the file holds the latest values even if a later
            // match fails and ends the run.
            FILE* f = std::fopen(out.c_str(), "w");
            if (f) {
                for (size_t i = 0; i < ps.size(); i++) std::fprintf(f, "%s %ld\n", ps[i].name.c_str(), std::lround(theta[i]));
                std::fclose(f);
            }
        }
    }
    return 0;
}
