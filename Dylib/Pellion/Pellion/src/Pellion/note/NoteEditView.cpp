/*
 * Stacks a time field over a growing body field and appends pictures at the bottom edge. The view
 * keeps its own copies of the texts and flags and hands them to the fields through setTexts() and
 * the setters. The frame-only constructor makes no fields, so the field pointers are tested before
 * use.
 */
#include "Pellion/note/NoteEditView.h"

#include "Pellion/note/NoteTextGrowthField.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/InterfaceFile.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Doors/UserFile.h"

using Platform::AppKit::ImageView;
using Platform::AppKit::TextField;

namespace {
constexpr int kLargestPicture = 460;
[[maybe_unused]] const bool registered
    = Platform::AppKit::InterfaceFile::registerViewClass<NoteEditView>(QStringLiteral("NoteEditView"));
}

NoteEditView::NoteEditView()
    : View(QRectF())
{
    initialViews();
}

NoteEditView::NoteEditView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

NoteEditView::NoteEditView(const QRectF& frame, const QColor& deleteColor, QWidget* parent)
    : View(frame, parent)
    , m_deleteColor(deleteColor)
{
    initialViews();
}

// Each call adds a new pair of fields and points the members at it, so call it once per view. The
// delete colour is read here and must be set before.
void NoteEditView::initialViews()
{
    auto* time = new TextField(QRectF(15, 20, 206, 22));
    time->setFont(ExtendTool::fontWithFontSize(14));
    time->setDrawsBackground(false);
    time->setBordered(false);
    time->setBezeled(false);
    time->setEditable(false);
    time->setSelectable(false);
    time->setFocusRingType(View::FocusRingType::None);
    if (m_deleteColor.isValid())
        time->setTextColor(m_deleteColor);
    auto* content = new NoteTextGrowthField(QRectF(15, 50, frame().width() - 20, 400));
    content->setDrawsBackground(false);
    content->setBordered(false);
    content->setBezeled(false);
    content->setSelectable(false);
    content->setFocusRingType(View::FocusRingType::None);
    if (m_deleteColor.isValid())
        content->setTextColor(m_deleteColor);
    m_timeField = time;
    m_contentField = content;
    addSubview(time);
    addSubview(content);
    setTexts();
}

void NoteEditView::setTexts()
{
    if (m_time.isNull())
        m_time = QStringLiteral("");
    if (m_contentValue.isNull())
        m_contentValue = QStringLiteral("");
    if (m_timeField)
        m_timeField->setStringValue(m_time);
    if (m_contentField) {
        // Set before the text, because setStringValue() styles the text at once from this flag.
        m_contentField->setIsDelete(m_isDelete);
        m_contentField->setStringValue(m_contentValue);
    }
}

void NoteEditView::setTime(const QString& time)
{
    m_time = time.isEmpty() ? QStringLiteral("") : time;
    if (m_timeField)
        m_timeField->setStringValue(m_time);
}

void NoteEditView::setContent(const QString& content)
{
    m_contentValue = content;
    if (!m_contentField)
        return;
    // Comes before the text: while not editing, the body field answers with its cached height, and
    // a longer text would not grow it.
    m_contentField->setIsEditing(true);
    m_contentField->setIsDelete(m_isDelete);
    m_contentField->setStringValue(content);
}

void NoteEditView::setIsEditing(bool editing)
{
    m_isEditing = editing;
    if (m_contentField)
        m_contentField->setCanBeEditing(editing);
}

void NoteEditView::setBindingEntity(QObject* entity, const QString& keyPath)
{
    if (m_contentField)
        m_contentField->setBindingEntity(entity, keyPath);
}

void NoteEditView::addAttachment(const QString& path)
{
    const auto bytes = Platform::UserFile::readDeciding(path);
    if (!bytes)
        return;
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return;
    // One side over the limit is enough: 920 x 300 is scaled, 460 x 460 is kept.
    if (image.width() > kLargestPicture || image.height() > kLargestPicture)
        image = QImage::fromData(GeneralUtility::scalingImage(image, kLargestPicture), "PNG");
    if (image.isNull())
        return;
    const QRectF f = frame();
    // The old height is the picture's top: in a view 300 high, a picture of 200 sits at y 300 and
    // the view grows to 510, leaving a gap of 10 below it.
    auto* picture = new ImageView(QRectF(20, f.height(), image.width(), image.height()));
    picture->setImage(image);
    addSubview(picture);
    setFrame(QRectF(f.topLeft(), QSizeF(f.width(), f.height() + image.height() + 10)));
}
