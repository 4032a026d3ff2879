// child_fixture - the child that the Windows runner's test starts:
//   child_fixture echo     copies standard input to standard output, writes
//                          one line on standard error, exits with 3
//   child_fixture quiet    sleeps for a minute
//   child_fixture spawn    starts "child_fixture quiet" as its own child,
//                          writes that child's process id, then sleeps
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int echo() {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;) std::fwrite(buf, 1, n, stdout);
    std::fputs("on error\n", stderr);
    return 3;
}

int sleep_long() {
    Sleep(60000);
    return 0;
}

int spawn() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = std::string("\"") + self + "\" quiet";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 1;
    std::printf("%lu\n", static_cast<unsigned long>(pi.dwProcessId));
    std::fflush(stdout);
    Sleep(60000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Bytes as they are: no line ends translated on the way.
    for (FILE* f : {stdin, stdout, stderr}) _setmode(_fileno(f), _O_BINARY);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "echo") return echo();
    if (mode == "quiet") return sleep_long();
    if (mode == "spawn") return spawn();
    return 2;
}
