/*
 * Checks the lookups that turn device codes into readable text: a region code into an ISO country
 * code, and a product type into a numeric family and from there into a name or a category. Each
 * test runs a table of samples through one loop and prints the row's key when a check fails. The
 * tests share no state and can run in any order.
 */
#include "Corvath/category/NSStringExtendToolDevices.h"

#include <gtest/gtest.h>

using namespace ExtendTool;

TEST(DeviceNames, RegionCodes)
{
    // The exact count makes an added or lost region show up here, even one that the samples below
    // leave out.
    EXPECT_EQ(regionCodeMaps().size(), 52);
    const struct {
        const char* region;
        const char* iso;
    } cases[] = {
        { "LL", "US" },
        { "B", "GB" },
        { "GB", "BG" },
        { "ZA", "SG" },
        { "SO", "ZA" },
        { "Y", "ES" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(regionCodeToISOCode(QString::fromLatin1(c.region)), QString::fromLatin1(c.iso)) << c.region;
    // The lookup is case-sensitive, and a miss gives a null string. The check uses isNull because
    // Qt's == treats null and empty strings as equal.
    EXPECT_TRUE(regionCodeToISOCode(QStringLiteral("ll")).isNull());
    EXPECT_TRUE(regionCodeToISOCode(QString()).isNull());
}

TEST(DeviceNames, ProductTypesFamiliesAndNames)
{
    const struct {
        const char* productType;
        int64_t family;
        const char* name;
    } cases[] = {
        { "iPhone10,6", 2021, "iPhone X" },
        { "iPad14,2", 5006, "iPad Mini 6" },
        { "iPod9,1", 1007, "iPod Touch 7" },
        { "iPad8,12", 6004, "iPad Pro 4" },
        { "iPhone15,3", 2041, "iPhone 14 Pro Max" },
        { "iphone10,6", 0, "Other Device" },
        { "Watch1,1", 0, "Other Device" },
        { "", 0, "Other Device" },
    };
    for (const auto& c : cases) {
        // The family found here feeds the next lookup, so each row checks the whole chain:
        // "Watch1,1" gives 0, and 0 gives "Other Device".
        const int64_t family = toFamily(QString::fromLatin1(c.productType));
        EXPECT_EQ(family, c.family) << c.productType;
        EXPECT_EQ(deviceTypeFromFamily(family), QString::fromLatin1(c.name)) << c.productType;
    }
    // A nonzero family without a name, even one among the iPhone numbers, gives "Unknown Device"
    // instead.
    EXPECT_EQ(deviceTypeFromFamily(2013), QStringLiteral("Unknown Device"));
    EXPECT_EQ(deviceTypeFromFamily(8), QStringLiteral("Unknown Device"));
    EXPECT_EQ(deviceTypeFromFamily(6008), QStringLiteral("iPad Pro 8"));
    EXPECT_EQ(deviceTypeFromFamily(5), QStringLiteral("iPod Gen4"));
}

TEST(DeviceNames, Categories)
{
    // The bare thousands mark the edges: 1000, 2000 and 3000 have no category, while 4000 is an
    // iPad without a detailed name.
    const struct {
        int64_t family;
        const char* plain;
        const char* detailed;
    } cases[] = {
        { 4003, "iPad", "iPad air" },
        { 128, "iPod", "iPod shuffle" },
        { 10, "iPod", "" },
        { 3, "iPod", "iPod mini" },
        { 11, "iPod", "iPod classic" },
        { 19, "iPod", "iPod nano" },
        { 1005, "iPod touch", "iPod touch" },
        { 2025, "iPhone", "iPhone" },
        { 5002, "iPad", "iPad mini" },
        { 6008, "iPad", "iPad pro" },
        { 1000, "", "" },
        { 2000, "", "" },
        { 3000, "", "" },
        { 4000, "iPad", "" },
        { -3, "iPod", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deviceCategoryFromFamily(c.family, false), QString::fromLatin1(c.plain)) << c.family;
        EXPECT_EQ(deviceCategoryFromFamily(c.family, true), QString::fromLatin1(c.detailed)) << c.family;
    }
}
