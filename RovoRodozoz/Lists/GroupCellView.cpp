/*
 * Builds a group row in code and keeps its title, check box and size field in place. The
 * constructor creates the subviews, then styles them through awakeFromNib. A title change goes
 * through layoutSubView, which queues applyLayout on the main queue; that pass measures the title
 * and swaps the previous constraints for new ones. The size field stays outside the constraints:
 * placeSize centres it after styling and on each layout pass.
 */
#include "RovoRodozoz/Lists/GroupCellView.h"

#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/VisualFormat.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Buttons/CommonFonts.h"
#include "RovoRodozoz/Lists/CheckClick.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QFontMetricsF>

#include <cmath>

using namespace Platform::AppKit;

namespace RovoRodozoz {

GroupCellView::GroupCellView(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    // What the interface file holds.
    const double h = frame.height();
    // Fixed-size parts are centred by hand: in the default 40-high row the 20-point icon starts at
    // (40 - 20) / 2 = 10.
    auto* icon = new ImageView(QRectF(8, (h - 20) / 2, 20, 20));
    addSubview(icon);
    setImageView(icon);
    m_tvScrollView = new ScrollView(QRectF(32, 0, 100, h));
    m_tvScrollView->setHasVerticalScroller(false);
    m_tvScrollView->setDrawsBackground(false);
    m_tvTitle = new TextField(QRectF(0, 0, 100, h));
    m_tvScrollView->setDocumentView(m_tvTitle);
    addSubview(m_tvScrollView);
    setTextField(m_tvTitle);
    m_checkboxBtn = new CheckBoxButton(QRectF(140, 2, 18, 18));
    m_checkboxBtn->setAction([this](Platform::AppKit::Control* c) { onCheckClick(c); });
    addSubview(m_checkboxBtn);
    m_expandBtn = new ExpandButton(QRectF(frame.width() - 30, (h - 20) / 2, 20, 20));
    // The flexible left margin keeps the button at the right end when the row widens; the size
    // field below uses the same mask, so the gap between them holds.
    m_expandBtn->setAutoresizingMask(MinXMargin | MinYMargin | MaxYMargin);
    addSubview(m_expandBtn);
    m_sizeField = new TextField(QRectF(frame.width() - 140, (h - 18) / 2, 100, 18));
    m_sizeField->setAutoresizingMask(MinXMargin | MinYMargin | MaxYMargin);
    m_sizeField->setAlignment(Qt::AlignRight);
    addSubview(m_sizeField);
    // Must come last, since it styles the title, button and size field created above.
    awakeFromNib();
}

void GroupCellView::awakeFromNib()
{
    QTextCharFormat link;
    link.setForeground(CommonColors::shared().priorityTextColor());
    link.setFontUnderline(false);
    m_tvTitle->cell()->setLinkTextAttributes(link);
    RuntimeStatus& status = RuntimeStatus::shared();
    m_expandBtn->setCollapsingIcon(status.looks().collapsingImage);
    m_expandBtn->setExpandingIcon(status.looks().expandingImage);
    m_sizeField->setFont(CommonFonts::shared().font(12));
    m_sizeField->setTextColor(CommonColors::shared().explainTextColor());
    placeSize();
}

void GroupCellView::layoutSubView(const QVariant&)
{
    // The row may be destroyed before the queued block runs; the guarded pointer then reads null
    // and the block does nothing.
    QPointer<GroupCellView> self(this);
    Platform::Dispatch::main([self] {
        if (self)
            self->applyLayout();
    });
}

void GroupCellView::applyLayout()
{
    // The old set has to go first, or the previous title's width would compete with the new one.
    // The optional is empty only before the first pass.
    if (m_customConstraints) {
        ConstraintLayout::removeConstraints(this, *m_customConstraints);
        m_customConstraints->clear();
    } else {
        m_customConstraints.emplace();
    }
    const double width = frame().width();
    // Both margins are measured from the neighbours' present frames. With the initial 400-wide row
    // the icon ends at 28, giving a left margin of 32, and the expand button starts at 370, giving
    // a right margin of 34.
    const double leftMargin = (imageView() ? imageView()->frame().right() : 0.0) + 4;
    const double rightMargin = m_expandBtn ? width - m_expandBtn->frame().x() + 4 : width + 4;
    QSizeF title = m_tvTitle->cell()->styledString().boundingSize();
    // Together with the 4 added in tvWidth, a title measuring 100 gets a scroll view 114 wide.
    title.rwidth() += 10;

    const QHash<QString, double> metrics { { QStringLiteral("LeftMargin"), leftMargin }, { QStringLiteral("Space"), 4 },
        // Our measure is the bare line with no text inset, so the title keeps its full
        // height; four points less would cut its descenders.
        { QStringLiteral("tvWidth"), title.width() + 4 }, { QStringLiteral("tvHeight"), title.height() },
        { QStringLiteral("RightMargin"), rightMargin } };
    const QHash<QString, QWidget*> views { { QStringLiteral("self"), this },
        { QStringLiteral("tvScrollView"), m_tvScrollView }, { QStringLiteral("checkboxBtn"), m_checkboxBtn } };
    // Each list is recorded as well as added, because the next pass can remove only what
    // m_customConstraints holds.
    auto add = [&](QWidget* to, const char* format, unsigned options = 0) {
        const auto list = VisualFormat::constraints(QString::fromLatin1(format), options, metrics, views);
        ConstraintLayout::addConstraints(to, list);
        m_customConstraints->append(list);
    };
    // The platform keeps a constraint on the nearest view holding both items; here
    // that is this view for all of them.
    add(this, "V:[tvScrollView(tvHeight)]");
    add(this, "V:[checkboxBtn(18)]");
    // The box follows the title at a distance of 4, while the open right margin keeps it clear of
    // the expand button: in the 400-wide row it must end by 366.
    add(this, "H:|-(==LeftMargin)-[tvScrollView(tvWidth)]-(==Space)-[checkboxBtn(18)]-(>=RightMargin)-|");
    // Wanted for its vertical centring option. The horizontal gap has priority 1, so it yields to
    // the required left margin above.
    add(this, "H:[self]-1@1-[tvScrollView]", VisualFormat::AlignAllCenterY);
    // The box stands level with the title's line, whatever the row's height.
    const LayoutConstraint level { m_checkboxBtn, LayoutConstraint::Attribute::CenterY,
        LayoutConstraint::Relation::Equal, m_tvScrollView, LayoutConstraint::Attribute::CenterY, 1.0, 0.0 };
    ConstraintLayout::addConstraint(this, level);
    m_customConstraints->append(level);
    // No constraint names the title itself, as it is the scroll view's document, so its frame is
    // matched to the scroll view by hand.
    m_tvTitle->setFrame(QRectF(QPointF(0, 0), m_tvScrollView->frame().size()));
    placeSize();
}

void GroupCellView::performLayout() { placeSize(); }

void GroupCellView::placeSize()
{
    // The size's line in the middle of the row, as the title's is: its field draws from its top.
    const QFontMetricsF metrics(drawingFont(m_sizeField->font()));
    // Rounded up so the line is not cut: 11.2 + 3.1 becomes 15, which in a 40-high row puts the
    // field at y = 12.5. Its x and width are left as they were.
    const double line = std::ceil(metrics.ascent() + metrics.descent());
    const QRectF f = m_sizeField->frame();
    m_sizeField->setFrame(QRectF(f.x(), (frame().height() - line) / 2, f.width(), line));
}

// The row's value is read at the click, so a row that has been given another value acts on the new
// one.
void GroupCellView::onCheckClick(QObject* sender) { applyCheckClick(sender, objectValue()); }

} // namespace RovoRodozoz
