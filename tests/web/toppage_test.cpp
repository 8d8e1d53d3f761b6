/*
 * Checks the exact page the top page writer makes from a title: a Shift_JIS header, CRLF line
 * ends, and the title as heading.
 */
#include "web/toppage.h"

#include <gtest/gtest.h>

TEST(TopPage, TitleAsHeadingAndAPointerToTheCalendar) {
    // The title's <, > and & show that both TITLE and H1 are escaped.
    EXPECT_EQ(TopPageWriter(QStringLiteral("<わたし> & 日記")),
              QStringLiteral(
                  "<HTML>\r\n<HEAD>\r\n"
                  "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
                  "<TITLE>&lt;わたし&gt; &amp; 日記</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                  "<H1>&lt;わたし&gt; &amp; 日記</H1>\r\n"
                  "<P>左のカレンダーから日付を選んでください。</P>\r\n</BODY>\r\n</HTML>"));
}
