/* walltime.c - median wall time of whole runs of two programs.
 *
 *   walltime RUNS INPUT PROGRAM_A PROGRAM_B
 *
 * Starts each program RUNS times, alternating A and B so that a slow spell
 * of the machine hits both alike, with standard input read from INPUT and
 * standard output sent to /dev/null, in the current directory.  A run is
 * timed from just before the spawn to the end of the wait, so it includes
 * everything a caller pays for: exec, start-up, the run and the exit.  The
 * first tenth of the runs only warms the caches and is not counted.
 * Prints one line per program: "NAME median_us min_us".
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static double run_once(const char* program, const char* input) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {(char*)program, NULL};
    pid_t pid;
    double start = now_us();
    if (posix_spawn(&pid, program, &fa, NULL, argv, environ) != 0) {
        perror(program);
        exit(2);
    }
    int status;
    if (waitpid(pid, &status, 0) != pid) {
        perror("waitpid");
        exit(2);
    }
    double elapsed = now_us() - start;
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s: run failed (status %d)\n", program, status);
        exit(2);
    }
    return elapsed;
}

static int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* v, int n) {
    qsort(v, (size_t)n, sizeof *v, by_value);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: %s RUNS INPUT PROGRAM_A PROGRAM_B\n", argv[0]);
        return 2;
    }
    int runs = atoi(argv[1]);
    if (runs < 10) runs = 10;
    int warm = runs / 10;
    double* a = malloc(sizeof(double) * (size_t)runs);
    double* b = malloc(sizeof(double) * (size_t)runs);
    if (!a || !b) return 2;
    for (int i = 0; i < warm; ++i) {
        run_once(argv[3], argv[2]);
        run_once(argv[4], argv[2]);
    }
    for (int i = 0; i < runs; ++i) {
        /* Alternate which goes first, so neither always follows the other. */
        if (i % 2) {
            a[i] = run_once(argv[3], argv[2]);
            b[i] = run_once(argv[4], argv[2]);
        } else {
            b[i] = run_once(argv[4], argv[2]);
            a[i] = run_once(argv[3], argv[2]);
        }
    }
    double ma = median(a, runs), mb = median(b, runs);
    printf("A %.1f %.1f\nB %.1f %.1f\n", ma, a[0], mb, b[0]);
    return 0;
}
