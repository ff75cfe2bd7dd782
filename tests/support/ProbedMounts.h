#pragma once
// Folders the walks are told lie on mounts of their own, some of them
// read-only, without the right to mount anything: the walks' probes, set for
// the life of one object. Each folder a walk asks about before entering it is
// handed to a hook, so a test can also act part way through a walk. Where the
// process may mount, BindMount makes real ones.
#include "Corvath/mac_file/file_list.h"
#include "Corvath/util/DescriptorWalk.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/mount.h>

#include <functional>
#include <utility>

class ProbedMounts {
public:
    ProbedMounts()
    {
        state() = State {};
        DescriptorWalk::setMountProbe(&probeMount);
        mac_file::setReadOnlyProbe(&probeReadOnly);
    }
    ~ProbedMounts()
    {
        DescriptorWalk::setMountProbe(nullptr);
        mac_file::setReadOnlyProbe(nullptr);
        state() = State {};
    }
    ProbedMounts(const ProbedMounts&) = delete;
    ProbedMounts& operator=(const ProbedMounts&) = delete;

    // folder (a host path as it really lies) is a mount of its own.
    void add(const QString& folder, bool readOnly = false)
    {
        state().mounts << folder;
        if (readOnly)
            state().readOnly << folder;
    }
    void onEntering(std::function<void(const QString& folder)> hook) { state().entering = std::move(hook); }

private:
    struct State {
        QStringList mounts, readOnly;
        std::function<void(const QString&)> entering;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static bool probeMount(int fd)
    {
        const QString at = DescriptorWalk::locationOf(fd);
        if (state().entering)
            state().entering(at);
        return state().mounts.contains(at);
    }
    static bool probeReadOnly(int fd) { return state().readOnly.contains(DescriptorWalk::locationOf(fd)); }
};

// A real bind mount of source on target (read-only when asked) for the life
// of the object, where the process may mount; isMounted() says whether it is.
class BindMount {
public:
    BindMount(const QString& source, const QString& target, bool readOnly = false)
        : m_target(QFile::encodeName(target))
    {
        m_mounted
            = ::mount(QFile::encodeName(source).constData(), m_target.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (m_mounted && readOnly
            && ::mount(nullptr, m_target.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(m_target.constData(), MNT_DETACH);
            m_mounted = false;
        }
    }
    ~BindMount()
    {
        if (m_mounted)
            ::umount2(m_target.constData(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool isMounted() const { return m_mounted; }

private:
    QByteArray m_target;
    bool m_mounted = false;
};
