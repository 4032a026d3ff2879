// table_floor.cpp - the floor under tarvel-table: the model alone, in a loop
// on one thread, over the inputs of a CSV table of plain numbers (gs, skr,
// prpos, po in this order, ',' between them).  The table is read and
// converted before the clock starts; what is timed is model::calculate on
// every row, nothing read, formatted or written.  Prints the rows and the
// seconds.
//
//   table_floor TABLE.csv   ->   "1000000 rows 5.123456 s"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "textio/stop.h"

namespace {

struct Inputs {
    double gs, skr, po;
    std::int16_t prpos;
};

std::vector<Inputs> read_table(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Inputs> rows;
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        Inputs r{};
        char* p = line.data();
        r.gs = std::strtod(p, &p);
        r.skr = std::strtod(p + 1, &p);
        r.prpos = static_cast<std::int16_t>(std::strtol(p + 1, &p, 10));
        r.po = std::strtod(p + 1, &p);
        rows.push_back(r);
    }
    return rows;
}

struct NoHooks final : model::CalcHooks {};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: table_floor TABLE.csv\n");
        return 2;
    }
    const std::vector<Inputs> rows = read_table(argv[1]);
    textio::fp_init();
    NoHooks hooks;
    double sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const Inputs& r : rows) {
        model::CalcState st;
        st.GS = r.gs;
        st.SKR = r.skr;
        st.PRPOS = r.prpos;
        st.PO = r.po;
        if (model::calculate(st, hooks).found) sink += st.MS[model::kTableRows];
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu rows %.6f s (checksum %.17g)\n", rows.size(), seconds, sink);
    return 0;
}
