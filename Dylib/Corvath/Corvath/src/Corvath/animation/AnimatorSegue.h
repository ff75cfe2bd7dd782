/*
 * Declares a segue that joins a source, a destination and the animator that moves between them,
 * along with subclasses that preset the transition. All three are watched through QPointer, so the
 * segue notices when one is destroyed and does not keep it alive. The subclasses can be used
 * through shared() or built separately when a caller needs its own settings.
 */
#pragma once
#include "Corvath/animation/TransitionAnimator.h"

#include <QObject>
#include <QPointer>

// Runs its animator's transition from a source to a destination, both views or both
// view controllers.
class AnimatorSegue : public QObject {
    Q_OBJECT
public:
    explicit AnimatorSegue(QObject* parent = nullptr);

    // Can be null after setAnimator(nullptr) or once the animator is destroyed, so check it before
    // use.
    TransitionAnimator* animator() const { return m_animator; }
    void setAnimator(TransitionAnimator* animator);
    QObject* sourceObj() const { return m_source; }
    void setSourceObj(QObject* source) { m_source = source; }
    QObject* destinationObj() const { return m_destination; }
    void setDestinationObj(QObject* destination) { m_destination = destination; }

    double duration() const;
    void setDuration(double seconds);
    Platform::AppKit::TimingFunction mediaTimingFunction() const;
    void setMediaTimingFunction(Platform::AppKit::TimingFunction timing);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    RootViewController* rootViewController() const;
    void setRootViewController(RootViewController* root);

    // Replaces both ends at once and starts nothing; perform() reads them later.
    void configuration(QObject* source, QObject* destination);
    // Mixed or missing ends do nothing.
    void perform(bool fromIsRoot, bool isPush);

private:
    // Weak even for the default animator, whose lifetime comes from being the segue's child.
    QPointer<TransitionAnimator> m_animator;
    QPointer<QObject> m_source;
    QPointer<QObject> m_destination;
};

// Ready-made segues: one each for the process's life, with the direction preset.
class SlideDownSegue : public AnimatorSegue {
    Q_OBJECT
public:
    static SlideDownSegue* shared();
    explicit SlideDownSegue(QObject* parent = nullptr);
};

class SlideUpSegue : public AnimatorSegue {
    Q_OBJECT
public:
    static SlideUpSegue* shared();
    explicit SlideUpSegue(QObject* parent = nullptr);
};

class SlideLeftSegue : public AnimatorSegue {
    Q_OBJECT
public:
    static SlideLeftSegue* shared();
    explicit SlideLeftSegue(QObject* parent = nullptr);
};

class SlideRightSegue : public AnimatorSegue {
    Q_OBJECT
public:
    static SlideRightSegue* shared();
    explicit SlideRightSegue(QObject* parent = nullptr);
};

class CrossfadeSegue : public AnimatorSegue {
    Q_OBJECT
public:
    static CrossfadeSegue* shared();
    explicit CrossfadeSegue(QObject* parent = nullptr);
};
