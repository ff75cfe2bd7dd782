// Applications of a phone backup and their files: both start selected.
#include "Marrowfield/AppDataRecords.h"
#include "RecordChecks.h"

namespace {

TEST(AppDataRecordsTest, NewRecordsAreSelectedAndEmpty)
{
    AppEntityEx app;
    // The names are plain text, so the compiler does not notice a renamed field; a spelling such
    // as vidoeSelectedCount has to match the record letter for letter.
    expectDefaults(app,
        { { "appPath", QStringLiteral("/") }, { "appName", QStringLiteral("") }, { "mode", QStringLiteral("") },
            { "isSelected", true }, { "photoSize", quint64(0) }, { "documentSize", quint64(0) },
            { "vidoeSelectedCount", 0 }, { "photoCheckState", qint64(1) }, { "docCheckState", qint64(1) },
            { "audioCheckState", qint64(1) }, { "videoCheckState", qint64(1) } });
    EXPECT_TRUE(app.appIcon().isNull());
    // One entry goes into the photo list only. If two kinds shared a list, it would turn up in one
    // of the three checked next.
    app.appPhotoArray().append(std::make_shared<AppDataEntity>());
    for (const AppDataFiles* kind : { &app.appDocumentArray(), &app.appVideosArray(), &app.appAudiosArray() })
        EXPECT_TRUE(kind->isEmpty()) << "each kind has a list of its own";
    // 5 << 30 is 5368709120, more than 32 bits hold, and it is read back through the property
    // system.
    app.videoSize = quint64(5) << 30;
    EXPECT_EQ(app.property("videoSize").toULongLong(), quint64(5) << 30);

    AppDataEntity file;
    expectDefaults(file,
        { { "isSelected", true }, { "isload", false }, { "appFileLenght", qint64(0) },
            { "appDomain", QStringLiteral("") }, { "appFilePath", QStringLiteral("") },
            { "appFileName", QStringLiteral("") }, { "key", QStringLiteral("") } });
    // The total is what was set, 7, while appFileLenght is still 0.
    file.setTotalSize(7);
    EXPECT_EQ(file.totalSize(), 7u) << "stored totals";
}

} // namespace
