#pragma once
#include <QtGlobal>

#include <memory>

namespace RovoRodozoz {

// What a scan-and-clean page counts in a run: the bytes and items found, ticked
// and removed. The page's handlers keep them on the GUI thread; a new run starts
// from zero (clearCounts).
class RunCounts {
public:
    quint64 scannedSize() const { return m_scannedSize; }
    quint64 scannedCount() const { return m_scannedCount; }
    quint64 selectedSize() const { return m_selectedSize; }
    quint64 selectedCount() const { return m_selectedCount; }
    quint64 cleanedSize() const { return m_cleanedSize; }
    quint64 cleanedCount() const { return m_cleanedCount; }

protected:
    void clearCounts()
    {
        m_scannedSize = m_scannedCount = m_selectedSize = m_selectedCount = m_cleanedSize = m_cleanedCount = 0;
    }

    // The figures an application record keeps of its own run (the application with its documents found).
    template <typename Record> void countRecord(Record& app)
    {
        m_scannedSize = app.appSize() + app.appDocSize();
        m_scannedCount = app.appItemCount() + app.appDocItemCount();
        m_selectedSize = app.selectedSize();
        m_selectedCount = app.selectedCount();
        m_cleanedSize = app.deletedSize();
        m_cleanedCount = app.deletedCount();
    }

    // The figures of a scanned record's review, all from its one tree: the size and items
    // it lists and what of them is ticked.
    template <typename Record> void countTree(Record& app)
    {
        app.addUpSelectedCountAndSize();
        m_scannedSize = app.totalSize();
        m_scannedCount = app.totalCount();
        m_selectedSize = app.selectedSize();
        m_selectedCount = app.selectedCount();
    }

    // An item found, or really removed, in the run adds its bytes and items.
    template <typename Item> void countFound(const std::shared_ptr<Item>& item)
    {
        m_scannedSize += item->totalSize();
        m_scannedCount += item->totalCount();
    }
    template <typename Item> void countCleaned(const std::shared_ptr<Item>& item)
    {
        m_cleanedSize += item->totalSize();
        m_cleanedCount += item->totalCount();
    }

    quint64 m_scannedSize = 0, m_scannedCount = 0, m_selectedSize = 0, m_selectedCount = 0, m_cleanedSize = 0,
            m_cleanedCount = 0;
};

} // namespace RovoRodozoz
