// csv_reader_speed.cpp - the class table's CSV reader alone on one thread:
// ROWS short records (default 2,000,000) made as they are read, never held
// whole, pulled through the reader and counted.  Prints the records, the
// seconds, the records per second and the most memory the reader held for
// text; run it under /usr/bin/time -v for the process's peak.
//
//   csv_reader_speed [ROWS] [utf8|cp1251|quoted]
//     -> "2000000 records 0.412 s 4.85 M/s, reader held 458752 bytes"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "table/detail/reader.h"

namespace {

// A table row as a class writes it: the four inputs and a student's name.
std::string row(unsigned i, std::string_view kind) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%u,%u.%u,%u,%u.%u,", 60 + i % 1941, 8 + i % 22, i % 10, i % 2, 1 + i % 5,
                  i % 10);
    std::string out = numbers;
    if (kind == "cp1251") out += "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\r\n"; // Иванов И.
    else if (kind == "quoted") out += "\"Ivanov, I.\"\r\n";
    else out += "Иванов И.\r\n";
    return out;
}

// ROWS rows cycled from a block of distinct ones.
class Rows final : public table::csv::Source {
public:
    Rows(std::size_t rows, std::string_view kind) {
        std::size_t tail = 0;
        for (unsigned i = 0; i < kBlockRows; ++i) {
            block_ += row(i, kind);
            if (i + 1 == rows % kBlockRows) tail = block_.size();
        }
        left_ = rows / kBlockRows * block_.size() + tail;
    }
    Got read(char* buffer, std::size_t capacity) override {
        std::size_t n = 0;
        while (n < capacity && left_ > 0) {
            const std::size_t take = std::min({capacity - n, block_.size() - at_, left_});
            std::memcpy(buffer + n, block_.data() + at_, take);
            n += take, left_ -= take, at_ = (at_ + take) % block_.size();
        }
        return {n, false};
    }

private:
    static constexpr unsigned kBlockRows = 4096;
    std::string block_;
    std::size_t left_ = 0, at_ = 0; // bytes still to give; where in the block
};

} // namespace

int main(int argc, char** argv) {
    const std::size_t rows = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2000000;
    const std::string_view kind = argc > 2 ? argv[2] : "utf8";
    Rows source(rows, kind);
    table::csv::Reader reader(source);
    table::csv::Record rec;
    std::size_t count = 0, cells = 0, held = 0;
    const auto start = std::chrono::steady_clock::now();
    while (reader.next(rec)) {
        ++count, cells += rec.cells().size();
        if ((count & 0xFFFF) == 0) held = std::max(held, reader.held_bytes());
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu records (%zu cells, %s) %.3f s %.2f M/s, reader held %zu bytes\n", count, cells,
                std::string(table::csv::encoding_name(reader.encoding())).c_str(), s, count / s / 1e6,
                std::max(held, reader.held_bytes()));
    return count == rows ? 0 : 1;
}
