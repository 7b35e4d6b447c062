/*
 * Table tests for ParseNumber, which accepts only an optional sign followed by decimal digits (and
 * a point fraction for floating types), and for the kilobyte size helpers.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace lumeno {
namespace {

TEST(NumberText, OnlyAWholeDecimalNumberParses)
{
    const struct {
        const char* Text;
        std::optional<int> Value;
    } rows[] = {
        {"17", 17},
        {"+17", 17},
        {"-17", -17},
        {"0", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"17a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseNumber<int>(row.Text), row.Value) << '"' << row.Text << '"';
}

TEST(NumberText, FractionsUseAPointWhateverTheLocale)
{
    // The name is copied into a string because the next setlocale call may overwrite the text it
    // returns.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(ParseNumber<double>("+2.5"), 2.5);
    EXPECT_EQ(ParseNumber<long double>("-0.25"), -0.25L);
    // Under a comma locale, a comma still does not parse.
    EXPECT_EQ(ParseNumber<double>("0,5"), std::nullopt);
    std::setlocale(LC_NUMERIC, old.c_str());
}

TEST(NumberText, SizeInKilobytesCountsAStartedOne)
{
    const struct {
        std::int64_t Bytes;
        std::int64_t Kilo;
    } rows[] = {{0, 1},    {1023, 1}, {1024, 2},
                {2047, 2}, {-1, 1},   {std::int64_t(1) << 40, (std::int64_t(1) << 30) + 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(KiloBytes(row.Bytes), row.Kilo) << row.Bytes;
        EXPECT_EQ(SizeText(row.Bytes), std::to_string(row.Kilo) + "K") << row.Bytes;
    }
}

} // namespace
} // namespace lumeno
