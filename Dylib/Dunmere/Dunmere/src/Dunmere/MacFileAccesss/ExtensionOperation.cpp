/*
 * Runs the extension kinds one after another and collects those that found something. Each kind
 * reports back through queryCompleted, which turns its raw pointer into the shared one held in
 * m_running and adds it to the results. One mutex guards the delegate, the results and the running
 * list, and it is never held while a delegate or a kind is called, so both may call back in.
 */
#include "Dunmere/MacFileAccesss/ExtensionOperation.h"

#include "Dunmere/MacFileAccesss/ExtensionsDelegate.h"

ExtensionOperation::ExtensionOperation() = default;

ExtensionOperation& ExtensionOperation::shared()
{
    static ExtensionOperation instance;
    return instance;
}

ExtensionsDelegate* ExtensionOperation::delegate() const
{
    std::lock_guard guard(m_fieldsLock);
    return m_delegate;
}

void ExtensionOperation::setDelegate(ExtensionsDelegate* d)
{
    std::lock_guard guard(m_fieldsLock);
    m_delegate = d;
}

ExtensionOperation::KindList ExtensionOperation::extensions() const
{
    std::lock_guard guard(m_fieldsLock);
    return m_extensions;
}

void ExtensionOperation::setExtensions(const KindList& kinds)
{
    std::lock_guard guard(m_fieldsLock);
    m_extensions = kinds;
}

void ExtensionOperation::queryExtensions()
{
    const auto stopping = stopScope();
    setExtensions({});
    KindList kinds;
    if (ExtensionsDelegate* d = delegate())
        d->extensionsQueryStart();
    for (qint64 type = 0; type <= 8; ++type) {
        if (!waitWhilePaused())
            break;
        kinds.append(ExtensionEntity::initWithExtensionType(type));
    }
    // A stop before the first kind was made leaves this empty; the completed notice is still sent.
    if (!kinds.isEmpty()) {
        {
            // Must be filled before any kind runs, as queryCompleted finds kinds only here.
            std::lock_guard guard(m_fieldsLock);
            m_running = kinds;
        }
        const double total = double(kinds.size());
        int done = 0;
        for (const auto& kind : kinds) {
            kind->setDelegate(this);
            kind->queryExtensions();
            if (!waitWhilePaused()) {
                // A kind stopped while sizing holds part sizes: not shown as whole.
                std::lock_guard guard(m_fieldsLock);
                m_extensions.removeAll(kind);
                break;
            }
            ++done;
            // With nine kinds the first reports 1/9, about 0.11, and the last 1.0.
            if (ExtensionsDelegate* d = delegate())
                d->extensionsQueryProgress(double(done) / total);
        }
        // The guard ends with this block, so the completed notice may read extensions() without a
        // deadlock.
        std::lock_guard guard(m_fieldsLock);
        m_running.clear();
    }
    // The kinds that found nothing end here.
    kinds.clear();
    if (ExtensionsDelegate* d = delegate())
        d->extensionsQueryCompleted();
}

void ExtensionOperation::queryCompleted(ExtensionEntity* kind)
{
    // A kind without extensions is not kept, so it is released when the query ends.
    if (!kind || kind->extensions().isEmpty())
        return;
    std::lock_guard guard(m_fieldsLock);
    for (const auto& k : m_running) {
        if (k.get() == kind) {
            m_extensions.append(k);
            return;
        }
    }
}

void ExtensionOperation::removeExtensions(ExtensionItem* item, bool success)
{
    if (ExtensionsDelegate* d = delegate())
        d->removedExtension(item, success);
}
