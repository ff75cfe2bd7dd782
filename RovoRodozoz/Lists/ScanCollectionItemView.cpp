/*
 * Builds the five parts of a scan tile once and rearranges them whenever the scan status changes.
 * The constructor makes and styles the parts; changeScanStatus then hides them all, drops their
 * constraints, shows those the status calls for and lays them out from visual format strings. It
 * finds the parts by identifier, not through the members. The count's text also steers the result,
 * since an empty count dims the tile or disables its check box in some statuses.
 */
#include "RovoRodozoz/Lists/ScanCollectionItemView.h"

#include "RovoRodozoz/Fields/AnimationView.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/VisualFormat.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

namespace {
const QString kCheckBox = QStringLiteral("CheckBox");
const QString kImageView = QStringLiteral("ImageView");
const QString kTitle = QStringLiteral("Title");
const QString kCount = QStringLiteral("Count");
const QString kWaiting = QStringLiteral("Waiting");
} // namespace

ScanCollectionItemView::ScanCollectionItemView(const QRectF& frame, QWidget* parent)
    : BackgroundView(frame, parent)
{
    // Touches only inherited background settings, so it can run before any part exists.
    commonInit();
    // The tile is the Qt parent of each part and so deletes it. The frames share a centre at y 30
    // of the default 60-high tile, such as 21 + 18 / 2 for the box and 10 + 40 / 2 for the icon.
    auto* check = new Button(QRectF(10, 21, 18, 18), this);
    check->setButtonType(Button::ButtonType::Switch);
    check->setTitle(QString());
    check->setIdentifier(kCheckBox);
    m_imgIcon = new ImageView(QRectF(38, 10, 40, 40), this);
    m_imgIcon->setIdentifier(kImageView);
    m_tfName = new TextField(QRectF(88, 20, 150, 20), this);
    m_tfName->setIdentifier(kTitle);
    m_tfCount = new TextField(QRectF(224, 21, 46, 18), this);
    m_tfCount->setIdentifier(kCount);
    for (TextField* field : { m_tfName, m_tfCount }) {
        field->setEditable(false);
        field->setSelectable(false);
        field->setBordered(false);
        field->setDrawsBackground(false);
    }
    // Lies over the same spot as the count field; changeScanStatus never shows the two together.
    auto* waiting = new AnimationView(QRectF(230, 20, 30, 20), this);
    waiting->setIdentifier(kWaiting);
    // Has to follow the creation of both text fields, which it uses without a null check.
    awakeFromNib();
}

void ScanCollectionItemView::commonInit()
{
    setRadius(10);
    setBackgroundColor(QColor());
    setNotCanMoveWindow(false);
    setHasBorderOptions(0);
    setHasArcOptions(TopLeft | TopRight | BottomLeft | BottomRight);
    setUseGaussianBlur(false);
    setBlurRadius(0);
    setUseGradientBackground(false);
    setBackgroundGradientAngle(0);
    setBackgroundImage(QImage());
}

void ScanCollectionItemView::awakeFromNib()
{
    const QString family = CenterTextFieldCell::FontName;
    m_tfName->cell()->setTruncatesLastVisibleLine(true);
    m_tfName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tfName->setFont(ExtendTool::fontWithFontName(family, 18, false));
    m_tfName->setTextColor(QColor(0x22, 0x21, 0x21));
    m_tfName->cell()->setUsesSingleLineMode(true);
    m_tfName->cell()->setLineBreakMode(LineBreakMode::WordWrapping);
    m_tfCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tfCount->setFont(ExtendTool::fontWithFontName(family, 13, false));
    m_tfCount->setTextColor(QColor(0x66, 0x66, 0x66));
    m_tfCount->cell()->setUsesSingleLineMode(false);
    m_tfCount->cell()->setLineBreakMode(LineBreakMode::WordWrapping);
    m_tfCount->cell()->setTruncatesLastVisibleLine(true);
}

// Looks at direct children only, so a part moved into a nested view would no longer be found, and
// changeScanStatus would then stop before laying anything out.
View* ScanCollectionItemView::part(const QString& identifier) const
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* view = qobject_cast<View*>(child); view && view->identifier() == identifier)
            return view;
    return nullptr;
}

// The text is trimmed and parsed as a whole: " 0 " and "0.0" count as empty, while "0 KB" does
// not, because the unit makes the parse fail.
bool ScanCollectionItemView::isEmptyCount(const QString& count)
{
    if (count.isEmpty() || count == QStringLiteral("--"))
        return true;
    bool number = false;
    const double value = count.trimmed().toDouble(&number);
    return number && value == 0;
}

void ScanCollectionItemView::changeScanStatus(qint64 status)
{
    // Every size is held here, the nearest view holding both items of each constraint.
    ConstraintLayout::removeConstraints(this, ConstraintLayout::constraints(this));
    View* check = part(kCheckBox);
    View* icon = part(kImageView);
    View* title = part(kTitle);
    View* count = part(kCount);
    auto* waiting = qobject_cast<AnimationView*>(part(kWaiting));
    // Every status starts from the same blank state, so nothing from the previous layout lingers.
    // This runs before the check for missing parts: a tile lacking one ends with the others hidden
    // and without constraints.
    for (View* view : { check, icon, title, count, static_cast<View*>(waiting) }) {
        if (!view)
            continue;
        ConstraintLayout::removeConstraints(view, ConstraintLayout::constraints(view));
        view->setHidden(true);
    }
    if (!check || !icon || !title || !count || !waiting)
        return;
    // The bracketed names in the format strings below are the keys of this table, so renaming a
    // key means changing each format that uses it.
    const QHash<QString, QWidget*> views { { QStringLiteral("self"), this }, { QStringLiteral("checkbox"), check },
        { QStringLiteral("itemIconView"), icon }, { QStringLiteral("itemTitle"), title },
        { QStringLiteral("itemCount"), count }, { QStringLiteral("waitView"), waiting } };
    QHash<QString, double> metrics { { QStringLiteral("MiddleMargin"), 10 }, { QStringLiteral("imgWidth"), 40 },
        { QStringLiteral("imgHeight"), 40 } };
    // Captures metrics by reference, so a margin inserted by a branch is visible here. It must be
    // inserted before the first format that names it.
    auto add = [&](QWidget* to, const char* format, unsigned options = 0) {
        ConstraintLayout::addConstraints(
            to, VisualFormat::constraints(QString::fromLatin1(format), options, metrics, views));
    };
    const unsigned centre = VisualFormat::AlignAllCenterY;
    if (status == 1) {
        for (View* v : { icon, title, static_cast<View*>(waiting) })
            v->setHidden(false);
        metrics.insert({ { QStringLiteral("leftMargin"), 10 }, { QStringLiteral("WaitMargin"), 20 } });
        // In a 280-wide tile the fixed parts and margins take 10 + 40 + 10 + 30 + 20 = 110. Of the
        // remaining 170, a title at its full 150 leaves a gap of 20, above the minimum of 10.
        add(this,
            "H:|-(==leftMargin)-[itemIconView(==imgWidth)]-(==MiddleMargin)-[itemTitle(<=150)]-(>=MiddleMargin)-"
            "[waitView(30)]-(==WaitMargin)-|");
        add(this, "V:[itemIconView(imgHeight)]");
        add(this, "V:[waitView(20)]");
        // The gaps of 1 have priority 1 and yield to the row's real gaps above. What this line
        // contributes is its option, which centres the parts vertically on the tile; the other
        // branches do the same.
        add(this, "H:[self]-1@1-[itemIconView]-1@1-[itemTitle]-1@1-[waitView]", centre);
    } else if (status == 2 || status == 4) {
        for (View* v : { icon, title, count })
            v->setHidden(false);
        metrics.insert({ { QStringLiteral("leftMargin"), 10 }, { QStringLiteral("Margin"), 10 } });
        // The count is wider than the waiting indicator but its margin is smaller: 10 + 40 + 10 +
        // 46 + 10 = 116, so a 150-wide title leaves a gap of 14 in a 280-wide tile.
        add(this,
            "H:|-(==leftMargin)-[itemIconView(==imgWidth)]-(==MiddleMargin)-[itemTitle(<=150)]-(>=MiddleMargin)-"
            "[itemCount(46)]-(==Margin)-|");
        add(this, "V:[itemIconView(imgHeight)]");
        add(this, "H:[self]-1@1-[itemIconView]-1@1-[itemTitle]-1@1-[itemCount]", centre);
    } else if (status == 8) {
        // The check box stays hidden but keeps its place in the row.
        for (View* v : { icon, title, count })
            v->setHidden(false);
        // The title's limit drops from 150 to 110 here, making room for the check box's column and
        // the gap after it.
        metrics.insert(QStringLiteral("Margin"), 10);
        add(this,
            "H:|-(==Margin)-[checkbox]-(==MiddleMargin)-[itemIconView(==imgWidth)]-(==MiddleMargin)-"
            "[itemTitle(<=110)]-(>=MiddleMargin)-[itemCount(46)]-(==Margin)-|");
        add(this, "V:[itemIconView(==imgHeight)]");
        add(this, "H:[self]-1@1-[checkbox]-1@1-[itemIconView]-1@1-[itemTitle]-1@1-[itemCount]", centre);
    } else {
        // Any status not named above lands here. With neither count nor indicator in the row, the
        // title may grow to 174 and is pinned 10 from the right edge.
        for (View* v : { check, icon, title })
            v->setHidden(false);
        metrics.insert(QStringLiteral("Margin"), 10);
        add(this,
            "H:|-(==Margin)-[checkbox]-(==MiddleMargin)-[itemIconView(==imgWidth)]-(==MiddleMargin)-"
            "[itemTitle(<=174)]-(==Margin)-|");
        add(this, "V:[itemIconView(==imgHeight)]");
        add(this, "H:[self]-1@1-[checkbox]-1@1-[itemIconView]-1@1-[itemTitle]", centre);
    }
    // Replaces the word wrapping set at construction, so a long name can break inside a word.
    if (auto* field = qobject_cast<TextField*>(title)) {
        field->cell()->setLineBreakMode(LineBreakMode::CharWrapping);
        field->cell()->setTruncatesLastVisibleLine(true);
    }
    // Each status other than 1 ends the animation, so a hidden indicator isn't left running.
    if (status == 1)
        waiting->startAnimation();
    else
        waiting->endAnimation();
    // The count's text is read at this moment, so set it before calling changeScanStatus; a later
    // change of text alone does not redo the dimming or disabling below.
    const auto* countField = qobject_cast<TextField*>(count);
    const bool empty = isEmptyCount(countField ? countField->stringValue() : QString());
    // Status 2 shares the layout of status 4 but is never dimmed, even with a count of 0.
    if (status == 4 && empty) {
        icon->setAlphaValue(0.6);
        const QColor dim = CommonColors::shared().subTitleColor();
        if (auto* field = qobject_cast<TextField*>(title))
            field->setTextColor(dim);
        if (auto* field = qobject_cast<TextField*>(count))
            field->setTextColor(dim);
    }
    if (status == 8 && empty)
        if (auto* box = qobject_cast<Button*>(check))
            box->setEnabled(false);
    // Comes last, when the new set of constraints is complete.
    ConstraintLayout::layout(this);
}

} // namespace RovoRodozoz
