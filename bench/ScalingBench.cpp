// Times two pieces of work that must grow in proportion to their input, each
// at a size and at twice it: the rows of a word far wider than its line (one
// row per character at width 1), and a chain of nodes built from the leaf up,
// each new node taking the last one as its child. Linear work keeps the time
// per item flat and the ratio of the two times near 2; work that goes back over
// what it did for every item shows a ratio near 4.
//
//   ScalingBench [CHARACTERS] [NODES]
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "Marrowfield/BaseNode.h"

#include "BenchSupport.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void report(const char* what, long long n, double first, double second, bool right)
{
    printf("%-24s %8lld items  %.3f s  %6.0f ns/item | x2: %.3f s  %6.0f ns/item  ratio %.2f%s\n", what, n, first,
        first * 1e9 / double(n), second, second * 1e9 / double(2 * n), second / first, right ? "" : "  WRONG");
}

// The rows of n characters of one word at width 1: true when there is one row each.
bool rows(long long n)
{
    const QFont font = ExtendTool::fontWithFontName(QString(), 12, false);
    return GeneralUtility::calcuRows(QString(qsizetype(n), u'a'), font, 1) == n;
}

// A chain of n nodes built from the leaf up; true when every node took its child.
bool chain(long long n)
{
    std::shared_ptr<BaseNode> top = std::make_shared<BaseNode>();
    bool all = true;
    for (long long i = 1; i < n; ++i) {
        auto next = std::make_shared<BaseNode>();
        all = next->addChild(top) && all;
        top = std::move(next);
    }
    return all;
}

void measure(const char* what, long long n, bool (*work)(long long))
{
    bool right = true;
    const double first = bench::best(3, [&] { right = work(n) && right; });
    const double second = bench::best(3, [&] { right = work(2 * n) && right; });
    report(what, n, first, second, right);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const long long characters = argc > 1 ? std::atoll(argv[1]) : 200000;
    const long long nodes = argc > 2 ? std::atoll(argv[2]) : 20000;
    measure("rows of a long word", characters, rows);
    measure("chain from the leaf up", nodes, chain);
    return 0;
}
