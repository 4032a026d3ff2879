// The class table's CSV reader (table/detail/reader.h): records and cells as
// spreadsheets write them, line numbers, encodings and faults.  Every case
// is read whole, a byte at a time and in odd chunks, and must give the same
// records each way.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "table/detail/reader.h"

namespace {

using table::csv::Encoding;
using table::csv::Fault;
using table::csv::Limits;
using table::csv::Reader;
using table::csv::Record;
using table::csv::StringSource;

constexpr std::size_t kMiB = 1024 * 1024;
// The reader puts this in a cell where bytes or UTF-16 units do not decode, one for each bad
// place: the input bytes C3 28 give it followed by "(". It must stay above kCases, since objects
// in one file are initialised in the order they are defined and the table copies it.
const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// A copy of one record to compare and print, needed because the tests pass the same Record to
// next() again and again. The line is the one the record starts on, counted from 1.
struct Expected {
    std::uint64_t line;
    std::vector<std::string> cells;
    Fault fault = Fault::None;
    bool operator==(const Expected&) const = default;
};

// Found by googletest through the argument's namespace, so it has to stand beside Expected;
// without it a failed comparison shows raw bytes. The brackets round each cell tell an empty cell
// from no cell at all.
std::ostream& operator<<(std::ostream& os, const Expected& e) {
    os << "{line " << e.line << ", fault " << static_cast<int>(e.fault) << ",";
    for (const std::string& c : e.cells) os << " [" << c << "]";
    return os << "}";
}

struct Read {
    std::vector<Expected> records;
    Encoding encoding;
};

// Collects all records of one input. The separator is set before the first next(), and the cells
// are copied out before the record is filled again. The check on source.left() catches a reader
// that stops early with plausible records. It is an EXPECT because an ASSERT cannot be used in a
// function that returns a value.
Read read_all(std::string_view input, char separator, std::size_t most, Limits limits) {
    StringSource source(input, most);
    Reader reader(source, limits);
    reader.use_separator(separator);
    Read r;
    for (Record rec; reader.next(rec);) r.records.push_back({rec.line, rec.cells(), rec.fault});
    EXPECT_EQ(source.left(), 0u) << "the whole input is read";
    // Asked after the last record, because a later row can settle it: in "gs\n1\n\xDF\n" the first
    // two rows are plain ASCII and the byte DF in the third makes the file Windows-1251.
    r.encoding = reader.encoding();
    return r;
}

// The ways one input is fed: whole, a byte a read with one-byte chunks,
// and odd reads into odd chunks.
struct Feed {
    const char* name;
    std::size_t most;  // bytes a source read gives at most
    std::size_t chunk; // bytes the reader asks for
};
// The table's inputs are far below 64 KiB, so the first feed hands each over in one piece. One
// byte at a time parts every CR from its LF, every doubled quote and every multi-byte character.
// Chunks of 5 bytes cut two-byte UTF-16 units in half and move the cuts elsewhere.
const Feed kFeeds[] = {{"whole", SIZE_MAX, 64 * 1024}, {"byte by byte", 1, 1}, {"odd chunks", 7, 5}};

// UTF-16 bytes, with the byte-order mark in front unless told.
std::string utf16(std::u16string_view text, bool big_endian, bool mark = true) {
    std::string out = !mark ? "" : big_endian ? "\xFE\xFF" : "\xFF\xFE";
    // Goes by code units, not characters, so a surrogate pair passes as two units and an unpaired
    // surrogate passes unchanged, as the InvalidText case needs.
    for (const char16_t u : text) {
        // The letter g (U+0067) becomes 67 00 in little-endian order and 00 67 in big-endian. That
        // NUL byte is what the cases without a mark are recognised by.
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big_endian ? hi : lo;
        out += big_endian ? lo : hi;
    }
    return out;
}

std::u16string with_lone_surrogate() {
    std::u16string s = u"ok\n";
    s += static_cast<char16_t>(0xD800); // a high surrogate with no low one after it
    s += u"x\nend\n";
    return s;
}

// Filled by position: a case that sets its own limit has to spell out the encoding before it, even
// when that is Ascii.
struct Case {
    const char* name;
    std::string input;
    char separator;
    std::vector<Expected> records;
    Encoding encoding = Encoding::Ascii;
    // Far above the length of every input in the table, so a case that does not set a smaller
    // limit cannot run into it.
    std::size_t limit = kMiB;
};

const std::vector<Case> kCases = {
    {"a quote inside an unquoted cell is a character; the rows after it stay",
     "name,gs\nшина 6\" дюймов,1000\nколесо,2000\n",
     ',',
     {{1, {"name", "gs"}}, {2, {"шина 6\" дюймов", "1000"}}, {3, {"колесо", "2000"}}},
     Encoding::Utf8},
    {"separators inside quotes belong to the cell", "\"a,b\",c;d\n", ',', {{1, {"a,b", "c;d"}}}},
    {"\"\" inside quotes is one quote", "\"say \"\"hi\"\"\",\"\"\"\"\n", ',', {{1, {"say \"hi\"", "\""}}}},
    {"text after a closing quote is appended as it stands", "\"ab\"cd,\"x\"y\"z\n", ',', {{1, {"abcd", "xy\"z"}}}},
    {"empty cells, quoted or not", ",\"\",\n", ',', {{1, {"", "", ""}}}},
    {"CR LF inside quotes: the records after it keep their lines",
     "h\r\n\"x\r\ny\",1\r\nz,2\r\n",
     ',',
     {{1, {"h"}}, {2, {"x\r\ny", "1"}}, {4, {"z", "2"}}}},
    {"LF and a lone CR inside quotes are line ends too",
     "\"a\nb\rc\",1\nz\n",
     ',',
     {{1, {"a\nb\rc", "1"}}, {4, {"z"}}}},
    {"a lone CR ends a record", "a\rb\r\rc", ',', {{1, {"a"}}, {2, {"b"}}, {4, {"c"}}}},
    {"empty lines are no record but count", "\n\r\na\r\n\r\n\rb\n\n", ',', {{3, {"a"}}, {6, {"b"}}}},
    {"a last record without a line end counts", "a,b\nc,", ',', {{1, {"a", "b"}}, {2, {"c", ""}}}},
    {"UTF-8 byte-order mark dropped",
     "\xEF\xBB\xBFgs,po\n1,2\n",
     ',',
     {{1, {"gs", "po"}}, {2, {"1", "2"}}},
     Encoding::Utf8Bom},
    {"UTF-16LE with its mark, tab-separated as a spreadsheet's Unicode text",
     utf16(u"gs\tимя\r\n1\tЁж\r\n", false),
     '\t',
     {{1, {"gs", "имя"}}, {2, {"1", "Ёж"}}},
     Encoding::Utf16Le},
    {"UTF-16BE with its mark; a surrogate pair is one character",
     utf16(u"a;\U0001F600\n", true),
     ';',
     {{1, {"a", "\xF0\x9F\x98\x80"}}},
     Encoding::Utf16Be},
    {"an unpaired surrogate makes its record InvalidText, the others fine",
     utf16(with_lone_surrogate(), false),
     ',',
     {{1, {"ok"}}, {2, {kReplacement + "x"}, Fault::InvalidText}, {3, {"end"}}},
     Encoding::Utf16Le},
    // Without a mark the NUL byte of each ASCII character tells UTF-16 and
    // its order; a header names its columns in ASCII, so it has them.
    {"UTF-16LE without a mark, read by where its NUL bytes stand",
     utf16(u"студент\tgs\r\nЁж\t1000,5\r\n", false, false),
     '\t',
     {{1, {"студент", "gs"}}, {2, {"Ёж", "1000,5"}}},
     Encoding::Utf16Le},
    {"UTF-16BE without a mark",
     utf16(u"gs;po\n1;2\n", true, false),
     ';',
     {{1, {"gs", "po"}}, {2, {"1", "2"}}},
     Encoding::Utf16Be},
    {"a NUL or two are no UTF-16: characters of the text",
     std::string("a\0b\0,c\nd\n", 9),
     ',',
     {{1, {std::string("a\0b\0", 4), "c"}}, {2, {"d"}}}},
    {"Windows-1251: letters, Ё ё №; the unassigned 0x98 is no text, as an invalid UTF-8 byte",
     "\xC2\xE0\xF0\xE8\xE0\xED\xF2;gs\n\xA8\xB8 \xB9 1;\x98\n",
     ';',
     {{1, {"Вариант", "gs"}}, {2, {"Ёё № 1", kReplacement}, Fault::InvalidText}},
     Encoding::Windows1251},
    {"Windows-1251 found after ASCII rows",
     "gs\n1\n\xDF\n",
     ',',
     {{1, {"gs"}}, {2, {"1"}}, {3, {"Я"}}},
     Encoding::Windows1251},
    {"invalid UTF-8 in a UTF-8 file: its record InvalidText, at its line",
     "имя\nок\n\xC3(\nещё\n",
     ',',
     {{1, {"имя"}}, {2, {"ок"}}, {3, {kReplacement + "("}, Fault::InvalidText}, {4, {"ещё"}}},
     Encoding::Utf8},
    {"an unclosed quote at the end", "a,b\n1,\"2,3", ',', {{1, {"a", "b"}}, {2, {"1", "2,3"}, Fault::UnclosedQuote}}},
    {"an unclosed quote in the middle costs its own row only",
     "a\n\"b,c\nd,e\nf\n",
     ',',
     {{1, {"a"}}, {2, {"b,c"}, Fault::UnclosedQuote}, {3, {"d", "e"}}, {4, {"f"}}}},
    {"an unclosed quote after a closed one with a line end: the record runs to the end of the quote's line",
     "\"x\ny\",\"w\nv\n",
     ',',
     {{1, {"x\ny", "w"}, Fault::UnclosedQuote}, {3, {"v"}}}},
    {"a quote closed lines later joins them, as a spreadsheet does",
     "a\n\"b\nc\"\nd",
     ',',
     {{1, {"a"}}, {2, {"b\nc"}}, {4, {"d"}}}},
    {"a record of exactly the limit is read; one byte more is TooLong",
     "12345678\n123456789\nab\n",
     ',',
     {{1, {"12345678"}}, {2, {}, Fault::TooLong}, {3, {"ab"}}},
     Encoding::Ascii,
     8},
    {"TooLong skips the rest of its line, quotes there not looked at",
     "123456789\"x\ny\"\nab\n",
     ',',
     {{1, {}, Fault::TooLong}, {2, {"y\""}}, {3, {"ab"}}},
     Encoding::Ascii,
     8},
    {"past the limit in a quote from an earlier line: an unclosed quote, the next line read again",
     "\"ab\ncdefghij\nk\n",
     ',',
     {{1, {"ab"}, Fault::UnclosedQuote}, {2, {"cdefghij"}}, {3, {"k"}}},
     Encoding::Ascii,
     8},
    {"past the limit in a quote from the same line: TooLong",
     "a,\"bcdefghij\nk\n",
     ',',
     {{1, {}, Fault::TooLong}, {2, {"k"}}},
     Encoding::Ascii,
     8},
};

TEST(CsvReader, EachCaseGivesItsRecordsWhateverTheChunks) {
    for (const Case& c : kCases) {
        for (const Feed& f : kFeeds) {
            // The braces fill Limits by position: the chunk first, then the longest record.
            const Read r = read_all(c.input, c.separator, f.most, {f.chunk, c.limit});
            EXPECT_EQ(r.records, c.records) << c.name << " (" << f.name << ")";
            EXPECT_EQ(r.encoding, c.encoding) << c.name << " (" << f.name << ")";
        }
    }
}

// The header read with each separator, in any order and again, leaves the
// input as it was; next() then begins with that header.
TEST(CsvReader, HeaderPeekedWithEachSeparatorThenReadWithTheChosenOne) {
    const std::string input = "\n\"g;s\",skr\tpo\n1,2\t3\n";
    const std::vector<std::pair<char, Expected>> peeks = {
        {';', {2, {"g;s,skr\tpo"}}}, // quoted "g;s", then ",skr\tpo" appended
        {'\t', {2, {"g;s,skr", "po"}}},
        {',', {2, {"g;s", "skr\tpo"}}},
        {';', {2, {"g;s,skr\tpo"}}},
    };
    // In the small feeds the header arrives over several reads, so the reader must keep those
    // bytes from one peek to the next.
    for (const Feed& f : kFeeds) {
        StringSource source(input, f.most);
        Reader reader(source, {f.chunk, kMiB});
        Record rec;
        for (const auto& [sep, expected] : peeks) {
            ASSERT_TRUE(reader.peek_first(sep, rec)) << f.name;
            // The extra parentheses keep the commas inside the braces from being taken as separate
            // macro arguments.
            EXPECT_EQ((Expected{rec.line, rec.cells(), rec.fault}), expected)
                << "peek with '" << sep << "', " << f.name;
        }
        // The last peek split the header at semicolons, so next() has to split it anew at commas
        // instead of handing out the peeked cells.
        reader.use_separator(',');
        std::vector<Expected> got;
        while (reader.next(rec)) got.push_back({rec.line, rec.cells(), rec.fault});
        EXPECT_EQ(got, (std::vector<Expected>{{2, {"g;s", "skr\tpo"}}, {3, {"1", "2\t3"}}})) << f.name;
    }
}

TEST(CsvReader, InputWithoutRecordsHasNoHeader) {
    // Line ends alone make no record, and neither does a byte-order mark alone, in UTF-8 or
    // UTF-16.
    for (const std::string input : {"", "\r\n\n\r", "\xEF\xBB\xBF", "\xFF\xFE"}) {
        StringSource source(input);
        Reader reader(source);
        Record rec;
        // Peeking comes first to show that a failed peek leaves nothing behind for next() to
        // deliver.
        EXPECT_FALSE(reader.peek_first(',', rec));
        EXPECT_FALSE(reader.next(rec));
    }
}

// Gives `rows` records "1000,15,1,2,Student 1234567\r\n" without holding them.
class GeneratedRows final : public table::csv::Source {
public:
    explicit GeneratedRows(std::size_t rows) : rows_left_(rows) {}
    // Fills the buffer straight across row ends, so a row may begin in one read and finish in the
    // next. A count of 0 marks the end of the input; the false says that the source has not
    // failed.
    Got read(char* buffer, std::size_t capacity) override {
        std::size_t n = 0;
        for (; n < capacity && (rows_left_ > 0 || at_ < row_.size()); ++n) {
            // Starts the next row. The loop condition guarantees that one is left here: with at_
            // at the row's end, it holds only while rows_left_ is above 0.
            if (at_ == row_.size()) at_ = 0, --rows_left_;
            buffer[n] = row_[at_++];
        }
        return {n, false};
    }

private:
    const std::string row_ = "1000,15,1,2,Student 1234567\r\n";
    std::size_t rows_left_;
    // Starting at the row's end means "between rows", so the first byte asked for begins a row and
    // counts it. It must be declared after row_, whose size it reads.
    std::size_t at_ = row_.size();
};

TEST(CsvReader, TwoMillionRowsStreamInFlatMemory) {
    constexpr std::size_t kRows = 2'000'000;
    GeneratedRows source(kRows);
    Reader reader(source);
    Record rec;
    std::size_t count = 0, most_held = 0;
    const std::vector<std::string> row = {"1000", "15", "1", "2", "Student 1234567"};
    while (reader.next(rec)) {
        ++count;
        // Each row is one line and none is empty, so the line number must equal the count of
        // records.
        if (rec.line != count || rec.cells() != row) ADD_FAILURE() << "record " << count << " at line " << rec.line;
        // A thousand rows are 29,000 bytes, so at least two samples fall within every 64 KiB of
        // input.
        if (count % 1000 == 0) most_held = std::max(most_held, reader.held_bytes());
    }
    EXPECT_EQ(count, kRows);
    // The 58 MB of input go through a few chunks' room: 64 KiB read, at
    // most three times that decoded, twice that when the room grows.
    EXPECT_LT(most_held, 8 * 64 * 1024u);
}

// The real limit: a 5 MiB line is skipped without being kept, and a line
// of exactly 1 MiB is a record.
TEST(CsvReader, LineOverOneMebibyteIsTooLongAndNotKept) {
    const std::string input = "gs\n" + std::string(5 * kMiB, 'x') + "\n" + std::string(kMiB, 'y') + "\r\n1\n";
    StringSource source(input);
    Reader reader(source);
    Record rec;
    std::vector<Expected> got;
    while (reader.next(rec)) got.push_back({rec.line, rec.cells(), rec.fault});
    // An ASSERT, since the lines below index four records.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], (Expected{1, {"gs"}}));
    EXPECT_EQ(got[1], (Expected{2, {}, Fault::TooLong}));
    EXPECT_EQ(got[2], (Expected{3, {std::string(kMiB, 'y')}}));
    EXPECT_EQ(got[3], (Expected{4, {"1"}}));
    // Leaves room for the 1 MiB record but not for a buffer grown to the 5 MiB line.
    EXPECT_LT(reader.held_bytes(), 2 * kMiB);
}

// A source that fails after some bytes: the records before are delivered
// and the failure is told.
class FailingSource final : public table::csv::Source {
public:
    // The first call gives three bytes, the second fails with none. What does not fit the first
    // buffer is not given later, so the reader must ask for at least 3 bytes at once.
    Got read(char* buffer, std::size_t capacity) override {
        if (given_) return {0, true};
        given_ = true;
        const std::string_view part = "a\nb";
        std::memcpy(buffer, part.data(), std::min(capacity, part.size()));
        return {std::min(capacity, part.size()), false};
    }

private:
    bool given_ = false;
};

TEST(CsvReader, SourceErrorEndsTheInputAndIsTold) {
    FailingSource source;
    Reader reader(source);
    Record rec;
    std::vector<Expected> got;
    while (reader.next(rec)) got.push_back({rec.line, rec.cells(), rec.fault});
    // The b has no line end after it, yet it is delivered as a last record without a fault.
    EXPECT_EQ(got, (std::vector<Expected>{{1, {"a"}}, {2, {"b"}}}));
    // next() returns false at a failure just as at a normal end, so a caller has to ask this after
    // the loop to tell a cut-off input from a complete one.
    EXPECT_TRUE(reader.source_failed());
}

} // namespace
