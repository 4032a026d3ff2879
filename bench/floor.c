/* floor.c - the cheapest process that does the outward part of a typical
 * tarvel run: it reads standard input to its end, writes as many bytes to
 * standard output and to tarvel.out in the working directory as a typical
 * run does (1000, 15, 1, 2), and exits.  It computes nothing.  Built static
 * with the same C library as tarvel, it is the yardstick the benchmark
 * divides by: what remains above it is tarvel's own cost.
 */
#include <fcntl.h>
#include <unistd.h>

enum { kScreenBytes = 1990, kReportBytes = 1762 };

static char g_bytes[kScreenBytes];

static void write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w <= 0) _exit(1);
        p += w;
        n -= (size_t)w;
    }
}

int main(void) {
    char in[256];
    while (read(0, in, sizeof in) > 0) {}
    for (size_t i = 0; i < sizeof g_bytes; ++i) g_bytes[i] = ' ';
    write_all(1, g_bytes, kScreenBytes);
    int fd = open("tarvel.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) _exit(1);
    write_all(fd, g_bytes, kReportBytes);
    close(fd);
    _exit(0);
}
