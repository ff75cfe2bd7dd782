#pragma once
#include <QString>
#include <QVariantMap>

// A bundle folder: "Foo.app" with Contents/Info.plist, Contents/MacOS, Contents/Resources.
namespace Platform {

class Bundle {
public:
    Bundle() = default;
    explicit Bundle(const QString& path);

    // The program's own bundle: Resources/ beside the executable (build or install tree),
    // its Info.plist there when present.
    static const Bundle& main();

    bool isValid() const { return !m_path.isEmpty(); }
    QString bundlePath() const { return m_path; }
    QString resourcePath() const { return m_resourcePath; }
    const QVariantMap& infoDictionary() const { return m_info; }
    QVariant objectForInfoDictionaryKey(const QString& key) const { return m_info.value(key); }
    QString bundleIdentifier() const { return m_info.value(QStringLiteral("CFBundleIdentifier")).toString(); }
    // Host path of the main executable (Contents/MacOS/<CFBundleExecutable>), empty when none.
    QString executablePath() const;
    // The path executablePath names when a file is there, without looking: empty when Info.plist names none.
    QString executableCandidate() const;
    // Resources/<name>.<ext> when it exists, else an empty string.
    QString pathForResource(const QString& name, const QString& ext = QString()) const;

private:
    QString m_path;
    QString m_resourcePath;
    QString m_contentsPath;
    QVariantMap m_info;
};

} // namespace Platform
