// Builds the sample Mac tree that scripts/run starts the application on; with
// --large, adds large folders to it (LargeMac).
#include "support/LargeMac.h"
#include "support/SampleMac.h"

#include <QCoreApplication>
#include <cstdio>

// Turns the command line into one build of the tree, followed by the large folders when asked for.
// The flag is taken out first, so it may stand anywhere among the folder and user. Messages go to
// stderr and the folder alone to stdout; the exit code is 2 for wrong usage and 1 for a failed
// step.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    LargeMac::Sizes sizes;
    bool large = false;
    // --large[=LEFTOVER,CACHE] (file counts)
    for (qsizetype i = args.size() - 1; i > 0; --i) {
        // Walking backwards keeps the indexes still to visit valid after removeAt().
        const QString a = args.at(i);
        if (!a.startsWith(QLatin1String("--large")))
            continue;
        large = true;
        // --large=5000,200 splits into 5000 leftover and 200 cache files; a bare --large gives no
        // parts and keeps the default sizes.
        const QStringList counts = a.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (counts.size() > 0)
            sizes.leftoverFiles = counts.at(0).toLongLong();
        if (counts.size() > 1)
            sizes.cacheFiles = counts.at(1).toLongLong();
        args.removeAt(i);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sample-mac <folder> [user] [--large[=LEFTOVER,CACHE]]\n");
        return 2;
    }
    const QString user = args.size() > 2 ? args.at(2) : QStringLiteral("demo");
    if (!SampleMac::build(args.at(1), user)) {
        std::fprintf(stderr, "sample-mac: could not build the tree in %s\n", qPrintable(args.at(1)));
        return 1;
    }
    if (large && !LargeMac::add(args.at(1) + QStringLiteral("/Users/") + user, sizes)) {
        std::fprintf(stderr, "sample-mac: could not add the large folders in %s\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("%s\n", qPrintable(args.at(1)));
    return 0;
}
