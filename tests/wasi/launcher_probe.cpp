// launcher_probe.cpp - a WASI module that shows what tools/wasi-run.mjs
// hands it, for launcher_test.sh:
//   launcher_probe STATUS ARG...  prints its arguments, WASI_RUN_PROBE from
//                                 the environment and the number of bytes
//                                 on standard input, writes probe.out in
//                                 its directory, and exits with STATUS
//                                 through exit() (proc_exit);
//   launcher_probe trap           traps, as an abort does.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "trap") == 0) __builtin_trap();
    std::printf("argv=");
    for (int i = 0; i < argc; ++i) std::printf("%s%s", i ? "|" : "", argv[i]);
    const char* env = std::getenv("WASI_RUN_PROBE");
    std::printf("\nenv=%s\n", env ? env : "(unset)");
    std::size_t bytes = 0;
    for (int c; (c = std::getchar()) != EOF;) ++bytes;
    std::printf("stdin=%zu\n", bytes);
    if (std::FILE* f = std::fopen("probe.out", "w")) {
        std::fputs("made\n", f);
        std::fclose(f);
    }
    std::fflush(stdout);
    std::exit(argc > 1 ? std::atoi(argv[1]) : 0);
}
