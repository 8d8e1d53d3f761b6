/*
 * Checks the era text of a day against a table holding the last and first day of each era. In that
 * text a first year is written 元年 and the weekday follows in brackets. It then checks EraOf and
 * EraYearText directly, including the empty result before 1873 and for an invalid date.
 */
#include "diary/era.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Era, EachEraFromItsFirstDayWithItsFirstYearAsGannen) {
    const struct {
        QDate date;
        QString text;
    } cases[] = {
        {QDate(1872, 12, 31), u"1872年12月31日(火)"_s}, // before the Gregorian calendar
        {QDate(1873, 1, 1), u"明治6年1月1日(水)"_s},
        {QDate(1912, 7, 29), u"明治45年7月29日(月)"_s},
        {QDate(1912, 7, 30), u"大正元年7月30日(火)"_s},
        {QDate(1926, 12, 24), u"大正15年12月24日(金)"_s},
        {QDate(1926, 12, 25), u"昭和元年12月25日(土)"_s},
        {QDate(1989, 1, 7), u"昭和64年1月7日(土)"_s},
        {QDate(1989, 1, 8), u"平成元年1月8日(日)"_s},
        {QDate(2019, 4, 30), u"平成31年4月30日(火)"_s},
        {QDate(2019, 5, 1), u"令和元年5月1日(水)"_s},
        {QDate(2026, 12, 13), u"令和8年12月13日(日)"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EraDateText(c.date), c.text) << c.date.toString(Qt::ISODate).toStdString();
    // A day before 1873 has no era, which is why its text in the table falls back to the plain
    // Gregorian year.
    EXPECT_EQ(EraOf(QDate(1872, 12, 31)), std::nullopt);
    EXPECT_EQ(EraOf(QDate()), std::nullopt);
    const auto reiwa = EraOf(QDate(2020, 1, 1));
    ASSERT_TRUE(reiwa);
    EXPECT_EQ(reiwa->era, u"令和"_s);
    EXPECT_EQ(reiwa->year, 2);
    EXPECT_EQ(EraYearText(QDate(2019, 12, 31)), u"令和元年"_s);
}
