// A category row after a clean: its name stays whole beside what it cleaned and kept.
#include "JunkCleanPageFixture.h"

#include "Platform/AppKit/TextFieldCell.h"
#include "Platform/Localization.h"

namespace {

// The width a label's text takes drawn whole in its own font, and the width its cell draws in.
double textWidth(Platform::AppKit::TextField* label) { return label->cell()->styledString().boundingSize().width(); }

double drawnWidth(Platform::AppKit::TextField* label)
{
    return label->cell()->titleRectForBounds(label->bounds()).width();
}

// The categories of the system root, by their own names and descriptions, the longest among them.
const char* const kCategories[] = { "Node_AppLeft", "Node_System_Preference", "Node_DevelopmentJunk", "Node_User_Login",
    "Node_iOS_Photo_Caches", "Node_User_Caches" };

// Every reason the clean can give for a file it left, each once in every category.
const Platform::KeptReason kReasons[] = { Platform::KeptReason::Rights, Platform::KeptReason::OthersEntries,
    Platform::KeptReason::MountPoint, Platform::KeptReason::Stopped, Platform::KeptReason::InUse,
    Platform::KeptReason::Changed, Platform::KeptReason::Failed };

} // namespace

// At the window's smallest and usual sizes, in whatever face the host draws, each category row
// after a clean that left files for every reason there is shows its whole name beside its
// summary, and the summary whole: all of it where the row has room, else its figures, with all
// of it, every reason named, under the pointer. The description takes what room is left, if
// that is room for more than its ellipsis.
TEST(JunkRowNames, ANameStaysWholeBesideTheLongestKeptSummary)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    QList<std::shared_ptr<ScanNode>> rows;
    const qsizetype kept = std::size(kReasons);
    for (const char* key : kCategories) {
        auto row
            = t.manager->addCategory(system, Platform::localized(QLatin1String(key)), QList<qint64>(12 + kept, 10));
        row->setDescribe(Platform::localized(QLatin1String(key) + QStringLiteral("_Des")));
        // Figures as wide as a large clean's: hundreds of megabytes a row.
        for (const auto& file : row->childs())
            std::static_pointer_cast<FileEntity>(file)->setTotalSize(81'234'567);
        rows.append(row);
    }
    QHash<QString, Platform::KeptReason> keep;
    for (const auto& row : std::as_const(rows)) {
        const QStringList paths = t.manager->paths.value(row.get());
        for (qsizetype i = 0; i < kept; ++i)
            keep.insert(paths.value(i), kReasons[i]);
    }
    t.manager->keeps = [keep](const std::shared_ptr<FileEntity>& file) {
        return keep.value(file->filePath(), Platform::KeptReason::None);
    };
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    t.page->onDetailProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));

    for (const QSize size : TextFit::pageSizes()) {
        SCOPED_TRACE(size.width());
        t.window->resize(size);
        t.page->resize(size);
        bool shortened = false;
        for (const auto& node : std::as_const(rows)) {
            SCOPED_TRACE(node->name().toStdString());
            OutlineView* o = t.page->detailOutlineView();
            for (qint64 r = 0; r < o->numberOfRows(); ++r)
                if (o->itemAtRow(r) == std::static_pointer_cast<QObject>(node))
                    o->scrollRowToVisible(r);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            auto* row = t.rowOf<DetailCellView>(node);
            ASSERT_TRUE(row);
            const QString summary = row->showsBriefTip() ? row->toolTip() : row->tvTip()->string();
            for (const Platform::KeptReason why : kReasons)
                EXPECT_TRUE(summary.contains(KeptRows::reasonText(why, true))) << summary.toStdString();
            // The name whole, the summary shown whole beside it.
            EXPECT_GE(drawnWidth(row->textField()), textWidth(row->textField()));
            EXPECT_TRUE(row->textField()->toolTip().isEmpty());
            const QRectF name = row->textField()->frame(), tip = row->tvScrollView()->frame();
            EXPECT_LE(name.right(), tip.left() + 0.5);
            EXPECT_GE(tip.width() + 0.5, row->tvTip()->frame().width()) << row->tvTip()->string().toStdString();
            EXPECT_LE(tip.right(), row->expandBtn()->frame().left() + 0.5);
            // The description gives way first: whole, a few letters of it, or none at all.
            if (Platform::AppKit::TextField* desc = row->lbDescrible(); !desc->isHidden()) {
                EXPECT_GE(drawnWidth(desc), std::min(textWidth(desc), 30.0)) << desc->stringValue().toStdString();
                EXPECT_LE(desc->frame().right(), tip.left() + 0.5);
            }
            // Shortened, it keeps the figures and gives the whole under the pointer.
            if (row->showsBriefTip()) {
                shortened = true;
                EXPECT_TRUE(summary.startsWith(row->tvTip()->string().section(QLatin1Char(';'), 0, 0)));
                EXPECT_TRUE(row->tvTip()->string().endsWith(QStringLiteral("; 7 kept")));
            } else {
                EXPECT_TRUE(row->toolTip().isEmpty());
            }
        }
        if (size == TextFit::pageSizes().last()) {
            EXPECT_TRUE(shortened) << "the smallest window has no room for every reason";
        }
        saveShot(t.page->grab().toImage(), t.shots.path(), QStringLiteral("kept-summaries-%1").arg(size.width()));
    }
}
