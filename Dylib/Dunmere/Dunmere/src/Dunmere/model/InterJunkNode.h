#pragma once
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"
#include "Dunmere/model/ScanNode.h"
#include "Marrowfield/ItemBase.h"

#include <functional>
#include <memory>
#include <mutex>

// One browser-data category of one browser; its children are the records a scan found.
class InterJunkNode : public ScanNode {
    Q_OBJECT

public:
    using ScanNode::ScanNode;
    static std::shared_ptr<InterJunkNode> create() { return std::make_shared<InterJunkNode>(); }

    int kind() const override { return InternetRecordKind::InterJunkNode; }
    bool isKindOf(int k) const override { return k == InternetRecordKind::InterJunkNode || ScanNode::isKindOf(k); }

    qint64 browser() const { return m_browser; }
    void setBrowser(qint64 v) { m_browser = v; }
    qint64 nodeType() const { return m_nodeType; }
    void setNodeType(qint64 v) { m_nodeType = v; }

    // What a clean of the records frees beyond their own figures: the side
    // files of the database they live in (its log, its index) and what the
    // put-back of the edited copy gives back. It counts while the node lists
    // a record, and as selected while one of them is ticked; no item of its own.
    quint64 sideBytes() const { return m_sideBytes; }
    void setSideBytes(quint64 v) { m_sideBytes = v; }

    // What rewriting a file the records share without the ticked ones frees
    // (Safari's cookie store): worked out on the worker, asked on any thread.
    class RecordsSaving {
    public:
        virtual ~RecordsSaving() = default;
        // When the records ticked now go, or (all) every one of them.
        virtual quint64 frees(const RefreshList& records, bool all) const = 0;
    };
    void setRecordsSaving(std::shared_ptr<const RecordsSaving> saving);
    std::shared_ptr<const RecordsSaving> recordsSaving() const;

    // A kind of many records (a browser's history) is listed as a count: its
    // rows are made only when the list is opened, each taking the node's mark;
    // until then the node is ticked as a whole. The rows weigh nothing of their
    // own: what their clean frees is the side bytes.
    using RowMaker = std::function<QList<std::shared_ptr<ItemBase>>()>;
    void setUnmadeRows(quint64 count, RowMaker make);
    quint64 unmadeRows() const;
    // Makes the rows when they are still a count; false when they could not be
    // read (the count then stays).
    bool openRows();

    quint64 totalCount() override;
    quint64 selectedCount() override;
    quint64 totalSize() override;
    quint64 selectedSize() override;

    // Over every child, whatever the filter shows.
    void addUpSelectedCountAndSize() override;
    using ScanNode::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

private:
    std::atomic<qint64> m_browser { 0 };
    std::atomic<qint64> m_nodeType { 0 };
    std::atomic<quint64> m_sideBytes { 0 };
    mutable std::mutex m_savingLock;
    std::shared_ptr<const RecordsSaving> m_saving;
    mutable std::mutex m_rowsLock; // held while rows are made, so they are made once
    std::atomic<quint64> m_unmade { 0 }; // changed under m_rowsLock
    RowMaker m_makeRows; // guarded by m_rowsLock
};
