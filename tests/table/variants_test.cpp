// The table's variants read record by record (table.h): columns matched in
// any case of both alphabets, a name given twice told with both spellings,
// and a row's inputs as the table computes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "table/table.h"

namespace {

// Feeds a string held in memory to table::Variants, so a test can spell out its table as a
// literal. After open() takes the header, lookups and next() use the same reader. A repeated pymax
// is accepted and told on request, while a repeated gs makes open() fail.
class TextInput final : public table::Input {
public:
    explicit TextInput(std::string text) : text_(std::move(text)) {}
    Got read(char* buffer, std::size_t capacity) override {
        // at_ never passes the end of text_, so the unsigned subtraction cannot wrap; once the
        // text is used up, n is 0.
        const std::size_t n = std::min(capacity, text_.size() - at_);
        std::memcpy(buffer, text_.data() + at_, n);
        at_ += n;
        return {n, false};
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

TEST(Variants, ColumnsMatchInAnyCaseOfBothAlphabets) {
    TextInput in("СТУДЕНТ;Ёлка;gs;skr;prpos;po;Pymax;pYMAX\r\nИванов;1;1000,5;15;1;2;821;820\r\n");
    table::Variants v(in);
    std::string message;
    ASSERT_EQ(v.open(words::Lang::En, message), table::Summary::Kind::Done) << message;
    EXPECT_EQ(v.column("студент"), 0u);
    EXPECT_EQ(v.column("Студент"), 0u);
    EXPECT_EQ(v.column("ёлка"), 1u);
    EXPECT_EQ(v.column("PYMAX"), 6u) << "the first of two";
    EXPECT_EQ(v.column("ymax"), table::kNoColumn);
    // Columns count from 1 in the message but from 0 in column(), so index 6 above is column 7
    // here.
    EXPECT_EQ(v.named_twice("pymax", words::Lang::En),
              "the header names the column pymax twice: 'Pymax' (column 7) and 'pYMAX' (column 8)");
    EXPECT_EQ(v.named_twice("Pymax", words::Lang::Ru),
              "в заголовке столбец pymax назван дважды: 'Pymax' (столбец 7) и 'pYMAX' (столбец 8)");
    EXPECT_EQ(v.named_twice("студент", words::Lang::En), "");
    table::VariantRecord r;
    ASSERT_TRUE(v.next(r, words::Lang::En));
    EXPECT_EQ(r.fault, "");
    // Semicolons separate this table, so 1000,5 stays one cell; gs is the third column but the
    // first input.
    EXPECT_EQ(r.input[0], "1000.5");
    EXPECT_EQ(r.cells.size(), 8u);
    EXPECT_EQ(r.cells[0], "Иванов");
}

TEST(Variants, AnInputColumnTwiceIsRefusedNamingBoth) {
    TextInput in("gs\tskr\tprpos\tpo\tGs\r\n");
    table::Variants v(in);
    std::string message;
    // The header alone decides this: no row follows it.
    EXPECT_EQ(v.open(words::Lang::En, message), table::Summary::Kind::BadHeader);
    EXPECT_EQ(message, "the header names the column gs twice: 'gs' (column 1) and 'Gs' (column 5)");
}

} // namespace
