/*
 * Adds what a row shows to the checkable record of Base, as plain stored values. Only the three
 * texts are Qt properties, so the default valueForKey finds them but not the icons or colours.
 */
#pragma once
#include "Marrowfield/Base.h"

#include <QColor>
#include <QImage>
#include <QString>

// The display information of a row: texts, the four looks of its icon and
// its colours. Subclasses compute name and icon lazily by overriding them.
class BaseInfoEntity : public Base {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString describe READ describe WRITE setDescribe)
    Q_PROPERTY(QString uniqueTag READ uniqueTag WRITE setUniqueTag)

public:
    BaseInfoEntity();
    ~BaseInfoEntity() override;

    int kind() const override { return RecordKind::BaseInfoEntity; }
    // Answers yes for this class, then asks Base, so a subclass that chains the same way matches
    // its whole line of ancestors, while kind() names one class.
    bool isKindOf(int kind) const override { return kind == RecordKind::BaseInfoEntity || Base::isKindOf(kind); }

    // Not const, so an override can compute the text and keep it. The name property reads through
    // this call and therefore reaches the override, even when sorting by key.
    virtual QString name() { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString describe() const { return m_describe; }
    void setDescribe(const QString& v) { m_describe = v; }
    QString uniqueTag() const { return m_uniqueTag; }
    void setUniqueTag(const QString& v) { m_uniqueTag = v; }
    virtual QImage icon() { return m_icon; }
    void setIcon(const QImage& v) { m_icon = v; }
    QImage hoverIcon() const { return m_hoverIcon; }
    void setHoverIcon(const QImage& v) { m_hoverIcon = v; }
    QImage pressedIcon() const { return m_pressedIcon; }
    void setPressedIcon(const QImage& v) { m_pressedIcon = v; }
    QImage disableIcon() const { return m_disableIcon; }
    void setDisableIcon(const QImage& v) { m_disableIcon = v; }
    // A default QColor is invalid, which tells a colour never set from black.
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& v) { m_fillColor = v; }
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor& v) { m_foregroundColor = v; }

protected:
    QString m_name;
    QString m_describe;
    QString m_uniqueTag;
    QImage m_icon;
    QImage m_hoverIcon;
    QImage m_pressedIcon;
    QImage m_disableIcon;
    QColor m_fillColor;
    QColor m_foregroundColor;
};
