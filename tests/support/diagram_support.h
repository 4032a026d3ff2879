// diagram_support.h - runs tarvel-diagram as a child process with arguments
// in a fresh directory, collecting standard output, standard error, the
// exit status and the files it left there.
//
// The command run is TARVEL_DIAGRAM_EXE from the environment if set (else
// the one built with these tests), prefixed by the words of
// TARVEL_LAUNCHER if set (for example the build's wine-run).
//
// Each run goes through the one child runner (child.h): standard input is
// the null device, standard output and error are collected, and a run that
// outlives its time is killed with what it started (Run::child.describe()
// tells how it ended and what it wrote).
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "files.h"

namespace diagram_test {

struct Run {
    std::string out, err;
    int status = -1;
    std::vector<std::string> files; // names left in the working directory, sorted
    std::string svg;                // tarvel.svg, or the file named by `keep`
    child::Result child{};          // the runner's account, for a failure message
};

struct Command {
    std::vector<std::string> launcher; // words before the program
    std::string exe;
    // NAME=VALUE set for the child after the locale below.  The child
    // speaks English unless told otherwise: LANG=C.UTF-8, and neither
    // LC_ALL nor LC_MESSAGES, whatever the environment of the tests.
    std::vector<std::string> env;
    double timeout_seconds = 60;
};

// The locale the messages are checked in, then `env`.
inline std::vector<child::Env> child_environment(const std::vector<std::string>& env) {
    std::vector<child::Env> changes = {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "C.UTF-8"}};
    for (const std::string& e : env) {
        const std::size_t eq = e.find('=');
        changes.push_back({e.substr(0, eq), e.substr(eq + 1)});
    }
    return changes;
}

// The command under test: the environment's, or the one built here.
inline Command command_under_test() {
    Command c;
    if (const char* launcher = std::getenv("TARVEL_LAUNCHER")) {
        std::istringstream words(launcher);
        for (std::string w; words >> w;) c.launcher.push_back(w);
    }
    const char* exe = std::getenv("TARVEL_DIAGRAM_EXE");
    c.exe = exe && *exe ? exe : TARVEL_DIAGRAM_EXE;
    return c;
}

// The command built with these tests, with no launcher.
inline Command command_built_here() { return {{}, TARVEL_DIAGRAM_EXE, {}}; }

inline std::vector<std::string> list_dir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `cmd` with `args` in a fresh directory (prepared by `prepare`, if
// given); `keep` names the picture to read back.  Standard output and
// error are collected outside that directory (standard output goes to
// `stdout_path` instead where one is given), so that the directory holds
// only what the command left.
template <class Prepare>
Run run(const Command& cmd, const std::vector<std::string>& args, Prepare prepare,
        const std::string& keep = "tarvel.svg", const std::string& stdout_path = {}) {
    Run r;
    const std::string dir = e2e::make_temp_dir();
    prepare(dir);
    child::Launch launch;
    launch.argv = cmd.launcher;
    launch.argv.push_back(cmd.exe);
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    launch.env = child_environment(cmd.env);
    launch.dir = dir;
    if (!stdout_path.empty()) launch.out = child::Output::file(stdout_path); // a given path may be a device
    launch.timeout_seconds = cmd.timeout_seconds;
    r.child = child::run(launch);
    r.status = r.child.timed_out ? -1 : r.child.status;
    r.out = r.child.out;
    r.err = r.child.err;
    r.files = list_dir(dir);
    r.svg = e2e::read_file(dir + "/" + keep);
    e2e::remove_tree(dir);
    return r;
}

inline Run run(const Command& cmd, const std::vector<std::string>& args) {
    return run(cmd, args, [](const std::string&) {});
}

inline Run run(const std::vector<std::string>& args) { return run(command_under_test(), args); }

} // namespace diagram_test
