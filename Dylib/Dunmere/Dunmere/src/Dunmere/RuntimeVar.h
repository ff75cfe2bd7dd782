#pragma once
#include <QHash>
#include <QImage>
#include <QString>

// Engine-wide values the application sets at start and engine classes read
// without being handed them.
class RuntimeVar {
public:
    static RuntimeVar& shared();

    QString productVersion() const { return m_productVersion; }
    void setProductVersion(const QString& v) { m_productVersion = v; }
    // The engine's working folder (the application's temporary folder).
    QString cacheFolderPath() const { return m_cacheFolderPath; }
    void setCacheFolderPath(const QString& p) { m_cacheFolderPath = p; }
    // Row icons by "folder", "file" or an extension; filled lazily by the records.
    QHash<QString, QImage>& extIconDict() { return m_extIconDict; }
    void setExtIconDict(const QHash<QString, QImage>& d) { m_extIconDict = d; }

private:
    RuntimeVar() = default;
    QString m_productVersion;
    QString m_cacheFolderPath;
    QHash<QString, QImage> m_extIconDict;
};
