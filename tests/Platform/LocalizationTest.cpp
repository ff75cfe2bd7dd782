/*
 * Checks how localized() picks a string table from the AppleLanguages preference and what it falls
 * back to. TestLanguage puts a made-up language beside the real resources, so its texts can't be
 * confused with a shipped table. The first test steps through language lists, resetting the loaded
 * state before each, then changes the preference without a reset to see the change noticed. The
 * second compares each English text with what the property list reader finds in the same file.
 */
#include "Platform/Localization.h"
#include "Platform/Bundle.h"
#include "Platform/PropertyList.h"
#include "Platform/UserDefaults.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A language table of our own beside the build's resources, gone again at the
// end. Named for this process: the suite runs twice at once (host faces, DejaVu
// only) over the same resources, and one run must not remove the other's table.
struct TestLanguage {
    QString name = QStringLiteral("zz%1").arg(QCoreApplication::applicationPid());
    QString dir;
    explicit TestLanguage(const QString& resources)
        : dir(resources + QLatin1Char('/') + name + QStringLiteral(".lproj"))
    {
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/Localizable.strings"));
        // The doubled backslash puts a backslash and an n into the file, so the table reader has
        // to turn the escape into a line break itself. The "Line" lookup below checks that.
        if (f.open(QIODevice::WriteOnly))
            f.write("/* test */\n\"Uninstall\" = \"Zz-Uninstall\";\n\"Line\" = \"a\\nb\";\n");
    }
    ~TestLanguage()
    {
        // The folder goes first and the reset follows, so a lookup in a later test can't be
        // answered from the removed table.
        QDir(dir).removeRecursively();
        Platform::resetLocalization();
    }
};

} // namespace

TEST(Localization, TablesByLanguageWithFallbacks)
{
    const QString resources = Platform::Bundle::main().resourcePath();
    const QVariantMap english
        = Platform::PropertyList::readResourceDictionary(resources + QStringLiteral("/en.lproj/Localizable.strings"));
    // An English text that differs from its key shows which table answered.
    QString key, text;
    // Stops at the first entry whose text differs from its key. With equal ones, a lookup that
    // found no table would look the same as a hit, since a missing key comes back as itself.
    for (auto it = english.cbegin(); it != english.cend() && key.isEmpty(); ++it)
        if (it.value().toString() != it.key())
            std::tie(key, text) = std::make_pair(it.key(), it.value().toString());
    if (key.isEmpty())
        GTEST_SKIP() << "no English table with texts in this build";
    MacTree t;
    TestLanguage zz(resources);
    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    const QString lang = zz.name;

    const QString zzText = QStringLiteral("Zz-Uninstall"), uninstall = QStringLiteral("Uninstall");
    // The two "../" rows belong together: the name would lead out of and back into the resources
    // if it were used as a path. The first shows that English answers instead, the second that our
    // table doesn't, because "Uninstall" comes back unchanged and not as "Zz-Uninstall".
    const struct {
        QVariant languages;
        QString key;
        QString want;
    } cases[] = {
        { QVariantList { lang, QStringLiteral("en") }, uninstall, zzText },
        { QVariantList { QVariant(lang + QStringLiteral("-AA")) }, uninstall,
            zzText }, // a region falls back to its language
        { QVariantList { QStringLiteral("en") }, key, text },
        { QVariantList { QStringLiteral("en-GB") }, key, text },
        { QVariantList { QStringLiteral("fr") }, key, text }, // a language we lack: English
        { QVariantList { QVariant(QStringLiteral("../") + lang) }, key, text },
        { QVariantList { QVariant(QStringLiteral("../") + lang) }, uninstall, uninstall },
        { QVariant(), key, text },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.toStringList().join(QLatin1Char(',')).toStdString());
        // An invalid QVariant stands for no preference at all, so the key is removed rather than
        // set to an empty value.
        if (c.languages.isValid())
            ASSERT_TRUE(defaults.setValue(QStringLiteral("AppleLanguages"), c.languages));
        else
            ASSERT_TRUE(defaults.remove(QStringLiteral("AppleLanguages")));
        // Each row starts from nothing loaded, so its answer can't come from the row before.
        Platform::resetLocalization();
        EXPECT_EQ(Platform::localized(c.key), c.want);
        EXPECT_EQ(Platform::localized(QStringLiteral("no such key")), QStringLiteral("no such key"));
    }

    defaults.setValue(QStringLiteral("AppleLanguages"), QVariantList { lang });
    Platform::resetLocalization();
    EXPECT_EQ(Platform::localized(QStringLiteral("Line")), QStringLiteral("a\nb"));
    // A changed language shows at the next call, and back again.
    defaults.setValue(QStringLiteral("AppleLanguages"), QVariantList { QStringLiteral("en") });
    // No reset stands between the changed preference and this call: localized() has to notice the
    // change by itself.
    EXPECT_EQ(Platform::localized(key), text);
    EXPECT_NE(Platform::localized(uninstall), zzText);
    defaults.setValue(QStringLiteral("AppleLanguages"), QVariantList { lang });
    EXPECT_EQ(Platform::localized(uninstall), zzText);
}

TEST(Localization, EnglishTableMatchesTheResource)
{
    const QString file = Platform::Bundle::main().resourcePath() + QStringLiteral("/en.lproj/Localizable.strings");
    if (!QFile::exists(file))
        GTEST_SKIP() << "resources not copied into this build";
    MacTree t;
    // Reset before and after, so that neither this test nor the next one works with a table the
    // other loaded.
    Platform::resetLocalization();
    const QVariantMap table = Platform::PropertyList::readResourceDictionary(file);
    ASSERT_FALSE(table.isEmpty());
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        EXPECT_EQ(Platform::localized(it.key()), it.value().toString()) << it.key().toStdString();
    Platform::resetLocalization();
}
