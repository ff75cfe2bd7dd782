/*
 * Paints a rounded button with an arrow and opens a popover list from it. The mouse handlers
 * record the pointer state in m_mouseStatus and whether it is over the arrow in m_mouseInArrow;
 * drawRect picks the fill and arrow colours from these at each paint, while restyle rebuilds the
 * title. A press on the arrow arms m_mouseDownInArrow, and a release there calls dropdownList.
 * Just before the popover shows, its notice leads to popoverWillShow, which lets the list refresh
 * itself.
 */
#include "RovoRodozoz/Lists/DropListButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/Popover.h"
#include "Platform/NotificationCenter.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Lists/PopoverDelegate.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

// The base is given an empty size so that the setFrame call at the end is a real size change for a
// non-empty frame. The viewFrameDidChange override cannot be reached from the base constructor, so
// the arrow has to be built from here.
DropListButton::DropListButton(const QRectF& frame, QWidget* parent)
    : Button(QRectF(frame.topLeft(), QSizeF()), parent)
    , m_mouseStatus(MouseStatus::Out)
{
    // Without tracking, Qt sends move events only while a button is held, and the arrow could not
    // react to hovering.
    setMouseTracking(true);
    setFocusRingType(FocusRingType::None);
    setBordered(false);
    setImageScaling(ImageScaling::None);
    setImagePosition(ImagePosition::NoImage);
    const CommonColors& p = CommonColors::shared();
    m_background[Normal] = p.buttonNormalColor();
    m_background[Entered] = p.buttonHoverColor();
    m_background[Down] = p.buttonDownColor();
    m_background[Disabled] = p.buttonDisableColor();
    m_arrow[Normal] = p.textNormalColor();
    m_arrow[Entered] = p.textHighlightColor();
    m_arrow[Down] = p.textNormalColor();
    m_arrow[Disabled] = p.textDisableColor();
    for (QColor& c : m_splitLine)
        c = Qt::white;
    QTextCharFormat text;
    text.setBackground(Qt::transparent);
    text.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false));
    text.setForeground(p.textNormalColor());
    m_text[Normal] = m_text[Entered] = m_text[Down] = text;
    text.setForeground(p.textDisableColor());
    m_text[Disabled] = text;
    m_popover = new AK::Popover(this);
    m_popover->setBehavior(AK::Popover::Behavior::SemiTransient);
    m_popover->setAnimates(true);
    // The observer captures this, so the destructor must remove it by its token before the object
    // is gone.
    m_willShowToken = Platform::NotificationCenter::defaultCenter().addObserver(
        AK::Popover::WillShowNotification, m_popover, [this](const Platform::Notification&) { popoverWillShow(); });
    // The arrow is built by the frame change.
    setFrame(frame);
}

DropListButton::~DropListButton() { Platform::NotificationCenter::defaultCenter().removeObserver(m_willShowToken); }

void DropListButton::setNomalBackgroundColor(
    const QColor& normal, const QColor& entered, const QColor& down, const QColor& disable)
{
    m_background = { normal, entered, down, disable };
    update();
}

void DropListButton::setNomalTextAttributed(const QTextCharFormat& normal, const QTextCharFormat& entered,
    const QTextCharFormat& down, const QTextCharFormat& disable)
{
    m_text = { normal, entered, down, disable };
    update();
}

void DropListButton::setNomalArrowColor(
    const QColor& normal, const QColor& entered, const QColor& down, const QColor& disable)
{
    m_arrow = { normal, entered, down, disable };
    update();
}

void DropListButton::setNomalSplitLineColor(
    const QColor& normal, const QColor& entered, const QColor& down, const QColor& disable)
{
    m_splitLine = { normal, entered, down, disable };
    update();
}

// The format is fixed into the string here, so a change of look needs a new string; restyle passes
// the existing text through again for that.
static AK::AttributedString styled(const QString& title, const QTextCharFormat& attributes)
{
    AK::AttributedString text(title.isNull() ? QString() : title, attributes);
    AK::ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignHCenter;
    paragraph.lineBreakMode = AK::LineBreakMode::TruncatingTail;
    paragraph.lineSpacing = 0;
    text.setParagraphStyle(paragraph);
    return text;
}

void DropListButton::setTitle(const QString& title)
{
    // Hovered and pressed formats are not considered here; they come in with the next restyle.
    setAttributedTitle(styled(title, m_text[isEnabled() ? Normal : Disabled]));
    update();
}

void DropListButton::restyle()
{
    // Disabled wins over the mouse state. Up counts as hovered, since a button just released
    // normally still has the pointer on it.
    Look look = Normal;
    if (!isEnabled())
        look = Disabled;
    else if (m_mouseStatus == MouseStatus::Down)
        look = Down;
    else if (m_mouseStatus == MouseStatus::Entered || m_mouseStatus == MouseStatus::Up)
        look = Entered;
    setAttributedTitle(styled(attributedTitle().string(), m_text[look]));
}

void DropListButton::setEnabled(bool enabled)
{
    // QWidget::setEnabled is not virtual, so a call through a QWidget pointer changes the state
    // without restyling the title.
    QWidget::setEnabled(enabled);
    restyle();
    update();
}

void DropListButton::viewFrameDidChange()
{
    Button::viewFrameDidChange();
    if (!m_hasArrow)
        return;
    // A button 120 by 30 gets y0 = 9 + 2 = 11 and the corners (110, 11), (115, 23) and (120, 11).
    // The y axis runs downward here, so the middle corner is the tip pointing down.
    const double w = frame().width(), h = frame().height();
    const double y0 = (h - 12) * 0.5 + 2;
    QPainterPath arrow;
    arrow.moveTo(w - 10, y0);
    arrow.lineTo(w - 5, y0 + 12);
    arrow.lineTo(w, y0);
    arrow.closeSubpath();
    m_arrowArea = arrow;
    update();
}

bool DropListButton::arrowHit(const QPointF& at) const
{
    // The test uses the box around the triangle, so in a 120 by 30 button any point from (110, 11)
    // to (120, 23) counts, including those beside the tip.
    return !m_arrowArea.isEmpty() && m_arrowArea.boundingRect().contains(at);
}

void DropListButton::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(bounds(), 3, 3);
    painter.setClipPath(body);
    QColor fill = m_background[Normal];
    if (!isEnabled())
        fill = m_background[Disabled];
    else if (m_mouseStatus == MouseStatus::Down)
        fill = m_mouseInArrow ? m_background[Entered] : m_background[Down];
    else if (m_mouseStatus == MouseStatus::Entered || m_mouseStatus == MouseStatus::Up)
        fill = m_background[Entered];
    painter.fillPath(body, fill);
    if (m_hasArrow && !m_arrowArea.isEmpty()) {
        QColor arrow = m_arrow[Normal];
        if (!isEnabled())
            arrow = m_arrow[Disabled];
        else if (m_mouseInArrow && m_mouseStatus == MouseStatus::Down)
            arrow = m_arrow[Down];
        else if (m_mouseInArrow && (m_mouseStatus == MouseStatus::Entered || m_mouseStatus == MouseStatus::Up))
            arrow = m_arrow[Entered];
        painter.fillPath(m_arrowArea, arrow);
    }
    // Restored before the base draws, so that the rounded clip and the render hint do not carry
    // over to the title.
    painter.restore();
    Button::drawRect(painter, dirtyRect);
}

void DropListButton::mouseEntered(QEvent* event)
{
    if (!isEnabled())
        return;
    m_mouseStatus = MouseStatus::Entered;
    restyle();
    if (auto* enter = dynamic_cast<QEnterEvent*>(event))
        m_mouseInArrow = arrowHit(enter->position());
    update();
}

void DropListButton::mouseExited(QEvent*)
{
    if (!isEnabled())
        return;
    m_mouseStatus = MouseStatus::Out;
    restyle();
    // A leave event carries no position, so the cursor's screen position is mapped into the button
    // instead.
    m_mouseInArrow = arrowHit(mapFromGlobal(QCursor::pos()));
    update();
}

void DropListButton::mouseMoved(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    m_mouseInArrow = arrowHit(event->position());
    update();
}

// The platform's click tracking never runs: the button sends no action of its own.
void DropListButton::mouseDown(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    m_mouseStatus = MouseStatus::Down;
    restyle();
    if (arrowHit(event->position())) {
        m_mouseInArrow = true;
        // Remembered until the release, because m_mouseInArrow follows the pointer while the
        // button is held.
        m_mouseDownInArrow = true;
    } else {
        m_mouseInArrow = false;
    }
    update();
}

void DropListButton::mouseUp(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    m_mouseStatus = MouseStatus::Up;
    if (arrowHit(event->position())) {
        m_mouseInArrow = true;
        if (m_mouseDownInArrow)
            dropdownList();
    } else {
        m_mouseInArrow = false;
    }
    // Disarmed wherever the release lands, so a press on the arrow that ends elsewhere cannot open
    // the list later.
    m_mouseDownInArrow = false;
    update();
}

void DropListButton::setPopoverViewController(AK::ViewController* controller)
{
    if (controller == m_popoverViewController.data())
        return;
    // Held by a QPointer, which turns null if the controller is deleted; dropdownList passes it on
    // to a popover that has no content yet.
    m_popoverViewController = controller;
}

void DropListButton::dropdownList()
{
    if (!m_popover->contentViewController() && m_popoverViewController)
        m_popover->setContentViewController(m_popoverViewController.data());
    AK::ViewController* content = m_popover->contentViewController();
    if (!content)
        return;
    // The size is read again at each opening, so the popover follows a list that has grown or
    // shrunk since.
    if (auto* v = qobject_cast<AK::View*>(content->view()))
        m_popover->setContentSize(v->frame().size());
    else
        m_popover->setContentSize(content->view()->size());
    m_popover->showRelativeToRect(bounds(), this, AK::Popover::RectEdge::MaxY);
}

void DropListButton::popoverWillShow()
{
    // A controller that does not implement PopoverDelegate casts to null and is shown without a
    // refresh.
    auto* list = dynamic_cast<PopoverDelegate*>(m_popoverViewController.data());
    if (list && list->answers(PopoverDelegate::Operation::Refresh))
        list->refresh();
}

} // namespace RovoRodozoz
