#pragma once
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <mutex>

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

    // While one is alive on a thread, each Info.plist that thread's bundles read
    // is read once and handed to every later bundle of the same folder there:
    // one scan that lists applications and then weighs the installed ones sees
    // one reading of each. Nothing read outlives it; one made while another is
    // alive on the thread does nothing.
    class ReadOnce {
    public:
        ReadOnce();
        ~ReadOnce();
        ReadOnce(const ReadOnce&) = delete;
        ReadOnce& operator=(const ReadOnce&) = delete;

        // This thread's, or null.
        static ReadOnce* current();
        // Work handed to other threads takes the caller's (null: none) while it lives.
        class Joined {
        public:
            explicit Joined(ReadOnce* once);
            ~Joined();
            Joined(const Joined&) = delete;
            Joined& operator=(const Joined&) = delete;

        private:
            ReadOnce* m_previous;
        };

    private:
        friend class Bundle;
        bool m_owner = false;
        std::mutex m_lock;
        QHash<QString, QVariantMap> m_read; // by the Info.plist's path, under m_lock
    };

private:
    static QVariantMap readInfo(const QString& file);

    QString m_path;
    QString m_resourcePath;
    QString m_contentsPath;
    QVariantMap m_info;
};

} // namespace Platform
