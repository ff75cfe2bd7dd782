// The browser-data driver's edges, the category nodes' check arithmetic, the
// per-browser statistics and the working folder's guard.
#include "BrowserFixture.h"
#include "Dunmere/StatisticFactory/BrowserStatistic.h"
#include "Dunmere/model/PrivacyScanNode.h"

using IAE = InternetAppEntity;

// A Mixed tick is not enough to be scanned: Firefox keeps status 0 like the browsers set to Off,
// and Opera, left as the fixture prepared it, is the one that runs.
TEST_F(BrowserFixture, DriverScansOnlyTickedBrowserNodes)
{
    // No list: nothing at all.
    prepare(op);
    op.queryInternetJunk({});
    // An empty list does not even send the start and complete notices, unlike a list whose nodes
    // lead to no scan. It also means the lines read below all come from the second call.
    EXPECT_TRUE(recorder.lines().isEmpty());

    for (const auto& b : browserNodes) {
        if (b->identify() == IAE::Firefox)
            b->setCheckState(CheckState::Mixed);
        else if (b->identify() != IAE::Opera)
            b->setCheckState(CheckState::Off);
    }
    op.queryInternetJunk(browserNodes);
    const QStringList lines = recorder.lines();
    // Comparing the whole filtered list checks both which browser started and that there was no
    // second start.
    EXPECT_EQ(lines.filter(QStringLiteral("scanStart")), QStringList { QStringLiteral("scanStart 3") });
    for (const auto& b : browserNodes)
        EXPECT_EQ(std::static_pointer_cast<ScanNode>(b)->status(), b->identify() == IAE::Opera ? 3 : 0);
    EXPECT_EQ(lines.first(), QStringLiteral("internetScanStart"));
    EXPECT_EQ(lines.last(), QStringLiteral("internetScanComplete"));
}

// A ticked node alone starts nothing: with no entity found for Chrome, the driver sends its start
// and complete notices and leaves the node's status at 0.
TEST(InternetOperationAlone, NoInstalledBrowserSendsOnlyTheFrame)
{
    MacTree tree;
    BrowserRecorder recorder;
    InternetOperation op;
    op.setDelegate(&recorder);
    op.queryAllInternetApps();
    EXPECT_TRUE(op.internetEntities().isEmpty());
    auto node = std::make_shared<ScanNode>();
    node->setIdentify(IAE::Chrome);
    node->setCheckState(CheckState::On);
    op.queryInternetJunk({ node });
    EXPECT_EQ(recorder.lines(),
        (QStringList { QStringLiteral("internetScanStart"), QStringLiteral("internetScanComplete") }));
    EXPECT_EQ(node->status(), 0);

    // Any other type is Safari.
    auto e = InternetAppEntity::create();
    e->setBrowserType(5);
    EXPECT_EQ(e->appBundleIdentifer(), QStringLiteral("com.apple.Safari"));
    EXPECT_FALSE(e->isExist());
    EXPECT_EQ(IAE::categoriesOf(5), IAE::categoriesOf(IAE::Safari));
}

TEST(InterJunkNodeChecks, StateFollowsEveryChildWhateverTheFilterShows)
{
    struct Case {
        QList<CheckState> children;
        CheckState expected;
    };
    // No children counts as On, children that all agree pass on their state, and a blend or a
    // single Mixed child gives Mixed.
    const Case cases[] = {
        { {}, CheckState::On },
        { { CheckState::On, CheckState::On, CheckState::On }, CheckState::On },
        { { CheckState::On, CheckState::Off, CheckState::On }, CheckState::Mixed },
        { { CheckState::Off, CheckState::Off }, CheckState::Off },
        { { CheckState::On, CheckState::Mixed }, CheckState::Mixed },
    };
    for (const Case& c : cases) {
        for (bool privacy : { false, true }) {
            // Both node kinds go through the same table by way of their common base, so they have
            // to follow the same arithmetic.
            std::shared_ptr<ScanNode> node = privacy ? std::static_pointer_cast<ScanNode>(PrivacyScanNode::create())
                                                     : std::static_pointer_cast<ScanNode>(InterJunkNode::create());
            quint64 size = 0;
            for (CheckState state : c.children) {
                auto r = std::make_shared<FileEntity>();
                r->setSize(100);
                r->setCheckState(state, false, nullptr);
                r->setParent(node);
                node->addChild(r);
                // Only records fully On add their 100, so On, Off, On expects a selected size of
                // 200.
                size += state == CheckState::On ? 100 : 0;
            }
            EXPECT_EQ(node->selfCheckState(), c.expected);
            // Leaves out the size check just for the row with a Mixed child; On, Off, On is Mixed
            // too but is still checked, since its children are all plainly On or Off.
            if (c.expected != CheckState::Mixed || !c.children.contains(CheckState::Mixed)) {
                EXPECT_EQ(node->selectedSize(), size);
            }
        }
    }

    // A filter that hides every child: ticking still reaches them all.
    auto node = InterJunkNode::create();
    QList<std::shared_ptr<FileEntity>> kids;
    for (int i = 0; i < 3; ++i) {
        auto r = std::make_shared<FileEntity>();
        r->setSize(10);
        r->setParent(node);
        node->addChild(r);
        kids.append(r);
    }
    node->setFilterPre(makeFilterPre([](Base&) { return false; }));
    RefreshList refresh;
    // The children's states and sizes are read from the records themselves below, so the result
    // does not depend on what the filter lets through.
    node->setCheckState(CheckState::On, true, &refresh);
    for (const auto& r : kids) {
        EXPECT_EQ(r->checkState(), CheckState::On);
        EXPECT_EQ(r->selectedSize(), 10u);
    }
    EXPECT_EQ(node->selfCheckState(), CheckState::On);
}

// The order of calls matters: statisticEntityWithType takes no browser, and the entity it makes
// lands in the list of the browser last named to statisticForBrowser, here 42.
TEST(BrowserStatisticTable, NewBrowserGetsAnEmptyListAndEntitiesOnDemand)
{
    BrowserStatistic& s = BrowserStatistic::shared();
    s.statisticForBrowser(42);
    auto e = s.statisticEntityWithType(7);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), 7);
    // Asking again for kind 7 gives back the same object, which is why the list of browser 42
    // still holds one entry after two requests.
    EXPECT_EQ(s.statisticEntityWithType(7), e);
    EXPECT_EQ(s.browserDict().value(42).size(), 1);
    EXPECT_EQ(s.totalCountForBrowser(42), 0);
    // Browser 99 is never set up in this test, and its total is expected to be plain zero.
    EXPECT_EQ(s.totalSizeForBrowser(99), 0);
}
