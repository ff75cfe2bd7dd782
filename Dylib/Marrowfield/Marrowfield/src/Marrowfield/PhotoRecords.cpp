/*
 * Keeps the ticks, counts and identity of albums, bursts and single photos in step. Adding or
 * removing a photo changes the child list first and then calls the album's callback. A tick change
 * runs through BaseNode and then on to the second parent, while selected counts are summed upwards
 * from the visible children. The isEqual and hash of each class read the same fields, so equal
 * records give equal hashes; a field added to one has to be added to the other.
 */
#include "Marrowfield/PhotoRecords.h"

#include "Marrowfield/ChildSums.h"
#include "Marrowfield/MessageAndChatRecords.h"

#include <QHash>

#include <cmath>

namespace {

// Compares pointers, not isEqual: two distinct objects for the same photo count as two children.
// The search is linear in the number of children.
bool containsChild(const RefreshList& kids, const std::shared_ptr<Base>& photo)
{
    for (const auto& kid : kids) {
        if (kid == photo)
            return true;
    }
    return false;
}

// A double as an unsigned 64-bit number, its fraction cut off and wrapped
// modulo 2^64; not-a-number and infinities give 0.
quint64 wrapToUnsigned64(double d)
{
    constexpr double two64 = 18446744073709551616.0;
    if (!std::isfinite(d))
        return 0;
    // fmod keeps the sign of d, so a negative input leaves a negative remainder. For -4096 the
    // next step gives 2^64 - 4096; for -1 the sum rounds to 2^64 and the result is 0.
    double r = std::fmod(std::trunc(d), two64);
    if (r < 0)
        r += two64;
    // r + 2^64 may round up to 2^64 itself.
    if (r >= two64)
        return 0;
    return quint64(r);
}

} // namespace

PhotoAlbum::PhotoAlbum() { setName(QStringLiteral("")); }

PhotoAlbum::~PhotoAlbum() = default;

void PhotoAlbum::addPhoto(const std::shared_ptr<Base>& photo)
{
    if (!photo || containsChild(childs(), photo))
        return;
    // Marking the album loaded first means that the first photo of an unloaded album makes two
    // calls: one with null, then one with the photo.
    if (!loaded())
        setLoaded(true);
    addChild(photo);
    if (m_cbPhotoFound)
        m_cbPhotoFound(photo);
}

void PhotoAlbum::removePhoto(const std::shared_ptr<Base>& photo)
{
    if (!photo || !containsChild(childs(), photo))
        return;
    // Removed before the callback, which therefore finds the album without the photo.
    removeChild(photo);
    if (m_cbPhotoRemoved)
        m_cbPhotoRemoved(photo);
}

void PhotoAlbum::setLoaded(bool v)
{
    if (loaded() == v)
        return;
    BaseNode::setLoaded(v);
    if (v && m_cbPhotoFound)
        m_cbPhotoFound(nullptr);
}

void PhotoAlbum::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    BaseNode::notifyCheckStateChanged(state, refreshNodes);
    // The second parent hears Mixed whatever state was passed in. Once it has been destroyed
    // aParent() gives null and nothing is sent.
    if (auto second = aParent())
        second->notifyCheckStateChanged(CheckState::Mixed, refreshNodes);
}

void PhotoAlbum::addUpSelectedCountAndSize()
{
    const RefreshList kids = visibleChilds();
    if (kids.isEmpty()) {
        setSelectedCount(0);
        return;
    }
    // A fully ticked album takes its children's total counts without descending into them;
    // otherwise they are brought up to date first, so that the sum below reads fresh numbers.
    if (checkState() == CheckState::On) {
        setSelectedCount(ChildSums::sum(kids, &Base::totalCount));
        return;
    }
    for (const auto& kid : kids)
        kid->addUpSelectedCountAndSize();
    setSelectedCount(ChildSums::sum(kids, &Base::selectedCount));
}

CheckState PhotoAlbum::selfCheckState()
{
    const RefreshList kids = visibleChilds();
    const quint64 selected = ChildSums::sum(kids, &Base::selectedCount);
    // Count and size are stored before any return below, so they are current even when a mixed
    // child ends the method early.
    setSelectedCount(selected);
    setSelectedSize(ChildSums::sum(kids, &Base::selectedSize));
    quint64 existing = 0;
    for (const auto& kid : kids) {
        if (kid->checkState() == CheckState::Mixed)
            return CheckState::Mixed;
        if (kid->isKindOf(RecordKind::BaseEntity))
            existing += static_cast<BaseEntity&>(*kid).existCount();
        else
            existing += kid->totalCount();
    }
    // With 10 existing photos, 10 selected give On, 4 give Mixed and 0 give Off. Without visible
    // children both sums are 0 and the answer is On.
    if (selected == existing)
        return CheckState::On;
    return selected > 0 ? CheckState::Mixed : CheckState::Off;
}

bool PhotoAlbum::isEqual(const Base* other) const
{
    if (other == this)
        return true;
    // Equal kinds make the static_cast below valid; a burst is never equal to a plain album.
    if (!other || other->kind() != kind())
        return false;
    const auto& o = static_cast<const PhotoAlbum&>(*other);
    return m_albumZpk == o.m_albumZpk && m_albumKind == o.m_albumKind && m_album == o.m_album
        && m_subAlbum == o.m_subAlbum && m_albumUUIDString == o.m_albumUUIDString && m_name == o.m_name;
}

quint64 PhotoAlbum::hash() const
{
    return quint64(m_albumZpk) + quint64(m_albumKind) + quint64(m_album) + quint64(m_subAlbum)
        + 55u * quint64(qHash(m_albumUUIDString)) + quint64(qHash(m_name));
}

BurstsPhoto::BurstsPhoto() = default;

BurstsPhoto::~BurstsPhoto() = default;

bool BurstsPhoto::isEqual(const Base* other) const
{
    if (other == this)
        return true;
    if (!other || other->kind() != kind())
        return false;
    const auto& o = static_cast<const BurstsPhoto&>(*other);
    return m_burstsID == o.m_burstsID && m_createTimestamp == o.m_createTimestamp;
}

quint64 BurstsPhoto::hash() const
{
    const quint64 idHash = 56u * quint64(qHash(m_burstsID));
    // A double holds 53 significant bits, so a large idHash is rounded and a small timestamp may
    // vanish in the sum. That only adds collisions; equal bursts still get equal hashes.
    return wrapToUnsigned64(double(idHash) + m_createTimestamp);
}

PhotoFile::PhotoFile() = default;

PhotoFile::~PhotoFile() = default;

QString PhotoFile::resolution()
{
    // Built once: a width or height set later does not show until setResolution() is given an
    // empty text.
    if (m_resolution.isEmpty())
        m_resolution = QStringLiteral("%1*%2").arg(m_photoWidth).arg(m_photoHeight);
    return m_resolution;
}

quint64 PhotoFile::totalSize()
{
    const quint64 stored = BaseEntity::totalSize();
    // Zero stands for not yet known. After a non-zero size has been stored, a later setPhotoSize()
    // no longer changes the total.
    if (stored != 0)
        return stored;
    // A negative size counts as 0, as the cast would turn it into a huge unsigned number.
    const quint64 size = m_photoSize > 0 ? quint64(m_photoSize) : 0;
    setTotalSize(size);
    return size;
}

quint64 PhotoFile::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 PhotoFile::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 PhotoFile::selectedCount() { return SingleItemTotals::selectedCount(*this); }

void PhotoFile::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    BaseNode::notifyCheckStateChanged(state, refreshNodes);
    if (auto second = aParent())
        second->notifyCheckStateChanged(CheckState::Mixed, refreshNodes);
}

bool PhotoFile::isEqual(const Base* other) const
{
    if (other == this)
        return true;
    if (!other || other->kind() != kind())
        return false;
    const auto& o = static_cast<const PhotoFile&>(*other);
    return m_photoZpk == o.m_photoZpk && m_photoKind == o.m_photoKind && m_photoType == o.m_photoType
        && m_photoUUIDString == o.m_photoUUIDString && m_location == o.m_location;
}

quint64 PhotoFile::hash() const
{
    return quint64(m_photoZpk) + quint64(m_photoKind) + quint64(m_photoType) + 54u * quint64(qHash(m_photoUUIDString))
        + quint64(m_location);
}
