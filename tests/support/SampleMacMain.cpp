// Builds the sample Mac tree that scripts/run starts the application on.
#include "support/SampleMac.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sample-mac <folder> [user]\n");
        return 2;
    }
    const QString user = args.size() > 2 ? args.at(2) : QStringLiteral("demo");
    if (!SampleMac::build(args.at(1), user)) {
        std::fprintf(stderr, "sample-mac: could not build the tree in %s\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("%s\n", qPrintable(args.at(1)));
    return 0;
}
