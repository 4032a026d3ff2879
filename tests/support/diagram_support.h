// diagram_support.h - runs tarvel-diagram as a child process with arguments
// in a fresh directory, collecting standard output, standard error, the
// exit status and the files it left there.
//
// The command run is TARVEL_DIAGRAM_EXE from the environment if set (else
// the one built with these tests), prefixed by the words of
// TARVEL_LAUNCHER if set (for example the build's wine-run).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e_support.h"

namespace diagram_test {

struct Run {
    std::string out, err;
    int status = -1;
    std::vector<std::string> files; // names left in the working directory, sorted
    std::string svg;                // tarvel.svg, or the file named by `keep`
};

struct Command {
    std::vector<std::string> launcher; // words before the program
    std::string exe;
    // NAME=VALUE set for the child after the locale below.  The child
    // speaks English unless told otherwise: LANG=C.UTF-8, and neither
    // LC_ALL nor LC_MESSAGES, whatever the environment of the tests.
    std::vector<std::string> env;
};

// In the child: the locale the messages are checked in, then `env`.
inline void set_child_environment(const std::vector<std::string>& env) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C.UTF-8", 1);
    for (const std::string& e : env) {
        const std::size_t eq = e.find('=');
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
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
// error go to files outside that directory, so that the directory holds
// only what the command left.
template <class Prepare>
Run run(const Command& cmd, const std::vector<std::string>& args, Prepare prepare,
        const std::string& keep = "tarvel.svg", const std::string& stdout_path = {}) {
    Run r;
    const std::string dir = e2e::make_temp_dir();
    const std::string io = e2e::make_temp_dir();
    prepare(dir);
    const std::string out_path = stdout_path.empty() ? io + "/out" : stdout_path;
    const std::string err_path = io + "/err";
    std::vector<std::string> argv_words = cmd.launcher;
    argv_words.push_back(cmd.exe);
    argv_words.insert(argv_words.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        set_child_environment(cmd.env);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (auto& w : argv_words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (stdout_path.empty()) r.out = e2e::read_file(out_path); // a given path may be a device
    r.err = e2e::read_file(err_path);
    r.files = list_dir(dir);
    r.svg = e2e::read_file(dir + "/" + keep);
    e2e::remove_tree(dir);
    e2e::remove_tree(io);
    return r;
}

inline Run run(const Command& cmd, const std::vector<std::string>& args) {
    return run(cmd, args, [](const std::string&) {});
}

inline Run run(const std::vector<std::string>& args) { return run(command_under_test(), args); }

// The JSON of a run with --json.
inline nlohmann::json json_of(const std::vector<std::string>& inputs) {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const Run r = run(args);
    return nlohmann::json::parse(r.out);
}

} // namespace diagram_test
