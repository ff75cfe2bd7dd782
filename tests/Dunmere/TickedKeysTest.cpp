// The set of ticked keys the set-wise clean asks row by row: the same answer
// as a plain set for every key near and between its own, in either of its forms.
#include "Dunmere/model/app/TickedKeys.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

namespace {

constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

QList<qint64> range(qint64 from, qint64 to, qint64 step = 1)
{
    QList<qint64> out;
    for (qint64 k = from; k <= to; k += step)
        out.append(k);
    return out;
}

} // namespace

TEST(TickedKeys, AnswersAsAPlainSetForEveryKeyNearItsOwn)
{
    std::mt19937_64 random(7);
    QList<qint64> scattered;
    for (int i = 0; i < 500; ++i)
        scattered.append(qint64(random()));
    QList<qint64> holes = range(-50, 949);
    holes.removeIf([](qint64 k) { return k % 3 == 0; });
    const struct {
        const char* name;
        QList<qint64> keys;
    } cases[] = {
        { "none", {} },
        { "one", { 42 } },
        { "zero", { 0 } },
        { "dense", range(1, 1000) },
        { "dense with holes", holes },
        { "negative", range(-1000, -1) },
        { "repeated", { 5, 5, 3, 3, 4 } },
        // Spans at the edge of the two forms: 64 numbers a key and just past.
        { "just dense", range(0, 64 * 9, 64) },
        { "just sparse", range(0, 65 * 9, 65) },
        { "both ends", { kMin, kMax } },
        { "lowest", { kMin, kMin + 1, kMin + 3 } },
        { "highest", { kMax - 3, kMax - 1, kMax } },
        { "around zero", { -2, -1, 1, 2 } },
        { "scattered", scattered },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TickedKeys set(c.keys);
        const std::set<qint64> plain(c.keys.cbegin(), c.keys.cend());
        std::set<qint64> probes { kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax };
        for (qint64 k : c.keys) {
            for (qint64 d : { -65, -64, -1, 0, 1, 64, 65 }) {
                // Wrapping at the ends reaches the other end, which is asked too.
                probes.insert(qint64(quint64(k) + quint64(d)));
            }
        }
        for (qint64 k : probes)
            EXPECT_EQ(set.contains(k), plain.count(k) == 1) << k;
    }
}
