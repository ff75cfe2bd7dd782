// Note records: defaults, the single-item totals of a synchronised note and
// the export texts.
#include "Marrowfield/NoteRecords.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

TEST(NoteRecordsTest, NewRecordsHaveEmptyListsAndTexts)
{
    // The accessor hands out the note's own list by reference, so an entry appended to the
    // returned list shows in the next call.
    NoteDataEntity note;
    EXPECT_TRUE(note.attachmentList().isEmpty());
    note.attachmentList().append(std::make_shared<NoteAttachmentEntity>());
    EXPECT_EQ(note.attachmentList().size(), 1);

    NoteAttachmentEntity attachment;
    // QString tells empty from null. Both texts start empty but not null.
    EXPECT_TRUE(attachment.fileName().isEmpty() && !attachment.fileName().isNull());
    EXPECT_TRUE(attachment.identifier().isEmpty() && !attachment.identifier().isNull());
    EXPECT_TRUE(attachment.allAttachId().isEmpty());
    EXPECT_TRUE(attachment.allPreviewId().isEmpty());
}

TEST(NoteRecordsTest, SynchronisedNoteCountsAsOneItemOfItsStoredSize)
{
    auto note = std::make_shared<NoteModelEntity>();
    auto child = std::make_shared<NoteModelEntity>();
    // The 999 is there to be ignored: the note's total stays 0 until its own size is stored.
    child->setTotalSize(999);
    note->addChild(child);
    EXPECT_EQ(note->totalCount(), 1u);
    EXPECT_EQ(note->totalSize(), 0u) << "children do not add";
    note->setTotalSize(40);
    note->setCheckState(CheckState::On);
    EXPECT_EQ(note->selectedCount(), 1u);
    EXPECT_EQ(note->selectedSize(), 40u);
    // Only On selects the item. Mixed gives zero for both count and size, not a part of the 40.
    note->setCheckState(CheckState::Mixed);
    EXPECT_EQ(note->selectedCount(), 0u);
    EXPECT_EQ(note->selectedSize(), 0u);
}

TEST(NoteRecordsTest, ExportTextsWriteFieldsAsTheyAre)
{
    // TZ belongs to the whole process, so the old value is kept and put back at the end. A null
    // array means the variable was not set at all.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "GMT");
    tzset();
    NotesEntity note;
    note.setTitle(QStringLiteral("Shopping"));
    note.setContent(QStringLiteral("milk, eggs"));
    // Dates count from the start of 2001, so 0 is midnight on 2001/01/01 in GMT. A zone west of it
    // would print the day before.
    note.setCreateDate(0);
    EXPECT_EQ(note.descriptionByCSV(), QStringLiteral("Shopping,2001/01/01,milk, eggs\n"));
    EXPECT_EQ(note.descriptionByCSV1(), QStringLiteral("Title,Create Date,Notes\nShopping,2001/01/01,milk, eggs\n"));
    const QString rule(36, QLatin1Char('*'));
    EXPECT_EQ(note.description(), rule + QStringLiteral("\ntitle:Shopping\ncontent:\nmilk, eggs\n") + rule + u'\n');

    // If the text were built by chained arg() calls, this title would be taken as a place marker
    // and replaced by a later field.
    note.setTitle(QStringLiteral("%2"));
    EXPECT_TRUE(note.descriptionByCSV().startsWith(QStringLiteral("%2,"))) << "a title is not a pattern";
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

} // namespace
