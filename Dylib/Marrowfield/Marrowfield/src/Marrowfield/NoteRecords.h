/*
 * Holds note data as property-bearing records at different stages, from rows read out of a backup
 * to a note ready for export. The classes do not convert into one another; whoever fills them
 * copies the values across. Each reports its own kind number and passes other kinds to its base
 * class, so callers can test a record without a cast. The base also decides the totals: BaseEntity
 * records keep stored ones, BaseNode records sum over children, and NoteModelEntity derives from
 * BaseNode but overrides that.
 */
#pragma once
#include "Marrowfield/BaseNode.h"

#include <QStringList>

// Declared ahead because NoteDataEntity lists shared pointers to it before its definition below.
class NoteAttachmentEntity;

// The notes of a phone backup: a note row with its attachments, one note
// attachment, a note of the synchronised notes database, and a note ready
// for export. Filled by the backup reader; only the export texts are derived.

// Keeps its stored totals.
class NoteDataEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 zpk READ zpk WRITE setZpk)
    Q_PROPERTY(qint32 contentType READ contentType WRITE setContentType)
    Q_PROPERTY(qint32 deleteFlag READ deleteFlag WRITE setDeleteFlag)
    Q_PROPERTY(qint64 creationDate READ creationDate WRITE setCreationDate)
    Q_PROPERTY(qint64 modificationDate READ modificationDate WRITE setModificationDate)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(QByteArray guid READ guid WRITE setGuid)
    Q_PROPERTY(QString serverID READ serverID WRITE setServerID)
    Q_PROPERTY(QString summary READ summary WRITE setSummary)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(QByteArray contentData READ contentData WRITE setContentData)

public:
    // As a QObject the record cannot be copied; pass it by pointer or reference.
    NoteDataEntity();
    ~NoteDataEntity() override;

    // The number of the exact class. A subclass has to override both this and isKindOf(), or it
    // reports itself as a plain NoteDataEntity.
    int kind() const override { return RecordKind::NoteDataEntity; }
    // Tests this class first and then asks the base, so a record also answers true for the kinds
    // its base accepts.
    bool isKindOf(int kind) const override { return kind == RecordKind::NoteDataEntity || BaseEntity::isKindOf(kind); }

    // Owned by the note.
    QList<std::shared_ptr<NoteAttachmentEntity>>& attachmentList() { return m_attachmentList; }

    // The getters below return values, not references, and the setters only assign. The properties
    // have no NOTIFY signal, so a view showing one has to be refreshed by whoever changes it.
    qint32 zpk() const { return m_zpk; }
    void setZpk(qint32 v) { m_zpk = v; }
    qint32 contentType() const { return m_contentType; }
    void setContentType(qint32 v) { m_contentType = v; }
    // A number rather than a bool, and nothing in this class acts on it: a note with the flag set
    // still returns its texts and attachments.
    qint32 deleteFlag() const { return m_deleteFlag; }
    void setDeleteFlag(qint32 v) { m_deleteFlag = v; }
    // Stored as given, with no unit conversion. NotesEntity::createDate is a double counted from
    // 2001, so check the unit before copying a date across.
    qint64 creationDate() const { return m_creationDate; }
    void setCreationDate(qint64 v) { m_creationDate = v; }
    qint64 modificationDate() const { return m_modificationDate; }
    void setModificationDate(qint64 v) { m_modificationDate = v; }
    QString author() const { return m_author; }
    void setAuthor(const QString& v) { m_author = v; }
    // Raw bytes, not text; choose an encoding such as hex explicitly when showing or comparing it
    // as a string.
    QByteArray guid() const { return m_guid; }
    void setGuid(const QByteArray& v) { m_guid = v; }
    QString serverID() const { return m_serverID; }
    void setServerID(const QString& v) { m_serverID = v; }
    QString summary() const { return m_summary; }
    void setSummary(const QString& v) { m_summary = v; }
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    QString content() const { return m_content; }
    void setContent(const QString& v) { m_content = v; }
    // Independent of content(): setting the bytes does not refresh the text, nor the other way
    // round.
    QByteArray contentData() const { return m_contentData; }
    void setContentData(const QByteArray& v) { m_contentData = v; }

private:
    // The numbers start at 0, so a field that was never filled looks the same as one filled with
    // 0.
    qint32 m_zpk = 0;
    qint32 m_contentType = 0;
    qint32 m_deleteFlag = 0;
    qint64 m_creationDate = 0;
    qint64 m_modificationDate = 0;
    // The texts without an initialiser start null, which lets isNull() tell a text never set from
    // one set to an empty, non-null string.
    QString m_author;
    QByteArray m_guid;
    QString m_serverID;
    QString m_summary;
    QString m_title;
    QString m_content;
    QByteArray m_contentData;
    // Not declared as a property, so code that walks the meta-object's properties does not see the
    // attachments; they are reached through attachmentList(), whose reference lets the caller add
    // and remove entries directly. An attachment lives on after removal if another shared pointer
    // holds it.
    QList<std::shared_ptr<NoteAttachmentEntity>> m_attachmentList;
};

// Totals summed over its children, as every node.
class NoteAttachmentEntity : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(qint32 attachmentId READ attachmentId WRITE setAttachmentId)
    Q_PROPERTY(qint32 zpk READ zpk WRITE setZpk)
    Q_PROPERTY(qint32 mediaId READ mediaId WRITE setMediaId)
    Q_PROPERTY(qint64 date READ date WRITE setDate)
    Q_PROPERTY(qint64 fileSize READ fileSize WRITE setFileSize)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier)
    Q_PROPERTY(QStringList allAttachId READ allAttachId WRITE setAllAttachId)
    Q_PROPERTY(QStringList allPreviewId READ allPreviewId WRITE setAllPreviewId)

public:
    // Starts with zero numbers and empty id lists; the setters fill it in any order.
    NoteAttachmentEntity();
    ~NoteAttachmentEntity() override;

    int kind() const override { return RecordKind::NoteAttachmentEntity; }
    bool isKindOf(int kind) const override
    {
        // Falls back to BaseNode, not straight to BaseEntity as NoteDataEntity does, so an
        // attachment is also recognised as a tree node.
        return kind == RecordKind::NoteAttachmentEntity || BaseNode::isKindOf(kind);
    }

    // attachmentId, zpk and mediaId are separate numbers; setting one leaves the others alone, so
    // a filler has to set each it needs.
    qint32 attachmentId() const { return m_attachmentId; }
    void setAttachmentId(qint32 v) { m_attachmentId = v; }
    qint32 zpk() const { return m_zpk; }
    void setZpk(qint32 v) { m_zpk = v; }
    qint32 mediaId() const { return m_mediaId; }
    void setMediaId(qint32 v) { m_mediaId = v; }
    // A plain integer; neither its unit nor its starting date is fixed or converted here.
    qint64 date() const { return m_date; }
    void setDate(qint64 v) { m_date = v; }
    // The setter stores the number and passes nothing on to the node's totals. The type is signed,
    // and negative values are not refused.
    qint64 fileSize() const { return m_fileSize; }
    void setFileSize(qint64 v) { m_fileSize = v; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& v) { m_identifier = v; }
    // Returns a copy, so appending to the result changes nothing in the record. To add an id, take
    // the list, append to it and hand it back to setAllAttachId().
    QStringList allAttachId() const { return m_allAttachId; }
    void setAllAttachId(const QStringList& v) { m_allAttachId = v; }
    // Kept separately from allAttachId(); no code here holds the two lists to the same length or
    // order, so do not pair them by index without checking.
    QStringList allPreviewId() const { return m_allPreviewId; }
    void setAllPreviewId(const QStringList& v) { m_allPreviewId = v; }

private:
    qint32 m_attachmentId = 0;
    qint32 m_zpk = 0;
    qint32 m_mediaId = 0;
    qint64 m_date = 0;
    qint64 m_fileSize = 0;
    QString m_fileName = QStringLiteral("");
    QString m_identifier = QStringLiteral("");
    QStringList m_allAttachId;
    QStringList m_allPreviewId;
};

// Counts as one item of its stored size, whatever children it has. Fields
// named z… carry the columns of the same names of the notes database.
class NoteModelEntity : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(QString noteKey READ noteKey WRITE setNoteKey)
    Q_PROPERTY(QString contentType READ contentType WRITE setContentType)
    Q_PROPERTY(qint32 zcontentType READ zcontentType WRITE setZcontentType)
    Q_PROPERTY(qint32 zdeletedFlag READ zdeletedFlag WRITE setZdeletedFlag)
    Q_PROPERTY(qint64 creatDate READ creatDate WRITE setCreatDate)
    Q_PROPERTY(qint64 modifyDate READ modifyDate WRITE setModifyDate)
    Q_PROPERTY(QString creatDateStr READ creatDateStr WRITE setCreatDateStr)
    Q_PROPERTY(QString modifyDateStr READ modifyDateStr WRITE setModifyDateStr)
    Q_PROPERTY(QString shortDateStr READ shortDateStr WRITE setShortDateStr)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(QByteArray guid READ guid WRITE setGuid)
    Q_PROPERTY(QString serverID READ serverID WRITE setServerID)
    Q_PROPERTY(QString summary READ summary WRITE setSummary)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(qint32 rowID READ rowID WRITE setRowID)
    Q_PROPERTY(qint32 mediaId READ mediaId WRITE setMediaId)
    Q_PROPERTY(QByteArray contentData READ contentData WRITE setContentData)
    Q_PROPERTY(qint64 noteSize READ noteSize WRITE setNoteSize)
    Q_PROPERTY(qint32 zpk READ zpk WRITE setZpk)
    Q_PROPERTY(QString zcreaTionDate READ zcreaTionDate WRITE setZcreaTionDate)
    Q_PROPERTY(QString zmodificationDate READ zmodificationDate WRITE setZmodificationDate)
    Q_PROPERTY(QString ztitle READ ztitle WRITE setZtitle)
    Q_PROPERTY(QString zsnippet READ zsnippet WRITE setZsnippet)
    Q_PROPERTY(QString ZLOCALVERSIONDATE READ ZLOCALVERSIONDATE WRITE setZLOCALVERSIONDATE)
    Q_PROPERTY(qint32 zaccount READ zaccount WRITE setZaccount)
    Q_PROPERTY(QString zidentifier READ zidentifier WRITE setZidentifier)
    Q_PROPERTY(qint32 zcloudsyncingobject READ zcloudsyncingobject WRITE setZcloudsyncingobject)
    Q_PROPERTY(bool isNew READ isNew WRITE setIsNew)

public:
    NoteModelEntity();
    ~NoteModelEntity() override;

    int kind() const override { return RecordKind::NoteModelEntity; }
    // BaseNode is asked second, so the record passes as a tree node even though its totals ignore
    // children.
    bool isKindOf(int kind) const override { return kind == RecordKind::NoteModelEntity || BaseNode::isKindOf(kind); }

    // The qualified call skips BaseNode's sum and returns the stored size. With the three
    // overrides below it keeps the totals consistent: if one were left to BaseNode, that figure
    // would follow the children while the others describe a single item.
    quint64 totalSize() override { return BaseEntity::totalSize(); }
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    // As in the other records, the setters only assign: no field is derived from another, and
    // related fields have to be kept in step by the caller.
    QString noteKey() const { return m_noteKey; }
    void setNoteKey(const QString& v) { m_noteKey = v; }
    // A text, unlike the number in zcontentType(); neither is translated into the other.
    QString contentType() const { return m_contentType; }
    void setContentType(const QString& v) { m_contentType = v; }
    qint32 zcontentType() const { return m_zcontentType; }
    void setZcontentType(qint32 v) { m_zcontentType = v; }
    qint32 zdeletedFlag() const { return m_zdeletedFlag; }
    void setZdeletedFlag(qint32 v) { m_zdeletedFlag = v; }
    // The number behind a date and its display texts are stored apart. After setCreatDate() the
    // text from creatDateStr() is still the old one until setCreatDateStr() is called; modifyDate
    // works the same way.
    qint64 creatDate() const { return m_creatDate; }
    void setCreatDate(qint64 v) { m_creatDate = v; }
    qint64 modifyDate() const { return m_modifyDate; }
    void setModifyDate(qint64 v) { m_modifyDate = v; }
    QString creatDateStr() const { return m_creatDateStr; }
    void setCreatDateStr(const QString& v) { m_creatDateStr = v; }
    QString modifyDateStr() const { return m_modifyDateStr; }
    void setModifyDateStr(const QString& v) { m_modifyDateStr = v; }
    // Also a ready-made text, set by the caller and not cut from creatDateStr() or
    // modifyDateStr().
    QString shortDateStr() const { return m_shortDateStr; }
    void setShortDateStr(const QString& v) { m_shortDateStr = v; }
    QString author() const { return m_author; }
    void setAuthor(const QString& v) { m_author = v; }
    QByteArray guid() const { return m_guid; }
    void setGuid(const QByteArray& v) { m_guid = v; }
    QString serverID() const { return m_serverID; }
    void setServerID(const QString& v) { m_serverID = v; }
    QString summary() const { return m_summary; }
    void setSummary(const QString& v) { m_summary = v; }
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    // Held alongside contentData(); replacing one leaves the other as it was.
    QString content() const { return m_content; }
    void setContent(const QString& v) { m_content = v; }
    qint32 rowID() const { return m_rowID; }
    void setRowID(qint32 v) { m_rowID = v; }
    qint32 mediaId() const { return m_mediaId; }
    void setMediaId(qint32 v) { m_mediaId = v; }
    QByteArray contentData() const { return m_contentData; }
    void setContentData(const QByteArray& v) { m_contentData = v; }
    // Separate from the size totalSize() reports: setNoteSize(500) changes this field alone, so
    // the stored size of the base has to be set as well when the totals should follow.
    qint64 noteSize() const { return m_noteSize; }
    void setNoteSize(qint64 v) { m_noteSize = v; }
    qint32 zpk() const { return m_zpk; }
    void setZpk(qint32 v) { m_zpk = v; }
    // Text, whereas creatDate() is a number. The unusual capital is part of the property name, and
    // lookups by name are case-sensitive, so accessor, Q_PROPERTY line and any string naming it
    // must change together.
    QString zcreaTionDate() const { return m_zcreaTionDate; }
    void setZcreaTionDate(const QString& v) { m_zcreaTionDate = v; }
    QString zmodificationDate() const { return m_zmodificationDate; }
    void setZmodificationDate(const QString& v) { m_zmodificationDate = v; }
    // Does not stand in for title(): if only ztitle is set, title() remains null.
    QString ztitle() const { return m_ztitle; }
    void setZtitle(const QString& v) { m_ztitle = v; }
    QString zsnippet() const { return m_zsnippet; }
    void setZsnippet(const QString& v) { m_zsnippet = v; }
    QString ZLOCALVERSIONDATE() const { return m_ZLOCALVERSIONDATE; }
    void setZLOCALVERSIONDATE(const QString& v) { m_ZLOCALVERSIONDATE = v; }
    qint32 zaccount() const { return m_zaccount; }
    void setZaccount(qint32 v) { m_zaccount = v; }
    QString zidentifier() const { return m_zidentifier; }
    void setZidentifier(const QString& v) { m_zidentifier = v; }
    qint32 zcloudsyncingobject() const { return m_zcloudsyncingobject; }
    void setZcloudsyncingobject(qint32 v) { m_zcloudsyncingobject = v; }
    // A plain mark for the caller; reading or changing the note does not clear it.
    bool isNew() const { return m_isNew; }
    void setIsNew(bool v) { m_isNew = v; }

private:
    QString m_noteKey;
    QString m_contentType;
    qint32 m_zcontentType = 0;
    qint32 m_zdeletedFlag = 0;
    qint64 m_creatDate = 0;
    qint64 m_modifyDate = 0;
    QString m_creatDateStr = QStringLiteral("");
    QString m_modifyDateStr = QStringLiteral("");
    QString m_shortDateStr = QStringLiteral("");
    QString m_author;
    QByteArray m_guid;
    QString m_serverID;
    QString m_summary;
    QString m_title;
    QString m_content;
    qint32 m_rowID = 0;
    qint32 m_mediaId = 0;
    QByteArray m_contentData;
    qint64 m_noteSize = 0;
    qint32 m_zpk = 0;
    QString m_zcreaTionDate;
    QString m_zmodificationDate;
    QString m_ztitle;
    QString m_zsnippet;
    QString m_ZLOCALVERSIONDATE;
    qint32 m_zaccount = 0;
    QString m_zidentifier;
    qint32 m_zcloudsyncingobject = 0;
    bool m_isNew = false;
};

// Keeps its stored totals. createDate is seconds since 1 January 2001.
class NotesEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString noteKey READ noteKey WRITE setNoteKey)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(double createDate READ createDate WRITE setCreateDate)
    Q_PROPERTY(QString modifyDate READ modifyDate WRITE setModifyDate)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(QString contentType READ contentType WRITE setContentType)
    Q_PROPERTY(QString subject READ subject WRITE setSubject)
    Q_PROPERTY(bool isNew READ isNew WRITE setIsNew)

public:
    NotesEntity();
    ~NotesEntity() override;

    int kind() const override { return RecordKind::NotesEntity; }
    // Falls back to BaseEntity, so this record is not a tree node and takes part in no sum over
    // children of its own.
    bool isKindOf(int kind) const override { return kind == RecordKind::NotesEntity || BaseEntity::isKindOf(kind); }

    // The export texts; fields are written as they are, never quoted.
    QString description() const;
    // One row without the header, ending in a line break so that rows can be joined directly:
    // descriptionByCSV1() for the first note, then this for the rest.
    QString descriptionByCSV() const;
    // With the header line, for the first note of a file.
    QString descriptionByCSV1() const;

    QString noteKey() const { return m_noteKey; }
    void setNoteKey(const QString& v) { m_noteKey = v; }
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    // Stored but not exported: the export texts draw only on title, content and, in the CSV rows,
    // createDate.
    QString author() const { return m_author; }
    void setAuthor(const QString& v) { m_author = v; }
    // A double, so fractions of a second can be held; 86400 is one day after the start, 2 January
    // 2001.
    double createDate() const { return m_createDate; }
    void setCreateDate(double v) { m_createDate = v; }
    // Already a text, unlike createDate(), so it cannot be passed to the same date formatting.
    QString modifyDate() const { return m_modifyDate; }
    void setModifyDate(const QString& v) { m_modifyDate = v; }
    QString content() const { return m_content; }
    void setContent(const QString& v) { m_content = v; }
    QString contentType() const { return m_contentType; }
    void setContentType(const QString& v) { m_contentType = v; }
    QString subject() const { return m_subject; }
    void setSubject(const QString& v) { m_subject = v; }
    bool isNew() const { return m_isNew; }
    void setIsNew(bool v) { m_isNew = v; }

private:
    QString m_noteKey;
    QString m_title;
    QString m_author;
    // 0 is also a real date, the start of 1 January 2001, so an unset date cannot be told from
    // that one.
    double m_createDate = 0;
    QString m_modifyDate;
    QString m_content;
    QString m_contentType;
    QString m_subject;
    bool m_isNew = false;
};
