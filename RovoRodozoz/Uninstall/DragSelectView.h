#pragma once
#include "Platform/AppKit/View.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace RovoRodozoz {

// What a drop area tells its owner; both optional (asked before each call).
class DragOrSelectDelegate {
public:
    virtual ~DragOrSelectDelegate() = default;
    virtual bool answersDragSelectFile() const { return true; }
    virtual void dragSelectFile(const QStringList& paths) { }
    virtual bool answersSelfNotAllowUninstall() const { return false; }
    virtual void selfNotAllowUninstall() { }
};

// The drop area for application bundles: takes a dropped file list or one
// chosen in an open panel, keeps the running application itself out and hands
// the rest to its delegate. The owner's filter decides whether a drag may enter.
class DragSelectView : public Platform::AppKit::View {
    Q_OBJECT
public:
    // Asked with no list at all for a drag that carries no file list.
    using Filter = std::function<bool(const std::optional<QStringList>& paths)>;
    // Stands in for the user of the open panel: given the start folder, the
    // chosen paths, or nothing for a cancelled panel.
    using Chooser = std::function<std::optional<QStringList>(const QString& startFolder)>;

    // How far above the view's bottom edge the drop picture's ring reaches:
    // pages that must keep the whole ring in sight lay out by it.
    static constexpr double kRingReach = 452;

    explicit DragSelectView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~DragSelectView() override;

    DragOrSelectDelegate* delegate() const { return m_delegate; }
    void setDelegate(DragOrSelectDelegate* delegate) { m_delegate = delegate; }
    QImage dragIcon() const { return m_dragIcon; }
    void setDragIcon(const QImage& icon);
    Filter filterType() const { return m_filterType; }
    void setFilterType(Filter filter) { m_filterType = std::move(filter); }
    // The open panel's title: what the chosen application is for (removal unless told).
    QString panelTitle() const;
    void setPanelTitle(const QString& title) { m_panelTitle = title; }
    // The application's own bundle, which is never handed on.
    static QString ownBundlePath();
    static void setChooser(Chooser chooser);

    // Whether a drag with these paths (none: no file list) may enter (copy) or not.
    bool acceptsDrag(const std::optional<QStringList>& paths) const;
    // A drop of these paths; always taken.
    bool performDrop(const QStringList& paths);
    Q_INVOKABLE void openPanel();
    // Whether the paths the filter is asked about were chosen in the open panel, not dropped.
    bool choosing() const { return m_choosing; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DragOrSelectDelegate* m_delegate = nullptr;
    QImage m_dragIcon;
    Filter m_filterType;
    QString m_panelTitle;
    bool m_choosing = false;
};

} // namespace RovoRodozoz
