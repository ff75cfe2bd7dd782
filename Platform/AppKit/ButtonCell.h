#pragma once
#include <QRectF>

#include <memory>

class QPainter;
class QWidget;

namespace Platform::AppKit {

// What draws a button in a table column that shows cells instead of views: a state
// (1 on, 0 off, -1 mixed), a control size and image scaling, drawn into a frame of the
// view that holds it. The standard cell draws nothing; subclasses draw their look.
// Main thread only.
class ButtonCell {
public:
    enum class ControlSize { Regular = 0, Small = 1, Mini = 2 };
    // The system's numbers; 3 scales proportionally up or down.
    enum ImageScaling {
        ScaleProportionallyDown = 0,
        ScaleAxesIndependently = 1,
        ScaleNone = 2,
        ScaleProportionallyUpOrDown = 3
    };

    ButtonCell() = default;
    ButtonCell(const ButtonCell&) = default;
    ButtonCell& operator=(const ButtonCell&) = default;
    virtual ~ButtonCell() = default;

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size) { m_controlSize = size; }
    int imageScaling() const { return m_imageScaling; }
    void setImageScaling(int scaling) { m_imageScaling = scaling; }

    virtual std::unique_ptr<ButtonCell> copy() const { return std::make_unique<ButtonCell>(*this); }
    virtual void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) { }

private:
    int m_state = 0;
    ControlSize m_controlSize = ControlSize::Regular;
    int m_imageScaling = ScaleProportionallyDown;
};

} // namespace Platform::AppKit
