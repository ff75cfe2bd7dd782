#pragma once
#include <QHash>
#include <QString>

// The icon-name to glyph tables of the seven icon fonts, built once and shared.
class FontIconCode {
public:
    static const QHash<QString, QString>& fontAwesome();
    static const QHash<QString, QString>& iconic();
    static const QHash<QString, QString>& ionicons();
    static const QHash<QString, QString>& mapIcons();
    static const QHash<QString, QString>& material();
    static const QHash<QString, QString>& octicons();
    static const QHash<QString, QString>& themify();
    // The table of an icon-font kind; null for a kind past the seventh.
    static const QHash<QString, QString>* tableOfKind(unsigned kind);
};
