/*
 * Sorts presses on a photo tile into those the grid handles and those the tile tracks itself in a
 * nested event loop. mousePressEvent calls mouseDown, which marks the press to be passed on, posts
 * the preview notice or calls trackPress. While trackPress runs, an application-wide PressTracker
 * takes the pointer's events, and m_done ends the loop: a release, mouseUp or the grid's closing
 * notice sets it. Other handlers run meanwhile, so code after the loop must not count on the tile
 * still existing.
 */
#include "RovoRodozoz/Lists/CollectionItemView.h"

#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/PhotoCollectionViewItem.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Marrowfield/PhotoEntity.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/Localization.h"
#include "Platform/NotificationCenter.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <algorithm>

namespace RovoRodozoz {

using Platform::AppKit::CollectionView;

const QString CollectionItemView::OpenPhotoPreview = QStringLiteral("Open_Photo_Preview");

namespace {

// Takes the pointer's events off the queue while a press is tracked. Before the hand-over
// they end or start the grid's tracking; after it they go on to the grid, whose release
// ends the tracking with its notice.
class PressTracker : public QObject {
public:
    PressTracker(QPointF start, std::function<void()> handOver, std::function<void()> release)
        : m_start(start)
        , m_handOver(std::move(handOver))
        , m_release(std::move(release))
    {
    }
    QPointer<QWidget> grid;
    bool handedOver = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
            && type != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        // Events sent to the grid from here pass through this same filter; without the flag they
        // would be swallowed before reaching it.
        if (m_forwarding)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (handedOver) {
            if (grid && (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
                // Rebuilt with a position in the grid's own coordinates, since the event caught
                // may have been aimed at another widget.
                QMouseEvent moved(type, grid->mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(),
                    mouse->button(), mouse->buttons(), mouse->modifiers());
                m_forwarding = true;
                QApplication::sendEvent(grid, &moved);
                m_forwarding = false;
            }
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            m_release();
        } else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            const QPointF d = mouse->globalPosition() - m_start;
            // Either axis alone is enough: from 100, 100 a move to 101, 101 still counts as a
            // click, while one to 102, 100 hands over.
            if (std::abs(d.x()) >= 2 || std::abs(d.y()) >= 2) {
                handedOver = true;
                m_forwarding = true;
                m_handOver();
                m_forwarding = false;
            }
        }
        // Swallowed even when nothing came of it, so no other widget reacts to the pointer while
        // the press is tracked.
        return true;
    }

private:
    QPointF m_start;
    std::function<void()> m_handOver;
    std::function<void()> m_release;
    bool m_forwarding = false;
};

// The first "%@" of a format filled with the value.
QString filled(QString format, const QString& value)
{
    const qsizetype at = format.indexOf(QStringLiteral("%@"));
    return at < 0 ? format : format.replace(at, 2, value);
}

} // namespace

CollectionItemView::CollectionItemView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    // The select mark at the upper right, over the photo; shown while the photo is chosen.
    m_bgImageView = new Platform::AppKit::ImageView(QRectF(bounds().width() - 26, 4, 22, 22), this);
    m_bgImageView->setHidden(true);
    awakeFromNib();
}

void CollectionItemView::awakeFromNib()
{
    m_bgImageView->setImage(ExtendTool::getSVGImage(QStringLiteral("photo_selected"), m_bgImageView->frame().size()));
}

CollectionView* CollectionItemView::collection() const { return qobject_cast<CollectionView*>(parentWidget()); }

bool CollectionItemView::inPhotoGrid() const
{
    auto* grid = qobject_cast<DraggableCollectionView*>(parentWidget());
    return grid && qobject_cast<PhotoCollectionViewItem*>(grid->collectionItem());
}

void CollectionItemView::mousePressEvent(QMouseEvent* event)
{
    m_passOn = false;
    QPointer<CollectionItemView> self(this);
    mouseDown(event);
    // The tracking runs events: the tile may be gone when it returns.
    if (!self)
        return;
    // Qt passes an ignored mouse event on to the parent widget, which is how the grid gets the
    // press.
    if (m_passOn)
        event->ignore();
    else
        event->accept();
}

void CollectionItemView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CollectionItemView::mouseDown(QMouseEvent* event)
{
    const QPointF at = event->position();
    auto* image = viewWithTag(101);
    if (image && image != this && image->frame().contains(at)) {
        if (event->type() != QEvent::MouseButtonDblClick) {
            m_passOn = true;
            return;
        }
        CollectionView* grid = collection();
        if (!inPhotoGrid() || grid->selectionIndexes().empty())
            return;
        // With 7, 3 and 5 selected this gives 3, whichever tile was double-clicked.
        const qint64 first = *std::min_element(grid->selectionIndexes().begin(), grid->selectionIndexes().end());
        if (first >= grid->numberOfItems())
            return;
        // The notice carries a plain pointer, which does not keep the photo alive for an observer
        // that stores it.
        QVariantMap info { { QStringLiteral("ENTITY"), QVariant::fromValue(grid->content().at(first).get()) } };
        Platform::NotificationCenter::defaultCenter().postNotificationName(OpenPhotoPreview, this, info);
        return;
    }
    trackPress(event);
}

void CollectionItemView::trackPress(QMouseEvent* press)
{
    CollectionView* grid = collection();
    if (grid)
        grid->setSelectionIndexes({});
    auto& center = Platform::NotificationCenter::defaultCenter();
    QPointer<CollectionItemView> self(this);
    // A notice without the flag reads as false and leaves the loop running; the QPointer covers a
    // tile destroyed in the meantime.
    const auto token
        = center.addObserver(DraggableCollectionView::NotifyDone, nullptr, [self](const Platform::Notification& n) {
              if (self)
                  self->notifyDone(n.userInfo.value(QStringLiteral("object")).toBool());
          });
    // Cleared before the loop starts, as a value left true by the last press would end it at once.
    m_done = false;
    QEventLoop loop;
    const QPointF start = press->globalPosition();
    const QMouseEvent first(QEvent::MouseButtonPress, press->position(), press->globalPosition(), press->button(),
        press->buttons(), press->modifiers());
    PressTracker tracker(
        start,
        [self, grid = QPointer<CollectionView>(grid), &first] {
            // The grid runs its own tracking from the first press.
            if (!self || !grid)
                return;
            // Sends the place where the button went down, not where the pointer is now, so the
            // grid's drag starts from the pressed spot.
            QMouseEvent handed(QEvent::MouseButtonPress, grid->mapFromGlobal(first.globalPosition()),
                first.globalPosition(), first.button(), first.buttons(), first.modifiers());
            QApplication::sendEvent(grid, &handed);
        },
        [self] {
            if (self)
                self->m_done = true;
        });
    tracker.grid = grid;
    qApp->installEventFilter(&tracker);
    // The test of self comes first: once the tile is gone, m_done must not be read.
    while (self && !m_done)
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeSocketNotifiers);
    // Only locals are used from here on, so the cleanup runs even if the tile was destroyed.
    qApp->removeEventFilter(&tracker);
    center.removeObserver(token);
}

void CollectionItemView::mouseUp(QMouseEvent*) { m_done = true; }

void CollectionItemView::mouseEntered(QEvent* event)
{
    auto* grid = qobject_cast<DraggableCollectionView*>(parentWidget());
    // This also rules out a null grid for the calls below.
    if (!inPhotoGrid())
        return;
    QPointF at;
    // Other event types leave the point at 0, 0, the tile's top left corner.
    if (event->type() == QEvent::Enter)
        at = static_cast<QEnterEvent*>(event)->position();
    const qint64 index = grid->indexAtPoint(mapTo(grid, at.toPoint()));
    if (index < 0 || index >= grid->numberOfItems())
        return;
    auto* photo = dynamic_cast<PhotoEntity*>(grid->content().at(index).get());
    if (!photo)
        return;
    if (photo->isExisted()) {
        // Giving arg three values fills the places in one pass, so a %2 inside a photo name stays
        // as it is. A negative size is raised to 0 first, as the unsigned cast would turn -1 into
        // a huge number.
        setToolTip(QStringLiteral("%1 %2:%3")
                       .arg(photo->photoName(), Platform::localized(QStringLiteral("List_Header_Id_Size")),
                           GeneralUtility::getFileSizeString(quint64(std::max<qint64>(0, photo->photoSize())), 1)));
    } else {
        setToolTip(filled(Platform::localized(QStringLiteral("MSG_COM_File_Not_Exist")), photo->photoName()));
    }
}

} // namespace RovoRodozoz
