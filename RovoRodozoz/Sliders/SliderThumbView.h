#pragma once
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QPointer>

#include <functional>

namespace RovoRodozoz {

class BubbleLabel;
class Slider;

// The round node of a flat slider: 16 points at rest, 24 while dragged, 12 when the
// slider is disabled; a hollow ring at the minimum. While dragged with the bubble on,
// the value bubble pops up above the node as the node scales away.
class SliderThumbView : public Platform::AppKit::View, public Platform::AppKit::AnimationDelegate {
    Q_OBJECT
public:
    enum State : qint64 { Normal = 0, Focused = 1, Disabled = 2 };
    using Completion = std::function<void(bool finished)>;

    explicit SliderThumbView(Slider* slider, QWidget* parent = nullptr);
    ~SliderThumbView() override;
    bool isFlipped() const override { return true; }

    BubbleLabel* bubble() const { return m_bubble; }
    Platform::AppKit::View* node() const { return m_node; }
    qint64 state() const { return m_state; }
    Slider* slider() const { return m_slider; }
    bool enableBubble() const { return m_enableBubble; }
    double nodeWidth() const { return m_nodeWidth; }

    void focused(const Completion& done = {});
    void lostFocused(const Completion& done = {});
    void enabled(const Completion& done = {});
    void disabled(const Completion& done = {});
    // Recolours the node and the bubble for the value: a ring at the minimum, a disc above.
    void changeThumbShape(bool animated, double value);
    void changeBubbleColor(const QColor& color, bool animated);
    void setEnableBubble(bool on);
    void showBubble();
    void hideBubble();
    void showNode();
    void hideNode();

    // The size the slider gives the thumb: as wide as the bubble (at least the largest
    // node), and the bubble's height + 20 high while the bubble is on.
    QSizeF fittingSize() const;

    void animationDidStop(Platform::AppKit::Animation& animation, bool finished) override;

protected:
    void performLayout() override;

private:
    void changeState(State state, double width, double radius, const Completion& done);
    void pop(Platform::AppKit::View* view, const QString& key, double from, double to, bool hide);

    // Ours whether or not it is in the thumb: the thumb holds it only while the bubble is on.
    BubbleLabel* m_bubble = nullptr;
    Platform::AppKit::View* m_node = nullptr;
    qint64 m_state = Normal;
    QPointer<Slider> m_slider;
    bool m_enableBubble = false;
    double m_nodeWidth = 16;
};

} // namespace RovoRodozoz
