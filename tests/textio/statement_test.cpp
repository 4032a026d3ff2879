// The output statement against the plain channel writes: the same items,
// written once through a Statement (with its inline paths and its kept
// field texts) and once through write_text, write_real, ... give the same
// file, byte for byte, and each real field is its uncached text padded to
// its width.  The cases go where the statement's own paths part from the
// plain ones: a kept field shown again at another width or with other
// decimals, items that run past the end of the 256-byte buffer, fields too
// wide to be kept.  The
// file grows in whole 256-byte blocks either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "textio/channel.h"
#include "textio/field.h"
#include "textio/statement.h"
#include "textio/stop.h"

namespace {

struct Item {
    enum Kind { Text, Char, Integer, Real, Line, Prompt } kind;
    std::string text{};
    double value = 0;
    int width = 0, decimals = 0;
};

Item text(std::string t, int width = 0) { return {Item::Text, std::move(t), 0, width}; }
Item character(char c, int width = 0) { return {Item::Char, std::string(1, c), 0, width}; }
Item integer(std::int32_t v, int width) { return {Item::Integer, {}, static_cast<double>(v), width}; }
Item real(double v, int width, int decimals) { return {Item::Real, {}, v, width, decimals}; }
Item line() { return {Item::Line}; }
Item prompt() { return {Item::Prompt}; }

std::string padded(std::string_view s, int width) {
    return std::string(width > static_cast<int>(s.size()) ? static_cast<std::size_t>(width) - s.size() : 0, ' ') +
           std::string(s);
}

// What the items are, by the field rules alone: no channel, no kept texts.
std::string expected_bytes(const std::vector<Item>& items) {
    std::string out;
    for (const Item& i : items) {
        switch (i.kind) {
        case Item::Text:
        case Item::Char: out += padded(i.text, i.width); break;
        case Item::Integer:
            out += padded(textio::integer_text(static_cast<std::int32_t>(i.value)).view(), i.width);
            break;
        case Item::Real: out += padded(textio::real_text(i.value, i.decimals).view(), i.width); break;
        case Item::Line: out += "\r\n"; break;
        case Item::Prompt: break;
        }
    }
    return out;
}

constexpr textio::Site kSite{0x00401000, {0x0040A6C5}};

// A field of one value at 1 decimal and another at other decimals that the
// field cache homes in one slot, so that the second lookup meets the first
// one's entry and only the decimals tell it that this is another field.
// Asked of a cache of its own, so that the search holds whatever the hash;
// with the hash as it is, no two of one value's fields at up to 15 decimals
// ever meet within the probes, and the pair found has more (counted as 15).
struct Homed {
    double value;
    int decimals;
};
Homed fields_homed_together() {
    static textio::detail::FieldCache fresh;
    for (double v = 1000; v < 1e6; ++v)
        for (int d = 0; d <= 255; ++d)
            if (d != 1 && fresh.slot(v, 1) == fresh.slot(v, d)) return {v, d};
    ADD_FAILURE() << "no two fields of one value share a slot";
    return {0, 0};
}

// The byte a flag holds as stored (a bool with any other byte than 0 or 1
// in it is no longer read back reliably).
unsigned raw_byte(const bool& flag) {
    unsigned char b;
    std::memcpy(&b, &flag, 1);
    return b;
}

// The items as statements: each line or prompt ends one, the rest open a
// new one.
void through_statements(textio::Channel& ch, const std::vector<Item>& items) {
    std::size_t at = 0;
    while (at < items.size()) {
        textio::Statement s(ch, kSite);
        for (; at < items.size(); ++at) {
            const Item& i = items[at];
            if (i.kind == Item::Line || i.kind == Item::Prompt) {
                i.kind == Item::Line ? s.line() : s.prompt();
                ++at;
                break;
            }
            if (i.kind == Item::Text) s.text(i.text, i.width);
            if (i.kind == Item::Char) s.character(i.text[0], i.width);
            if (i.kind == Item::Integer) s.integer(static_cast<std::int32_t>(i.value), i.width);
            if (i.kind == Item::Real) s.real(i.value, i.width, i.decimals);
        }
    }
}

void through_plain_writes(textio::Channel& ch, const std::vector<Item>& items) {
    for (const Item& i : items) {
        switch (i.kind) {
        case Item::Text: textio::write_text(ch, i.text, i.width); break;
        case Item::Char: textio::write_char(ch, i.text[0], i.width); break;
        case Item::Integer: textio::write_integer(ch, static_cast<std::int32_t>(i.value), i.width); break;
        case Item::Real: textio::write_real(ch, i.value, i.width, i.decimals); break;
        case Item::Line: textio::end_line(ch); break;
        case Item::Prompt: textio::end_write(ch); break;
        }
        EXPECT_EQ(textio::pending_error(), 0);
    }
}

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        textio::fp_init();
        textio::set_pending_error(0);
        dir_ = std::filesystem::temp_directory_path() /
               ("statement_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The file that writing `items` one way or the other leaves.
    template <typename Write>
    std::string file_from(const char* name, const std::vector<Item>& items, Write write) {
        const std::string path = (dir_ / name).string();
        textio::Channel ch;
        textio::bind(ch, path);
        textio::create(ch);
        EXPECT_EQ(textio::pending_error(), 0);
        write(ch, items);
        // Nothing goes past the buffer's end: a kept field is moved in as
        // its entry's whole room only where all that room fits, so the flag
        // a few bytes past the buffer (after the fill, which the statement
        // sets anyway) keeps its byte.
        EXPECT_EQ(raw_byte(ch.writes_out_at_end), 0u);
        // A file gets whole blocks only, each when a byte no longer fits,
        // and its tail at the close.
        const std::size_t n = expected_bytes(items).size();
        EXPECT_EQ(std::filesystem::file_size(path), n == 0 ? 0 : (n - 1) / textio::kBufferSize * textio::kBufferSize);
        textio::close(ch);
        EXPECT_EQ(textio::pending_error(), 0);
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void expect_same_bytes(const std::vector<Item>& items) {
        const std::string expected = expected_bytes(items);
        EXPECT_EQ(file_from("plain", items, through_plain_writes), expected);
        EXPECT_EQ(file_from("statements", items, through_statements), expected);
    }

    std::filesystem::path dir_;
};

TEST_F(StatementTest, AKeptFieldShownAgainAtOtherWidths) {
    // Each value is kept padded to the first width it is shown in; later
    // items show it wider, narrower than its text and at the kept width.
    const Homed homed = fields_homed_together();
    struct Case {
        const char* what;
        std::vector<Item> items;
    } cases[] = {
        {"wider, then narrower, then as kept",
         {real(0.0693, 5, 3), line(), real(0.0693, 9, 3), line(), real(0.0693, 2, 3), line(), real(0.0693, 5, 3),
          line()}},
        {"first shown narrower than its text",
         {real(5163.25, 0, 0), real(5163.25, 5, 0), real(5163.25, 16, 0), real(5163.25, 4, 0), line()}},
        {"the same value with other decimals is another field",
         {real(821.4567, 5, 0), real(821.4567, 5, 1), real(821.4567, 5, 3), real(821.4567, 9, 0), line()}},
        {"the same value, width and slot, other decimals",
         {real(homed.value, 9, 1), real(homed.value, 9, homed.decimals), line()}},
        {"first shown wider than its text, then narrower than kept",
         {real(0.0317, 9, 3), real(0.0317, 6, 3), real(0.0317, 5, 3), real(0.0317, 2, 3), line()}},
        {"repeated in one statement and in the next",
         {real(-0.0, 5, 3), real(-0.0, 5, 3), real(-0.0, 7, 3), line(), real(-0.0, 6, 3), real(-0.0, 5, 3), line()}},
        {"too wide to be kept",
         {real(123456789012345678.0, 5, 0), real(123456789012345678.0, 25, 0), real(2.5, 20, 1), real(2.5, 4, 1),
          line()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_same_bytes(c.items);
    }
}

TEST_F(StatementTest, ItemsThatRunPastTheBufferEnd) {
    // A lead-in of n bytes, then items of every kind that end just before,
    // at or past the 256th byte; a kept field needs its entry's whole room.
    for (int lead = 230; lead <= 260; ++lead) {
        SCOPED_TRACE(lead);
        std::vector<Item> items = {text(std::string(static_cast<std::size_t>(lead), 'a')),
                                   real(0.493, 5, 3),
                                   real(0.493, 12, 3),
                                   text("Py,кг=", 9),
                                   integer(-32768, 2),
                                   character('|', 3),
                                   real(65.7, 5, 1),
                                   line(),
                                   text(std::string(static_cast<std::size_t>(lead), 'b')),
                                   real(5163.0, 5, 0),
                                   prompt(),
                                   text(std::string(300, 'c'), 301),
                                   real(5163.0, 5, 0),
                                   line()};
        expect_same_bytes(items);
    }
}

TEST_F(StatementTest, ARunsWorthOfLines) {
    // The report's table pattern: the same few widths, values recurring
    // across lines, two hundred rows so that the buffer fills and empties
    // at every offset.
    std::vector<Item> items;
    for (int row = 0; row < 200; ++row) {
        const double y = 0.0493 * (row % 10 + 1);
        items.insert(items.end(), {character(' '), real(y, 5, 3), text("    "), real(118.0 * (row % 7), 5, 0),
                                   text("       "), real(y * 1000, 5, 0), text("  "), real(y / 3, 5, 1), line()});
    }
    expect_same_bytes(items);
}

} // namespace
