#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>

// One property list per domain under ~/Library/Preferences/<domain>.plist.
namespace Platform {

class UserDefaults {
public:
    explicit UserDefaults(const QString& domain);
    // The application's own domain (the main bundle's identifier, else "com.zidezozi.RovoRodozoz").
    static UserDefaults standard();

    QString domain() const { return m_domain; }
    QString path() const;
    QVariant value(const QString& key) const;
    QVariantMap dictionary() const;
    bool setValue(const QString& key, const QVariant& value);
    bool remove(const QString& key);

private:
    QString m_domain;
};

} // namespace Platform
