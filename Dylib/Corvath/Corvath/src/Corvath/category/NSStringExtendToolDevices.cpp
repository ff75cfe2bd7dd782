/*
 * Turns model region letters into country codes, and product types into family codes, names and
 * categories, by looking them up in two constant tables. The usual path is toFamily first, then
 * its code into deviceTypeFromFamily or deviceCategoryFromFamily: "iPhone12,1" gives 2025, which
 * gives "iPhone 11" and "iPhone". Categories are not stored in the table but follow from the
 * code's number range, so a new family needs a code inside the right range as well as a row. The
 * one thing built at run time is a hash from product type to code, made on first use, so no setup
 * call is needed.
 */
#include "Corvath/category/NSStringExtendToolDevices.h"

#include <QHash>

#include <utility>

namespace ExtendTool {

namespace {
// The keys are region letters, not country codes, even where they look alike: "GB" stands for BG,
// while "B" stands for GB, and "ZA" stands for SG. Keys are unique, which keeps the linear search
// and the map in agreement. Values repeat ("F" and "FB" both give FR), so the table cannot be
// inverted one to one.
constexpr std::pair<const char*, const char*> kRegions[] = {
    { "CH", "CN" },
    { "ZP", "HK" },
    { "TA", "TW" },
    { "AE", "AE" },
    { "J", "JP" },
    { "KH", "KR" },
    { "PP", "PH" },
    { "ZA", "SG" },
    { "X", "AU" },
    { "MY", "MY" },
    { "B", "GB" },
    { "VN", "VN" },
    { "RS", "RU" },
    { "HN", "IN" },
    { "LL", "US" },
    { "C", "CA" },
    { "E", "MX" },
    { "BZ", "BR" },
    { "LE", "AR" },
    { "ZQ", "JM" },
    { "LZ", "CL" },
    { "ID", "ID" },
    { "IP", "IT" },
    { "F", "FR" },
    { "LT", "LT" },
    { "FD", "AT" },
    { "KN", "NO" },
    { "GR", "GR" },
    { "KS", "SE" },
    { "PO", "PT" },
    { "EE", "EE" },
    { "RR", "RO" },
    { "AB", "EG" },
    { "FB", "FR" },
    { "LA", "PA" },
    { "D", "DE" },
    { "DN", "DE" },
    { "SO", "ZA" },
    { "TU", "TR" },
    { "CR", "HR" },
    { "SL", "SK" },
    { "CZ", "CZ" },
    { "LV", "LV" },
    { "MM", "ES" },
    { "GB", "BG" },
    { "MG", "HU" },
    { "HB", "IL" },
    { "LP", "PL" },
    { "T", "IT" },
    { "NZ", "NZ" },
    { "TH", "TH" },
    { "Y", "ES" },
};

// One family code with its display name and the product types that belong to it. The
// initializer_list does not own its elements; it stays valid because kFamilies has static storage
// and the lists' backing arrays live as long.
struct Family {
    int64_t code;
    const char* name;
    std::initializer_list<const char*> productTypes;
};

// Rows with an empty list give a name to a code but can never be the result of toFamily. Codes are
// unique, names are not: 4 and 5 are both "iPod Gen4". The order of rows does not matter for
// lookups as long as each product type stands in one row; if it stood in two, the later row would
// win in the hash.
const Family kFamilies[] = {
    { 0, "Other Device", {} },
    { 1, "iPod Gen 1", {} },
    { 2, "iPod Gen 3", {} },
    { 3, "iPod Mini", {} },
    { 4, "iPod Gen4", {} },
    { 5, "iPod Gen4", {} },
    { 6, "iPod Gen5", {} },
    { 7, "iPod Nano 1", {} },
    { 9, "iPod Nano 2", {} },
    { 11, "iPod Classic", {} },
    { 12, "iPod Nano 3", {} },
    { 15, "iPod Nano 4", {} },
    { 16, "iPod Nano 5", {} },
    { 17, "iPod Nano 6", {} },
    { 18, "iPod Nano 7", {} },
    { 128, "iPod Shuffle 1", {} },
    { 130, "iPod Shuffle 2", {} },
    { 132, "iPod Shuffle 3", {} },
    { 133, "iPod Shuffle 4", {} },
    { 6006, "iPad Pro 6", {} },
    { 6007, "iPad Pro 7", {} },
    { 6008, "iPad Pro 8", {} },
    { 1001, "iPod Touch 1", { "iPod1,1" } },
    { 1002, "iPod Touch 2", { "iPod2,1" } },
    { 1003, "iPod Touch 3", { "iPod3,1" } },
    { 1004, "iPod Touch 4", { "iPod4,1" } },
    { 1005, "iPod Touch 5", { "iPod5,1" } },
    { 1006, "iPod Touch 6", { "iPod7,1" } },
    { 1007, "iPod Touch 7", { "iPod9,1" } },
    { 2001, "iPhone", { "iPhone1,1" } },
    { 2002, "iPhone 3G", { "iPhone1,2" } },
    { 2003, "iPhone 3GS", { "iPhone2,1" } },
    { 2004, "iPhone 4", { "iPhone3,1", "iPhone3,2", "iPhone3,3" } },
    { 2005, "iPhone 4S", { "iPhone4,1" } },
    { 2006, "iPhone 5", { "iPhone5,1", "iPhone5,2" } },
    { 2007, "iPhone 5C", { "iPhone5,3", "iPhone5,4" } },
    { 2008, "iPhone 5S", { "iPhone6,1", "iPhone6,2" } },
    { 2009, "iPhone 6", { "iPhone7,2" } },
    { 2010, "iPhone 6 Plus", { "iPhone7,1" } },
    { 2011, "iPhone 6S", { "iPhone8,1" } },
    { 2012, "iPhone 6S Plus", { "iPhone8,2" } },
    { 2016, "iPhone SE", { "iPhone8,4" } },
    { 2017, "iPhone 7", { "iPhone9,1", "iPhone9,3" } },
    { 2018, "iPhone 7 Plus", { "iPhone9,2", "iPhone9,4" } },
    { 2019, "iPhone 8", { "iPhone10,1", "iPhone10,4" } },
    { 2020, "iPhone 8 Plus", { "iPhone10,2", "iPhone10,5" } },
    { 2021, "iPhone X", { "iPhone10,3", "iPhone10,6" } },
    { 2022, "iPhone XS", { "iPhone11,2" } },
    { 2023, "iPhone XS Max", { "iPhone11,4", "iPhone11,6" } },
    { 2024, "iPhone XR", { "iPhone11,8" } },
    { 2025, "iPhone 11", { "iPhone12,1" } },
    { 2026, "iPhone 11 Pro", { "iPhone12,3" } },
    { 2027, "iPhone 11 Pro Max", { "iPhone12,5" } },
    { 2028, "iPhone SE 2", { "iPhone12,8" } },
    { 2029, "iPhone 12 mini", { "iPhone13,1" } },
    { 2030, "iPhone 12", { "iPhone13,2" } },
    { 2031, "iPhone 12 Pro", { "iPhone13,3" } },
    { 2032, "iPhone 12 Pro Max", { "iPhone13,4" } },
    { 2033, "iPhone 13 mini", { "iPhone14,4" } },
    { 2034, "iPhone 13", { "iPhone14,5" } },
    { 2035, "iPhone 13 Pro", { "iPhone14,2" } },
    { 2036, "iPhone 13 Pro Max", { "iPhone14,3" } },
    { 2037, "iPhone SE 3", { "iPhone14,6" } },
    { 2038, "iPhone 14", { "iPhone14,7" } },
    { 2039, "iPhone 14 Plus", { "iPhone14,8" } },
    { 2040, "iPhone 14 Pro", { "iPhone15,2" } },
    { 2041, "iPhone 14 Pro Max", { "iPhone15,3" } },
    { 3001, "iPad 1", { "iPad1,1" } },
    { 3002, "iPad 2", { "iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4" } },
    { 3003, "The New iPad", { "iPad3,1", "iPad3,2", "iPad3,3" } },
    { 3004, "iPad 4", { "iPad3,4" } },
    { 3005, "iPad 5", { "iPad6,11", "iPad6,12" } },
    { 3006, "iPad 6", { "iPad7,5", "iPad7,6" } },
    { 3007, "iPad 7", { "iPad7,11", "iPad7,12" } },
    { 3008, "iPad 8", { "iPad8,13", "iPad11,6", "iPad11,7" } },
    { 3009, "iPad 9", { "iPad12,1", "iPad12,2" } },
    { 4001, "iPad Air", { "iPad4,1", "iPad4,2", "iPad4,3" } },
    { 4002, "iPad Air 2", { "iPad5,3", "iPad5,4" } },
    { 4003, "iPad Air 3", { "iPad11,3", "iPad11,4" } },
    { 4004, "iPad Air 4", { "iPad13,1", "iPad13,2" } },
    { 4005, "iPad Air 5", { "iPad13,16", "iPad13,17" } },
    { 5001, "iPad Mini", { "iPad2,5", "iPad2,6", "iPad2,7" } },
    { 5002, "iPad Mini 2", { "iPad4,4", "iPad4,5" } },
    { 5003, "iPad Mini 3", { "iPad4,7", "iPad4,8", "iPad4,9" } },
    { 5004, "iPad Mini 4", { "iPad5,1", "iPad5,2" } },
    { 5005, "iPad Mini 5", { "iPad11,1", "iPad11,2" } },
    { 5006, "iPad Mini 6", { "iPad14,1", "iPad14,2" } },
    { 6001, "iPad Pro",
        { "iPad6,3", "iPad6,4", "iPad6,7", "iPad6,8", "iPad7,3", "iPad7,4", "iPad8,1", "iPad8,2", "iPad8,3",
            "iPad8,4" } },
    { 6002, "iPad Pro 2", { "iPad7,1", "iPad7,2", "iPad8,9", "iPad8,10" } },
    { 6003, "iPad Pro 3",
        { "iPad8,5", "iPad8,6", "iPad8,7", "iPad8,8", "iPad13,4", "iPad13,5", "iPad13,6", "iPad13,7" } },
    { 6004, "iPad Pro 4", { "iPad8,11", "iPad8,12" } },
    { 6005, "iPad Pro 5", { "iPad13,8", "iPad13,9", "iPad13,10", "iPad13,11" } },
};

const QHash<QString, int64_t>& productTypeFamilies()
{
    // Inverts kFamilies into product type to code. The lambda runs once, on the first call, under
    // the language's thread-safe static initialisation; afterwards the table is only read, so the
    // returned reference can be used from several threads.
    static const QHash<QString, int64_t> table = [] {
        QHash<QString, int64_t> h;
        for (const Family& f : kFamilies) {
            for (const char* t : f.productTypes)
                h.insert(QString::fromLatin1(t), f.code);
        }
        return h;
    }();
    return table;
}

} // namespace

QMap<QString, QString> regionCodeMaps()
{
    QMap<QString, QString> map;
    // QMap orders by key, so iterating the result follows the alphabet and not the table.
    for (const auto& [region, iso] : kRegions)
        map.insert(QString::fromLatin1(region), QString::fromLatin1(iso));
    return map;
}

QString regionCodeToISOCode(const QString& self)
{
    for (const auto& [region, iso] : kRegions) {
        // The match is exact and case-sensitive: "CH" gives "CN", while "ch" or "CH/A" gives null.
        // The caller has to cut the region letters out of the model number first.
        if (self == QLatin1String(region))
            return QString::fromLatin1(iso);
    }
    return {};
}

int64_t toFamily(const QString& self)
{
    if (self.isEmpty())
        return 0;
    // An unknown product type gives 0, which is itself a row in kFamilies, so deviceTypeFromFamily
    // then answers "Other Device". "Unknown Device" is left for codes that have no row.
    return productTypeFamilies().value(self, 0);
}

QString deviceTypeFromFamily(int64_t family)
{
    for (const Family& f : kFamilies) {
        // Codes are compared exactly and not by range, so 8, which lies between two nano rows, has
        // no name even though deviceCategoryFromFamily gives it a detailed category.
        if (f.code == family)
            return QString::fromLatin1(f.name);
    }
    return QStringLiteral("Unknown Device");
}

QString deviceCategoryFromFamily(int64_t family, bool ofDetails)
{
    // The coarse answer depends only on the thousands. The round codes 1000, 2000 and 3000 belong
    // to no group and fall through to "".
    if (!ofDetails) {
        if (family < 1000)
            return QStringLiteral("iPod");
        if (family > 1000 && family < 2000)
            return QStringLiteral("iPod touch");
        if (family > 2000 && family < 3000)
            return QStringLiteral("iPhone");
        // There is no upper bound, because the 3000, 4000, 5000 and 6000 groups are all tablets:
        // 3001, 4001, 5001 and 6001 all give "iPad". They are told apart only with details.
        if (family > 3000)
            return QStringLiteral("iPad");
        return QString(QLatin1String(""));
    }
    // Below 1000 the kinds are interleaved, with the mini at 3 between gen models and the classic
    // at 11 between nanos, so these codes are listed singly and the rest go by range.
    switch (family) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
        return QStringLiteral("iPod gen");
    case 3:
        return QStringLiteral("iPod mini");
    case 11:
        return QStringLiteral("iPod classic");
    default:
        break;
    }
    // Two ranges, to leave out 10 and 11. Unused codes inside them, such as 8 or 13, still count
    // as nano.
    if ((family >= 7 && family <= 9) || (family >= 12 && family <= 20))
        return QStringLiteral("iPod nano");
    // Covers the shuffle rows 128 to 133 with room around them. Codes from 21 to 100 match nothing
    // and end at the empty string.
    if (family >= 101 && family <= 999)
        return QStringLiteral("iPod shuffle");
    if (family >= 1001 && family <= 1999)
        return QStringLiteral("iPod touch");
    if (family >= 2001 && family <= 2999)
        return QStringLiteral("iPhone");
    if (family >= 3001 && family <= 3999)
        return QStringLiteral("iPad");
    if (family >= 4001 && family <= 4999)
        return QStringLiteral("iPad air");
    if (family >= 5001 && family <= 5999)
        return QStringLiteral("iPad mini");
    // Open-ended, so every code from 6001 up is a pro, including 6006 to 6008, which have names
    // but no product types.
    if (family >= 6001)
        return QStringLiteral("iPad pro");
    // Reached by 0, 10, 21 to 100 and the round thousands up to 6000. The result is empty but not
    // null.
    return QString(QLatin1String(""));
}

} // namespace ExtendTool
