#pragma once
// The built runner run as a program, the way a user or CI runs it, and what it wrote.
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fctest {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// `s` quoted for the shell.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    q += '\'';
    return q;
}

/// Runs `prefix runner args` with stdout and stderr captured into files of `dir`.
inline RunResult runRunner(const TempDir& dir, const std::vector<std::string>& args, const std::string& prefix = "") {
    std::string cmd = prefix + shellQuote(FC_RUNNER_EXE);
    for (const auto& a : args) {
        cmd += ' ';
        cmd += shellQuote(a);
    }
    const std::filesystem::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    cmd += " >";
    cmd += shellQuote(out.string());
    cmd += " 2>";
    cmd += shellQuote(err.string());
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

/// Runs the runner with `dir` as its working folder.
inline RunResult runRunnerIn(const TempDir& dir, const std::vector<std::string>& args) {
    return runRunner(dir, args, "cd " + shellQuote(dir.str()) + " && ");
}

/// A JSON file the runner wrote; a parse error fails the test.
inline rapidjson::Document parseJsonFile(const std::filesystem::path& p) {
    rapidjson::Document doc;
    const std::string text = readFile(p);
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << p << ": " << text;
    return doc;
}

} // namespace fctest
