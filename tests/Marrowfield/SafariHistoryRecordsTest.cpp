// A Safari history visit: defaults, one item, and the visit texts made once.
#include "Marrowfield/SafariHistoryRecords.h"
#include "RecordChecks.h"

namespace {

TEST(SafariHistoryRecordsTest, NewVisitIsOneItemWithoutHistoryItem)
{
    SafariHistoryEntity visit;
    // The helper tells null from empty: title must be empty but not null, domainExpansion null.
    expectDefaults(visit,
        { { "historyItem", -1 }, { "loadSuccessful", true }, { "httpNonGet", false }, { "synthesized", false },
            { "forwardURL", QStringLiteral("") }, { "title", QStringLiteral("") },
            { "lastVisiteDateStr", QStringLiteral("") }, { "domainExpansion", QString() }, { "visitCount", 0 } });
    EXPECT_TRUE(visit.dailyVisitCounts().isNull());
    EXPECT_TRUE(visit.redirectSourceUrl().isEmpty());
    EXPECT_EQ(visit.totalCount(), 1u);
    // A new visit counts as selected before any state is set.
    EXPECT_EQ(visit.selectedCount(), 1u);
    visit.setCheckState(CheckState::Mixed);
    EXPECT_EQ(visit.selectedCount(), 0u);
}

TEST(SafariHistoryRecordsTest, VisitTextsAreMadeOnceFromTheFirstTime)
{
    const GmtZone gmt;
    SafariHistoryEntity visit;
    // These early reads must not fix the empty results for good: the same calls have to give real
    // texts once a time is set.
    EXPECT_FALSE(visit.visitedDate().isValid());
    EXPECT_TRUE(visit.visitedDateStr().isEmpty());
    EXPECT_TRUE(visit.visitedTimeStr().isEmpty());
    // 2019-03-05 14:30 GMT, in seconds since 2001.
    visit.lastVisitedDate = 573489000;
    // 573489000 plus the 978307200 seconds between 1970 and 2001 is 1551796200, the Tuesday
    // expected here.
    EXPECT_EQ(visit.visitedDateStr(), QStringLiteral("Tuesday,Mar 05,2019,14:30"));
    EXPECT_EQ(visit.visitedTimeStr(), QStringLiteral("14:30"));
    const QDateTime made = visit.visitedDate();
    // The later time is ignored by the date and both texts, so the field must have its final value
    // before the first valid read.
    visit.lastVisitedDate = 600000000;
    EXPECT_EQ(visit.visitedDate(), made);
    EXPECT_EQ(visit.visitedDateStr(), QStringLiteral("Tuesday,Mar 05,2019,14:30"));
    EXPECT_EQ(visit.visitedTimeStr(), QStringLiteral("14:30"));
}

} // namespace
