/*
 * Builds the export texts of a note and hands the counts and selected size of NoteModelEntity to
 * SingleItemTotals, which bypasses the sums over children.
 */
#include "Marrowfield/NoteRecords.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/MessageAndChatRecords.h"

NoteDataEntity::NoteDataEntity() = default;

NoteDataEntity::~NoteDataEntity() = default;

NoteAttachmentEntity::NoteAttachmentEntity() = default;

NoteAttachmentEntity::~NoteAttachmentEntity() = default;

NoteModelEntity::NoteModelEntity() = default;

NoteModelEntity::~NoteModelEntity() = default;

quint64 NoteModelEntity::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 NoteModelEntity::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 NoteModelEntity::selectedCount() { return SingleItemTotals::selectedCount(*this); }

NotesEntity::NotesEntity() = default;

NotesEntity::~NotesEntity() = default;

QString NotesEntity::description() const
{
    const QString rule = QString(36, QLatin1Char('*'));
    // The arg overload taking several strings replaces all markers in one pass, so a title
    // containing "%3" stays as typed. Chained arg calls would substitute into it. %1 appears twice
    // to put the rule above and below.
    return QStringLiteral("%1\ntitle:%2\ncontent:\n%3\n%1\n").arg(rule, m_title, m_content);
}

QString NotesEntity::descriptionByCSV() const
{
    return QStringLiteral("%1,%2,%3\n").arg(m_title, ExtendTool::toDateStringFrom2001(m_createDate, 0), m_content);
}

QString NotesEntity::descriptionByCSV1() const
{
    return QStringLiteral("Title,Create Date,Notes\n") + descriptionByCSV();
}
