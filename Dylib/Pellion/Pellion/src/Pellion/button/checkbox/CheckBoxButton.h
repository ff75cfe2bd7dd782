#pragma once
#include "Platform/AppKit/Button.h"

#include <QImage>

// The check box of every result list: a push button that shows its checked, unchecked
// or mixed image and changes on the press (mixed and off become on, on becomes off),
// then sends its action. The mixed state only comes from code. Main thread only.
class CheckBoxButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    // With the square images ("checked_squre", "unchecked_square", "mixed_squre") at 20 x 20.
    explicit CheckBoxButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // With the given images; a null mixed image means the box allows no mixed state.
    CheckBoxButton(const QImage& check, const QImage& uncheck, const QImage& mix, const QRectF& frame = QRectF(),
        QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QImage checkImg() const { return m_checkImg; }
    void setCheckImg(const QImage& image);
    QImage uncheckImg() const { return m_uncheckImg; }
    void setUncheckImg(const QImage& image);
    QImage mixImg() const { return m_mixImg; }
    void setMixImg(const QImage& image);
    bool shouldNotChangeState() const { return m_shouldNotChangeState; }
    void setShouldNotChangeState(bool on) { m_shouldNotChangeState = on; }
    bool isBackUpsettingBtn() const { return m_isBackUpsettingBtn; }
    void setIsBackUpsettingBtn(bool on) { m_isBackUpsettingBtn = on; }
    bool allowsMixedState() const { return m_allowsMixed; }

    // -1, 0 and 1 show their image; another value keeps the image. The value is stored.
    void setState(int state) override;
    // The unchecked image becomes "<prefix>1" and the checked one "<prefix>2".
    void setCheckStateImage(const QString& prefix);
    QImage shownImage() const { return m_shown; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override { }

private:
    QImage m_checkImg, m_uncheckImg, m_mixImg, m_shown;
    bool m_shouldNotChangeState = false;
    bool m_isBackUpsettingBtn = false;
    bool m_allowsMixed = true;
};
