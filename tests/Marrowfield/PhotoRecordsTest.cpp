// Albums, bursts and photos: the callbacks of an album, its tick state over
// existing photos, a photo's totals, and equality and hashing.
#include "Marrowfield/PhotoRecords.h"
#include "Marrowfield/PhotoEntity.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMetaProperty>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

// Each photo is 100 bytes. The one-argument setCheckState sets its tick before any album holds it,
// so nothing has to be told.
std::shared_ptr<PhotoFile> photo(qint64 zpk, bool exists, CheckState state)
{
    auto p = std::make_shared<PhotoFile>();
    p->setPhotoZpk(zpk);
    p->setPhotoSize(100);
    p->setFileIsExist(exists);
    p->setCheckState(state);
    return p;
}

TEST(PhotoRecordsTest, AlbumReportsAddedAndRemovedPhotos)
{
    auto album = std::make_shared<PhotoAlbum>();
    // Both lists hold shared pointers, so the comparisons below check for the very same object and
    // not for an equal one.
    QList<std::shared_ptr<Base>> found, removed;
    album->setCbPhotoFound([&found](const std::shared_ptr<Base>& p) { found.append(p); });
    album->setCbPhotoRemoved([&removed](const std::shared_ptr<Base>& p) { removed.append(p); });
    const auto first = photo(1, true, CheckState::On);
    album->addPhoto(first);
    // Over these two adds of one photo the callback runs twice, first with a null pointer and then
    // with the photo. A callback must therefore accept null.
    album->addPhoto(first);
    EXPECT_EQ(found, (QList<std::shared_ptr<Base>> { nullptr, first }));
    EXPECT_TRUE(album->loaded());

    // A photo the album does not hold is passed over: the removed callback stays silent.
    album->removePhoto(photo(2, true, CheckState::On));
    EXPECT_TRUE(removed.isEmpty());
    album->removePhoto(first);
    EXPECT_EQ(removed, (QList<std::shared_ptr<Base>> { first }));
    EXPECT_TRUE(album->childs().isEmpty());
}

TEST(PhotoRecordsTest, AlbumTickStateCountsExistingPhotos)
{
    // Each row describes two photos by index: exists[0] goes with states[0], exists[1] with
    // states[1].
    struct Case {
        const char* what;
        bool exists[2];
        CheckState states[2];
        CheckState want;
    };
    const Case cases[] = {
        { "both exist, both ticked", { true, true }, { CheckState::On, CheckState::On }, CheckState::On },
        { "one missing, both ticked", { true, false }, { CheckState::On, CheckState::On }, CheckState::Mixed },
        { "one ticked", { true, true }, { CheckState::On, CheckState::Off }, CheckState::Mixed },
        { "none ticked", { true, true }, { CheckState::Off, CheckState::Off }, CheckState::Off },
    };
    for (const Case& c : cases) {
        auto album = std::make_shared<PhotoAlbum>();
        album->addPhoto(photo(1, c.exists[0], c.states[0]));
        album->addPhoto(photo(2, c.exists[1], c.states[1]));
        // In the second row both photos are ticked but one file does not exist, and the album
        // comes out Mixed. A missing photo thus keeps its album from On even when its own tick is
        // set.
        EXPECT_EQ(album->selfCheckState(), c.want) << c.what;
    }

    auto album = std::make_shared<PhotoAlbum>();
    // With no photo to go by the answer is On, not Off.
    EXPECT_EQ(album->selfCheckState(), CheckState::On) << "an empty album";
    auto burst = std::make_shared<BurstsPhoto>();
    // The burst's own Mixed state must carry through: the fully ticked photo beside it does not
    // turn the album On.
    burst->setCheckState(CheckState::Mixed);
    album->addPhoto(burst);
    album->addPhoto(photo(3, true, CheckState::On));
    EXPECT_EQ(album->selfCheckState(), CheckState::Mixed) << "a mixed burst";
}

TEST(PhotoRecordsTest, SecondParentHearsOfTickChanges)
{
    auto album = std::make_shared<PhotoAlbum>();
    auto smart = std::make_shared<PhotoAlbum>();
    auto p = photo(1, true, CheckState::On);
    album->addPhoto(p);
    smart->addPhoto(p);
    // A photo can sit in two albums at once. setParent names the first and setAParent the second,
    // and one notification has to reach both.
    p->setParent(album);
    p->setAParent(smart);
    // Setting the state and telling the parents are separate steps. The state goes first because
    // an album's tick state depends on the states of its photos. Each album holds just this photo,
    // so both end up Off.
    p->setCheckState(CheckState::Off, true, nullptr);
    p->notifyCheckStateChanged(CheckState::Off, nullptr);
    EXPECT_EQ(album->checkState(), CheckState::Off);
    EXPECT_EQ(smart->checkState(), CheckState::Off);
}

TEST(PhotoRecordsTest, PhotoTotalsResolutionAndEquality)
{
    PhotoFile p;
    p.setPhotoWidth(4032);
    p.setPhotoHeight(3024);
    // The text is width, star, height, built on the first call and then kept. Both dimensions must
    // be set before anyone asks for it, as the later width of 1 has no effect.
    EXPECT_EQ(p.resolution(), QStringLiteral("4032*3024"));
    p.setPhotoWidth(1);
    EXPECT_EQ(p.resolution(), QStringLiteral("4032*3024")) << "made once";
    p.setPhotoSize(5000);
    EXPECT_EQ(p.totalSize(), 5000u);
    EXPECT_EQ(p.totalCount(), 1u);
    // The total counts the photo whether or not its file exists, while the exist figures stay at
    // zero until the file is marked as existing.
    EXPECT_EQ(p.existCount(), 0u);
    EXPECT_EQ(p.existSize(), 0u);
    p.setFileIsExist(true);
    EXPECT_EQ(p.existSize(), 5000u);

    PhotoFile a, b;
    for (PhotoFile* f : { &a, &b }) {
        f->setPhotoZpk(4);
        f->setPhotoUUIDString(QStringLiteral("AB-CD"));
        f->setLocation(2);
    }
    // The differing paths must not matter: the two photos still count as equal and share a hash. A
    // differing location does separate them, as checked below.
    a.setPhotoPath(QStringLiteral("/one"));
    b.setPhotoPath(QStringLiteral("/two"));
    EXPECT_TRUE(a.isEqual(&b));
    // Equal photos must hash alike, or a hash container would look for one in the wrong bucket and
    // miss it.
    EXPECT_EQ(a.hash(), b.hash());
    b.setLocation(3);
    EXPECT_FALSE(a.isEqual(&b));

    // Both objects are fresh, so it is the class that has to tell them apart.
    PhotoAlbum album;
    BurstsPhoto burst;
    EXPECT_FALSE(album.isEqual(&burst)) << "another class";
}

// The expected hashes are worked out separately in the test, so that sums below zero or past 64
// bits have a defined result to be compared with.
TEST(PhotoRecordsTest, BurstHashWrapsModulo2To64)
{
    constexpr long double two64 = 18446744073709551616.0L;
    const QString id = QStringLiteral("burst-7");
    // The string's hash is widened to 64 bits before the multiplication, whose overflow wraps. The
    // cast to double then rounds large products to 53 significant bits, and the expected value has
    // to carry the same rounding.
    const double idPart = double(56u * quint64(qHash(id)));
    // The sum the hash is taken from, wrapped in wider arithmetic.
    const auto wrapped = [idPart, two64](double timestamp) {
        // The addition is done in double and only its result is widened, so the rounding of the
        // sum is kept. trunc drops the fraction and fmod leaves a remainder with the sign of the
        // sum: -4096 stays -4096 here and becomes 2^64 - 4096 after the shift below.
        long double r = std::fmod(std::trunc((long double)(idPart + timestamp)), two64);
        if (r < 0)
            r += two64;
        // Where long double is no wider than double, adding 2^64 to a tiny negative remainder can
        // round to 2^64 itself. That does not fit in quint64 and the cast would be undefined, so
        // it wraps to 0.
        return r >= two64 ? quint64(0) : quint64(r);
    };
    struct Case {
        double timestamp;
        quint64 want;
    };
    // The rows cover an ordinary time, sums several times 2^64 below and above zero, and a sum
    // close to -4096. NaN and infinity have their 0 written out because the lambda would end up
    // casting NaN to an integer.
    const Case cases[] = {
        { 12.5, wrapped(12.5) },
        { -3 * double(two64), wrapped(-3 * double(two64)) },
        { 4 * double(two64), wrapped(4 * double(two64)) },
        { -idPart - 4096.0, wrapped(-idPart - 4096.0) },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { std::numeric_limits<double>::infinity(), 0 },
    };
    for (const Case& c : cases) {
        BurstsPhoto burst;
        burst.setBurstsID(id);
        burst.setCreateTimestamp(c.timestamp);
        EXPECT_EQ(burst.hash(), c.want) << c.timestamp;
    }

    BurstsPhoto a, b;
    a.setBurstsID(id);
    b.setBurstsID(id);
    a.setCreateTimestamp(12.5);
    b.setCreateTimestamp(12.5);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_EQ(a.hash(), b.hash());
}

} // namespace

namespace {

// A value of the same type that differs from value.
QVariant otherThan(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
        return value.toInt() + 1;
    case QMetaType::LongLong: // a check state too: 1 becomes 0
        return value.toLongLong() == 1 ? qint64(0) : value.toLongLong() + 1;
    // The explicit QString makes this a plain string even where + yields a string builder type,
    // which a QVariant could not hold as text.
    case QMetaType::QString:
        return QString(value.toString() + u'x');
    case QMetaType::QByteArray:
        return QByteArray(value.toByteArray() + 'x');
    // Dates, images and rectangles get fixed values instead of derived ones, so they differ only
    // as long as the record does not already hold them.
    case QMetaType::QDateTime:
        return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    case QMetaType::QImage: {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    case QMetaType::QRectF:
        return QRectF(1, 2, 3, 4);
    case QMetaType::QStringList:
        return value.toStringList() << QStringLiteral("x");
    // An invalid variant stops the caller at its isValid check, so a property of a new type needs
    // a case here.
    default:
        return {};
    }
}

// Every field of the grid's photo record, and the tick it inherits, is a
// property reachable by name that tells its changes; the same value again
// tells nothing.
TEST(PhotoRecordsTest, PhotoEntityFieldsAreObservableByName)
{
    // The names are kept by hand: a property added to the record is not checked until it is listed
    // here.
    const char* const fields[] = { "isSelect", "albumZpk", "photoCounts", "albumKind", "albumTitle", "albumUUID",
        "albumUUIDString", "album", "subAlbum", "photoBurstsID", "createdDate", "photoAsset", "photoZpk", "photoHeight",
        "photoWidth", "photoKind", "photoKindSubtype", "photoRiginal", "photoDateData", "photoCount", "photoSize",
        "photoDate", "photoName", "photoTitle", "photoPath", "photoUUID", "photoUUIDString", "thumbPath", "photoImage",
        "allPath", "videoPath", "photoType", "image", "loadingImage", "photoImageData", "imageRect", "photoData",
        "isEditorPhoto", "catchName", "thumbImagePath", "oriPath", "cloudLocalState", "icloudImage", "cloudPathArray",
        "toolTip", "isLoad", "isExisted", "checkState" };
    PhotoEntity photo;
    for (const char* name : fields) {
        // The lookup covers inherited properties too, which is how checkState is found. An unknown
        // name gives -1.
        const int index = photo.metaObject()->indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        const QMetaProperty prop = photo.metaObject()->property(index);
        ASSERT_TRUE(prop.isWritable()) << name;
        ASSERT_TRUE(prop.hasNotifySignal()) << name;
        // A fresh spy for each property, connected before the first write, counts the signals of
        // that property's two writes alone.
        QSignalSpy told(&photo, prop.notifySignal());
        const QVariant value = otherThan(prop.read(&photo));
        ASSERT_TRUE(value.isValid()) << name;
        ASSERT_TRUE(prop.write(&photo, value)) << name;
        EXPECT_EQ(prop.read(&photo), value) << name;
        // The count must stay at 1 after this second write. A setter that signals without
        // comparing first would bring it to 2.
        prop.write(&photo, value);
        EXPECT_EQ(told.count(), 1) << name;
    }
}

} // namespace
