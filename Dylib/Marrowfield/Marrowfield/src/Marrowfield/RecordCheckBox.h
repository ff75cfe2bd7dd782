#pragma once
#include "Platform/AppKit/OwnedView.h"

#include <QPointer>

#include <memory>
#include <mutex>

class Base;
class CheckBoxButton;

// The check box of a record's own row, 14 by 14 and ticked, made on the main
// thread only: at once when the record is made there, else on the main queue,
// and only when a widget application runs. The record hands it out as its
// checkButton. A record gone before that turn gets no box.
class RecordCheckBox {
public:
    // supplied: the caller's box, used instead of a new one (not owned).
    static std::shared_ptr<RecordCheckBox> make(Base& record, CheckBoxButton* supplied = nullptr);
    explicit RecordCheckBox(Base& record, CheckBoxButton* supplied);
    ~RecordCheckBox();
    RecordCheckBox(const RecordCheckBox&) = delete;
    RecordCheckBox& operator=(const RecordCheckBox&) = delete;

    // The record calls it first in its destructor; the box is no longer set on it.
    void detach();

private:
    void build();

    std::mutex m_lock;
    Base* m_record; // guarded by m_lock
    QPointer<CheckBoxButton> m_supplied;
    Platform::AppKit::OwnedView<CheckBoxButton> m_owned; // guarded by m_lock
};

// A record's check box made on the record's first read of it (as
// RecordCheckBox: on the main thread only, so a first read elsewhere answers
// null until the main queue has run).
class CheckBoxOnRead {
public:
    CheckBoxOnRead() = default;
    ~CheckBoxOnRead();
    CheckBoxOnRead(const CheckBoxOnRead&) = delete;
    CheckBoxOnRead& operator=(const CheckBoxOnRead&) = delete;

    QObject* get(Base& record);

private:
    std::once_flag m_made;
    std::shared_ptr<RecordCheckBox> m_box;
};
