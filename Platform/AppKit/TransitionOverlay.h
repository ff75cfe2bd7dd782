#pragma once
#include <QImage>
#include <QWidget>

namespace Platform::AppKit {

class View;

// Draws a running transition of a layer-backed view on top of it: the look before the
// change and the look after it, moved or faded by how far the view's root layer says
// the transition has come. The look after is taken on the first tick, once the caller
// has made its change; it stays until the transition ends, and with it the overlay.
class TransitionOverlay : public QWidget {
public:
    // Starts one over the view, replacing a running one (whose current picture becomes
    // the look before).
    static void begin(View* view);
    static TransitionOverlay* of(const QWidget* view);

    QImage before() const { return m_before; }
    QImage after() const { return m_after; }

    // Where the two looks stand at a progress (0..1) of a transition type and side, in
    // the view's y-down numbers; the opacities are for the fade.
    struct Placement {
        QPointF before, after;
        double beforeOpacity = 1, afterOpacity = 1;
        bool afterOnTop = true;
    };
    static Placement placement(const QString& type, const QString& subtype, double progress, const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit TransitionOverlay(View* view, const QImage& before);
    bool step();
    QImage grabView(bool withOverlay);

    View* m_view;
    QImage m_before;
    QImage m_after;
};

} // namespace Platform::AppKit
