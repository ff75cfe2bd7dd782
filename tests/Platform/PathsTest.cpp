#include "Platform/Paths.h"
#include "support/MacTree.h"

#include <gtest/gtest.h>

TEST(Paths, RootedFollowsTheMacRoot)
{
    MacTree t;
    EXPECT_EQ(Platform::rooted(QStringLiteral("/Library/Caches")), t.root() + QStringLiteral("/Library/Caches"));
    EXPECT_EQ(Platform::homeDirectory(), t.home());
    EXPECT_EQ(Platform::loginName(), QStringLiteral("tester"));
    EXPECT_TRUE(Platform::isInsideMacTree(t.home() + QStringLiteral("/x")));
    EXPECT_FALSE(Platform::isInsideMacTree(QStringLiteral("/etc/passwd")));
    EXPECT_FALSE(Platform::isInsideMacTree(t.root() + QStringLiteral("/../etc")));
}
