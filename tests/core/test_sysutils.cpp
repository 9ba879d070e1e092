/*
 * Checks the text of IntToStr and the rounding of MulDiv with tables of rows. CAPTURE names the
 * row in a failure's report, and CHECK lets the later rows still run.
 */
#include <doctest/doctest.h>

#include <limits>

#include "sysutils.h"

TEST_CASE("IntToStr gives plain decimal digits") {
    struct Row {
        const char* what;
        std::int32_t value;
        const char* text;
    };
    for (const Row& row : {Row{"zero", 0, "0"}, Row{"one digit", 6, "6"}, Row{"no leading zeros or blanks", 1000, "1000"},
                           Row{"negative", -42, "-42"},
                           Row{"largest", std::numeric_limits<std::int32_t>::max(), "2147483647"},
                           Row{"smallest", std::numeric_limits<std::int32_t>::min(), "-2147483648"}}) {
        CAPTURE(row.what);
        CHECK(IntToStr(row.value) == row.text);
    }
}

TEST_CASE("MulDiv rounds half away from zero") {
    struct Row {
        const char* what;
        int a, b, c, result;
    };
    // The quotient a * b / c goes to the nearest integer, and a tie goes away from zero: 5 * 1 / 2
    // = 2.5 gives 3 and -2.5 gives -3. 56 * 14 / 13 = 60.3 gives 60, and -11 * 14 / 13 = -11.8
    // gives -12, where truncation would give -11.
    for (const Row& row : {Row{"exact", 170, 26, 13, 340}, Row{"half up", 5, 1, 2, 3}, Row{"below half", 56, 14, 13, 60},
                           Row{"negative half", -5, 1, 2, -3}, Row{"negative font height", -11, 14, 13, -12}}) {
        CAPTURE(row.what);
        CHECK(MulDiv(row.a, row.b, row.c) == row.result);
    }
}
