#pragma once
#include "Platform/AppKit/TableCellView.h"
#include "Platform/CheckState.h"
#include "RovoRodozoz/Lists/ButtonRowAccessibility.h"

#include <QMetaObject>
#include <QVariant>

#include <memory>
#include <mutex>

class BadgeSuperView;
class BaseInfoEntity;
class MaterialProgress;

namespace RovoRodozoz {

class BackgroundView;

// The row of a photo category in the drop-down list: icon, name, a busy ring while the
// entry's items are counted and a count badge once they are. It holds its entry and
// follows it: a new count is written into the badge, the end of counting swaps the ring
// for the badge, and a check mark set on the entry selects the row. Notices may come
// from any thread; the row changes its views on the main thread.
class PhotoCategoryItemViewCell : public Platform::AppKit::TableCellView, public ButtonRowAccessibility {
    Q_OBJECT
public:
    static const QString ReuseIdentifier;

    explicit PhotoCategoryItemViewCell(const QRectF& frame = QRectF(0, 0, 160, 42), QWidget* parent = nullptr);
    ~PhotoCategoryItemViewCell() override;

    Platform::AppKit::ImageView* iconView() const { return m_iconView; }
    Platform::AppKit::TextField* textView() const { return m_textView; }
    MaterialProgress* progressView() const { return m_progressView; }
    BadgeSuperView* numView() const { return m_numView; }
    BackgroundView* splitLine() const { return m_splitLine; }

    std::shared_ptr<BaseInfoEntity> entry() const;
    // Stops following the old entry and follows the new one (none is allowed).
    void setEntry(const std::shared_ptr<BaseInfoEntity>& entry);
    // Ring or badge as the entry's counting stands.
    void showLoadState();
    bool isSelected() const;
    void prepareForReuse() { }

protected:
    QString accessibilityText() const override;
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;

private:
    void stopWatching();
    void checkStateChanged(Platform::CheckState oldState, Platform::CheckState newState);
    void countChanged(qint64 oldCount, qint64 newCount);
    void setBadgeText(const QString& text);

    Platform::AppKit::ImageView* m_iconView = nullptr;
    Platform::AppKit::TextField* m_textView = nullptr;
    MaterialProgress* m_progressView = nullptr;
    BadgeSuperView* m_numView = nullptr;
    BackgroundView* m_splitLine = nullptr;
    mutable std::recursive_mutex m_lock;
    std::shared_ptr<BaseInfoEntity> m_entry;
    QList<QMetaObject::Connection> m_watching;
};

} // namespace RovoRodozoz
