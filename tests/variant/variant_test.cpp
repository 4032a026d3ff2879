// One variant from its four texts to one outcome: each course, each stop
// and each refusal, with its status token and its words in both languages.
#include <gtest/gtest.h>

#include <string>

#include "textio/stop.h"
#include "variant/variant.h"

namespace {

using variant::Course;
using words::Lang;

struct Case {
    const char *gs, *skr, *prpos, *po;
    Course course;
    const char* status; // the table's status cell
    const char* en;     // a part of the reason in English
    const char* ru;     // ... and in Russian
};

// The figures are the program's own for these inputs: 821 kg at the
// typical case, 927 kg on the no-overshoot course whatever the weight.
const Case kCases[] = {
    {"1000", "15", "1", "2", Course::Balance, "converged", "", ""},
    {"5000", "15", "1", "2", Course::NoOvershoot, "no-overshoot", "927 kg is the load there, not a balance",
     "927 кг — нагрузка в этой точке, а не баланс"},
    {"3000", "18", "1", "4", Course::NoOvershoot, "no-overshoot", "all the way to 0.70 m", "вплоть до 0.70 м"},
    {"30", "15", "1", "2", Course::Endless, "endless", "exceeds the normative work at every deflection",
     "превышает нормируемую при любом прогибе оси"},
    {"1000", "15", "1", "0", Course::Stop, "stop 200", "division by zero: a tyre pressure PO of 0",
     "деление на ноль: давление в пневматике PO равно 0"},
    {"1000", "0", "1", "2", Course::Stop, "stop 200", "a wing area SKR of 0", "площадь крыла SKR равна 0"},
    {"0", "0", "1", "2", Course::Stop, "stop 207", "invalid operation: a weight GS of 0 on a wing area SKR of 0",
     "недопустимая операция: вес GS и площадь крыла SKR равны 0"},
    {"1000", "15", "1", "1e-307", Course::Stop, "stop 205",
     "is too small: the tyre's work overflows in the balance search",
     "слишком мало: переполняется работа пневматика при поиске баланса"},
    {"1000", "15", "1", "5e-306", Course::Stop, "stop 205", "in the table of deflections", "в таблице прогибов"},
    {"1e400", "15", "1", "2", Course::Stop, "stop 205", "the weight GS '1e400' is too large",
     "вес GS '1e400' — слишком большое число"},
    {"1000", "1e-9863", "1", "2", Course::Stop, "stop 205", "overflows the extended range",
     "переполняется расширенный формат"},
    {"1,5", "15", "1", "2", Course::Refused, "refused", "has a decimal comma: the program reads a decimal point (1.5)",
     "с десятичной запятой, а программа читает десятичную точку (1.5)"},
    {"1 000", "15", "1", "2", Course::Refused, "refused", "is more than one number: the prompt would read 1 and",
     "больше, чем одно число: запрос прочёл бы 1, а"},
    {"1000 кг", "15", "1", "2", Course::Refused, "refused", "'1000 кг' is more than one number", "'1000 кг' — больше"},
    {"1000", "15", "1", "2,5x", Course::Refused, "refused", "the tyre pressure PO '2,5x' is not a number",
     "давление в пневматике PO '2,5x' — не число"},
    {"1000", "15", "40000", "2", Course::Refused, "refused",
     "lies outside -32768..32767; at its prompt the program stops with 201", "вне пределов -32768..32767"},
    {"1000", "15", "1.0", "2", Course::Refused, "refused", "is not an integer", "не целое число"},
    {"", "15", "1", "2", Course::Refused, "refused", "the weight GS '' holds no number", "вес GS '': числа нет"},
    // The program's order of reads: the area's overflow is reported by the
    // next read, so the bad flag read before it is met first.
    {"1000", "1e400", "x", "2", Course::Refused, "refused", "PRPOS 'x' is not an integer",
     "PRPOS 'x' — не целое число"},
};

TEST(Variant, EachOutcomeWithItsStatusAndWords) {
    textio::fp_init();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.gs) + " " + c.skr + " " + c.prpos + " " + c.po);
        const variant::Outcome o = variant::run({c.gs, c.skr, c.prpos, c.po});
        EXPECT_EQ(o.course, c.course);
        EXPECT_EQ(variant::status(o), c.status);
        const std::string en = variant::reason(o, Lang::En), ru = variant::reason(o, Lang::Ru);
        if (c.course == Course::Balance) {
            EXPECT_EQ(en, "");
            EXPECT_EQ(ru, "");
        } else {
            EXPECT_NE(en.find(c.en), std::string::npos) << en;
            EXPECT_NE(ru.find(c.ru), std::string::npos) << ru;
        }
        EXPECT_EQ(textio::fp_fault(), 0) << "the flags are clear for the next variant";
    }
}

TEST(Variant, BalanceHoldsTheProgramsFigures) {
    textio::fp_init();
    const variant::Outcome o = variant::run({"1000", "15", "1", "2"});
    ASSERT_EQ(o.course, Course::Balance);
    EXPECT_EQ(o.st.YMAX, 0.4927712755679787);
    EXPECT_EQ(o.st.PYMAX, 8058.442715645946);
    EXPECT_EQ(o.search.restarts, 50);
    EXPECT_EQ(o.search.evaluations, 171);
    EXPECT_TRUE(o.shown);
    EXPECT_TRUE(o.reported);
    EXPECT_EQ(variant::verdict(o, Lang::Ru), "баланс работ найден");
}

// A stop in the sweep comes after the result line: the outcome keeps what
// the screen showed, and only that, on every platform alike.
TEST(Variant, StopInTheSweepKeepsTheResultLine) {
    textio::fp_init();
    const variant::Outcome o = variant::run({"1000", "15", "1", "5e-306"});
    ASSERT_EQ(o.course, Course::Stop);
    EXPECT_EQ(o.place, variant::Place::Sweep);
    EXPECT_TRUE(o.shown);
    EXPECT_FALSE(o.reported);
    EXPECT_GT(o.st.A, 142.24);
    EXPECT_LE(o.st.A, 926.5357);
    EXPECT_EQ(o.st.MY[10], 0.0) << "nothing of the sweep is kept";
}

// Only the reading, for a study's given inputs.
TEST(Variant, ReadingAlone) {
    textio::fp_init();
    variant::Outcome o;
    EXPECT_TRUE(variant::read({" 1000 ", "15", "$1", "0"}, o));
    EXPECT_EQ(o.st.GS, 1000);
    EXPECT_EQ(o.st.PRPOS, 1);
    EXPECT_EQ(o.st.PO, 0) << "a zero pressure reads; it stops only when run";
    EXPECT_FALSE(variant::read({"1000", "15", "1", "abc"}, o));
    EXPECT_EQ(o.course, Course::Refused);
    EXPECT_EQ(o.input, variant::Input::PO);
}

} // namespace
