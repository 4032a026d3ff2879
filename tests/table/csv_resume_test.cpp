// The CSV reader picked up in another reader (table/detail/reader.h,
// position() and resume()): what a WebAssembly run resumed after a stop
// does instead of reading every record before the stop again.  From every
// record boundary where a position is told, a fresh reader of the same
// input that reads the header, then resumes there, must give exactly the
// records that followed, with their lines, and end in the same encoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "table/detail/reader.h"

namespace {

using table::csv::Encoding;
using table::csv::Limits;
using table::csv::Position;
using table::csv::Reader;
using table::csv::Record;
using table::csv::StringSource;

struct Line {
    std::uint64_t line;
    std::vector<std::string> cells;
    bool operator==(const Line&) const = default;
};

std::vector<Line> rest(Reader& r) {
    std::vector<Line> out;
    for (Record rec; r.next(rec);) out.push_back({rec.line, rec.cells()});
    return out;
}

struct Case {
    const char* name;
    std::string input;
};

const std::vector<Case> kCases = {
    {"ascii, LF", "a,b\n1,2\n3,4\n\n5,6\n7,8\n"},
    {"utf-8 after ascii rows, CR LF", "имя,x\r\n1,2\r\n3,4\r\nПетров,5\r\nИванов,6\r\n"},
    {"windows-1251, lone CR", "\xE8\xEC\xFF;x\r1;2\r\xC2\xE0\xF0;3\r4;5\r"},
    {"utf-16le with its mark", std::string("\xFF\xFE"
                                           "a\0,\0b\0\n\0"
                                           "1\0,\0\x10\x04\n\0"
                                           "2\0,\0"
                                           "3\0\n\0",
                                           26)},
    {"quoted cells across lines, a bad byte", "a,b\n\"x\ny\",1\n2,\xC3(\n\"p,q\",3\n"},
};

// Reads `input` with `limits`, `most` bytes a source read, and resumes
// from each told position.  Returns how many boundaries told one, of how
// many.
std::pair<std::size_t, std::size_t> check_every_boundary(const Case& c, Limits limits, std::size_t most) {
    StringSource whole(c.input, most);
    Reader a(whole, limits);
    Record header;
    a.next(header);
    std::vector<Line> all = rest(a);
    const Encoding final = a.encoding();

    StringSource again(c.input, most);
    Reader b(again, limits);
    b.next(header);
    std::size_t told = 0;
    for (std::size_t k = 0; k <= all.size(); ++k) {
        Position p;
        if (b.position(p)) {
            ++told;
            StringSource fresh(c.input, most);
            Reader r(fresh, limits);
            Record h;
            r.next(h);
            EXPECT_TRUE(r.resume(p)) << c.name;
            EXPECT_EQ(rest(r), std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(k), all.end()))
                << c.name << ", after " << k;
            EXPECT_EQ(r.encoding(), final) << c.name << ", after " << k;
        }
        Record skipped;
        if (k < all.size()) b.next(skipped);
    }
    return {told, all.size() + 1};
}

TEST(CsvResume, FromEveryBoundaryTheSameRecordsFollow) {
    for (const Case& c : kCases) {
        // One chunk holds the whole input: every boundary tells its position.
        const auto [told, boundaries] = check_every_boundary(c, Limits{}, SIZE_MAX);
        EXPECT_EQ(told, boundaries) << c.name;
        // Reads of 5 bytes into chunks of 7: records cross chunks, and
        // wherever a position is told it must hold.
        check_every_boundary(c, Limits{7, 1024}, 5);
    }
}

TEST(CsvResume, EveryBoundaryIsToldWhenOneChunkHoldsTheInput) {
    const std::string input = "a,b\n1,2\n3,4\n5,6\n";
    StringSource s(input);
    Reader r(s);
    Record rec;
    int told = 0;
    for (Position p; r.next(rec);) told += r.position(p);
    EXPECT_EQ(told, 4); // after the header and after each of the three rows
}

TEST(CsvResume, ASourceThatCannotSeekIsNotResumed) {
    struct Pipe final : table::csv::Source {
        StringSource s{"a\n1\n2\n"};
        Got read(char* buffer, std::size_t capacity) override { return s.read(buffer, capacity); }
    } pipe;
    Reader r(pipe);
    Record rec;
    r.next(rec);
    EXPECT_FALSE(r.resume(Position{}));
    ASSERT_TRUE(r.next(rec));
    EXPECT_EQ(rec.cells(), std::vector<std::string>{"1"}); // unchanged: it reads on
}

} // namespace
