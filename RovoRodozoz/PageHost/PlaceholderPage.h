#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// The page of a sidebar entry whose screen is not part of this version: it
// names the page and says so.
class PlaceholderPage : public Platform::AppKit::View {
    Q_OBJECT
public:
    PlaceholderPage(qint64 identify, const QString& title, QWidget* parent = nullptr);
    qint64 identify() const { return m_identify; }
    QString title() const { return m_title; }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    qint64 m_identify;
    QString m_title;
    QObject* m_delegate = nullptr;
};

} // namespace RovoRodozoz
