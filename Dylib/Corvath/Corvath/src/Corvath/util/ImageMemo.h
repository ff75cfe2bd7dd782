#pragma once
#include <QImage>
#include <QList>

#include <functional>
#include <mutex>

// Pictures made from another picture (a re-encoding, a scaling), remembered
// for the last few sources: a list shows the same shared picture on many rows.
// A source is known by its cache key, which no other picture ever takes, so a
// remembered result never stands for a different source.
class ImageMemo {
public:
    explicit ImageMemo(int capacity = 8);

    // make(source) once per source and variant while they stay among the last few.
    QImage made(const QImage& source, qint64 variant, const std::function<QImage(const QImage&)>& make);

private:
    struct Entry {
        qint64 source = 0;
        qint64 variant = 0;
        QImage image;
    };
    std::mutex m_lock;
    QList<Entry> m_entries; // the most recent first
    int m_capacity;
};
