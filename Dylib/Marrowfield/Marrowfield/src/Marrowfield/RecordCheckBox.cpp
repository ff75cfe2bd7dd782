/*
 * Builds a record's check box on the main thread and hands it over through setCheckButton. make
 * builds at once or queues the build, and detach shares a lock with build, so a build that runs
 * after detach finds no record and does nothing.
 */
#include "Marrowfield/RecordCheckBox.h"

#include "Marrowfield/Base.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"

#include <QApplication>

std::shared_ptr<RecordCheckBox> RecordCheckBox::make(Base& record, CheckBoxButton* supplied)
{
    auto box = std::make_shared<RecordCheckBox>(record, supplied);
    if (Platform::Dispatch::isMainThread()) {
        box->build();
        return box;
    }
    if (!supplied && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return box;
    // Held weakly, so the queued turn does not keep this object alive once its holder has let go.
    std::weak_ptr<RecordCheckBox> weak = box;
    Platform::Dispatch::main([weak] {
        if (auto alive = weak.lock())
            alive->build();
    });
    return box;
}

RecordCheckBox::RecordCheckBox(Base& record, CheckBoxButton* supplied)
    : m_record(&record)
    , m_supplied(supplied)
{
}

RecordCheckBox::~RecordCheckBox() = default;

void RecordCheckBox::detach()
{
    std::lock_guard lock(m_lock);
    m_record = nullptr;
}

void RecordCheckBox::build()
{
    std::lock_guard lock(m_lock);
    if (!m_record)
        return;
    // Also null when the supplied box was destroyed before this turn; a new one is then made.
    CheckBoxButton* box = m_supplied.data();
    if (!box) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !Platform::AppKit::View::canCreateViews())
            return;
        box = new CheckBoxButton();
        m_owned.reset(box);
    }
    box->setFrame(QRectF(box->frame().topLeft(), QSizeF(14, 14)));
    box->setState(CheckBoxButton::OnState);
    m_record->setCheckButton(box);
}

CheckBoxOnRead::~CheckBoxOnRead()
{
    if (m_box)
        m_box->detach();
}

QObject* CheckBoxOnRead::get(Base& record)
{
    std::call_once(m_made, [this, &record] { m_box = RecordCheckBox::make(record); });
    // The qualified call skips any override of checkButton, which could lead back here.
    return record.Base::checkButton();
}
