/*
 * Declares the records of a conversation and the way their totals flow. A message asks its visible
 * children for their sums and adds its own text and bytes, while a file at the bottom answers from
 * its stored size, its file size and its tick. Chats and attachments override none of the totals
 * and use those of BaseNode. An attachment finds its file and its preview by child position, so
 * the order in which children are added matters. Most other members are plain stored values, which
 * the setters neither check nor keep in step with each other.
 */
#pragma once
#include "Marrowfield/BaseNode.h"

#include <QImage>
#include <QVariantMap>

// Only pointers to these two types are used here, so a forward declaration is enough. A shared_ptr
// can hold an incomplete type because it takes its deleter when the object is handed to it.
class CheckBoxButton;
class RecordCheckBox;

// One text-message conversation of a phone backup as a selectable tree: a
// chat, its messages, their attachments and each attachment's files (the file
// itself first, its preview second). Plain holders filled by the backup
// reader; only the texts, counts and sizes below are derived here. Dates
// named msgDate are seconds since 1 January 2001.

// A leaf's totals: its stored size, and one item unless told otherwise; the
// selection is the whole when ticked, nothing when unticked or mixed.
namespace SingleItemTotals {
// Writes as well as reads: a stored count of 0 is replaced by 1 in the leaf, which is why the leaf
// is not const. A stored 5 is returned as 5, a stored 0 becomes 1 and stays 1.
quint64 totalCount(BaseEntity& leaf);
// Asks the leaf's own totalSize(), so an override that fills in a missing size takes effect here
// too. A ticked leaf of 2048 bytes gives 2048, a mixed one gives 0.
quint64 selectedSize(BaseEntity& leaf);
// Goes through the leaf's totalCount() when ticked, so a leaf with no stored count gives 1 and has
// that 1 stored on the way. An unticked leaf returns 0 and is not changed.
quint64 selectedCount(BaseEntity& leaf);
} // namespace SingleItemTotals

// A message's short date from its msgDate: the time of day after "Day_1"
// for today, "Day_2" for yesterday and "Day_3" for a Monday two to eight days
// back, else the date and the time.
namespace ShortDate {
// Builds the text anew on each call and depends on the current day, so a text made today as
// "Day_1" is out of date tomorrow if the caller keeps it. The day words are localization keys,
// looked up when the text is made.
QString fromStamp2001(qint64 msgDate);
} // namespace ShortDate

// The chat at the top of the tree. Its messages are its child records, but the message and
// attachment figures below are stored numbers that the class does not derive from those children.
// It has no lock for its own fields, so a thread that fills a chat must be done before another one
// reads it.
class SMSChatDataEntity : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(qint32 rowId READ rowId WRITE setRowId)
    Q_PROPERTY(QString chatGuid READ chatGuid WRITE setChatGuid)
    Q_PROPERTY(QString handleId READ handleId WRITE setHandleId)
    Q_PROPERTY(QString handleService READ handleService WRITE setHandleService)
    Q_PROPERTY(QString contactName READ contactName WRITE setContactName)
    Q_PROPERTY(qint32 handle_id READ handle_id WRITE setHandle_id)
    Q_PROPERTY(QString lastMsgText READ lastMsgText WRITE setLastMsgText)
    Q_PROPERTY(qint64 msgDate READ msgDate WRITE setMsgDate)
    Q_PROPERTY(QString lastMsgTime READ lastMsgTime WRITE setLastMsgTime)
    Q_PROPERTY(qint32 groupID READ groupID WRITE setGroupID)
    Q_PROPERTY(QString chatIdentifier READ chatIdentifier WRITE setChatIdentifier)
    Q_PROPERTY(qint64 messageCount READ messageCount WRITE setMessageCount)
    Q_PROPERTY(qint64 messageSize READ messageSize WRITE setMessageSize)
    Q_PROPERTY(qint64 attachmentCount READ attachmentCount WRITE setAttachmentCount)
    Q_PROPERTY(qint64 attachmentSize READ attachmentSize WRITE setAttachmentSize)
    Q_PROPERTY(qint32 style READ style WRITE setStyle)
    Q_PROPERTY(qint32 state READ state WRITE setState)
    Q_PROPERTY(QString account_id READ account_id WRITE setAccount_id)
    Q_PROPERTY(QByteArray properties READ properties WRITE setProperties)
    Q_PROPERTY(QString service_name READ service_name WRITE setService_name)
    Q_PROPERTY(QString room_name READ room_name WRITE setRoom_name)
    Q_PROPERTY(QString account_login READ account_login WRITE setAccount_login)
    Q_PROPERTY(qint32 is_archived READ is_archived WRITE setIs_archived)
    Q_PROPERTY(QString last_addressed_handle READ last_addressed_handle WRITE setLast_addressed_handle)
    Q_PROPERTY(QString display_name READ display_name WRITE setDisplay_name)
    Q_PROPERTY(QString hand_country READ hand_country WRITE setHand_country)
    Q_PROPERTY(QString hand_service READ hand_service WRITE setHand_service)
    Q_PROPERTY(QString hand_uncanonicalized READ hand_uncanonicalized WRITE setHand_uncanonicalized)
    Q_PROPERTY(bool isExistTwo READ isExistTwo WRITE setIsExistTwo)
    Q_PROPERTY(qint32 iMRowId READ iMRowId WRITE setIMRowId)
    Q_PROPERTY(QString iMChatGuid READ iMChatGuid WRITE setIMChatGuid)
    Q_PROPERTY(QString iMHandleId READ iMHandleId WRITE setIMHandleId)
    Q_PROPERTY(QString iMHandleService READ iMHandleService WRITE setIMHandleService)
    Q_PROPERTY(qint32 iMHandle_id READ iMHandle_id WRITE setIMHandle_id)
    Q_PROPERTY(QString iMAccount_login READ iMAccount_login WRITE setIMAccount_login)
    Q_PROPERTY(QImage headImage READ headImage WRITE setHeadImage)
    Q_PROPERTY(QString timeStr READ timeStr WRITE setTimeStr)
    Q_PROPERTY(qint64 groupType READ groupType WRITE setGroupType)
    Q_PROPERTY(qint64 groupnewestMessage READ groupnewestMessage WRITE setGroupnewestMessage)
    Q_PROPERTY(qint64 groupHash READ groupHash WRITE setGroupHash)

public:
    // Starts with no messages added and makes no check box, unlike the message record below.
    SMSChatDataEntity();
    ~SMSChatDataEntity() override;

    int kind() const override { return RecordKind::SMSChatDataEntity; }
    // Says yes to its own kind and to what BaseNode accepts, so a test for a base kind passes as
    // well. Code that casts a record by its kind relies on this, so a class derived from this one
    // must pass unknown kinds on in the same way.
    bool isKindOf(int kind) const override { return kind == RecordKind::SMSChatDataEntity || BaseNode::isKindOf(kind); }

    // Another name for rowId(): both read one field, and setRowId() changes the two together.
    qint32 contactRowID() const { return m_rowId; }
    // The messages.
    RefreshList messaline() const { return childs(); }
    // The addresses and chat row numbers of a group chat, owned by the chat.
    QStringList& addressArray() { return m_addressArray; }
    // A reference to the chat's own list, so appending to it changes the chat at once and no
    // setter is needed. It must not be kept longer than the chat. Neither this list nor the
    // addresses can be reached as a Qt property.
    QList<qint64>& groupROWIDArray() { return m_groupROWIDArray; }

    // From here on the getters and setters only read and store one field each. They are also the
    // READ and WRITE functions of the properties above, so renaming one means changing its
    // Q_PROPERTY line too.
    qint32 rowId() const { return m_rowId; }
    void setRowId(qint32 v) { m_rowId = v; }
    QString chatGuid() const { return m_chatGuid; }
    void setChatGuid(const QString& v) { m_chatGuid = v; }
    QString handleId() const { return m_handleId; }
    void setHandleId(const QString& v) { m_handleId = v; }
    QString handleService() const { return m_handleService; }
    void setHandleService(const QString& v) { m_handleService = v; }
    QString contactName() const { return m_contactName; }
    void setContactName(const QString& v) { m_contactName = v; }
    // A number held apart from the text handleId(), though the two names differ only in spelling.
    // Setting one leaves the other as it was.
    qint32 handle_id() const { return m_handle_id; }
    void setHandle_id(qint32 v) { m_handle_id = v; }
    QString lastMsgText() const { return m_lastMsgText; }
    void setLastMsgText(const QString& v) { m_lastMsgText = v; }
    // Seconds since 2001 as stored. Changing it does not refresh lastMsgTime(), which is a text
    // that has to be set along with it.
    qint64 msgDate() const { return m_msgDate; }
    void setMsgDate(qint64 v) { m_msgDate = v; }
    QString lastMsgTime() const { return m_lastMsgTime; }
    void setLastMsgTime(const QString& v) { m_lastMsgTime = v; }
    qint32 groupID() const { return m_groupID; }
    void setGroupID(qint32 v) { m_groupID = v; }
    QString chatIdentifier() const { return m_chatIdentifier; }
    void setChatIdentifier(const QString& v) { m_chatIdentifier = v; }
    // A stored figure, not the length of messaline(). Adding or removing a message record leaves
    // it unchanged, so whoever changes the list must set it as well.
    qint64 messageCount() const { return m_messageCount; }
    void setMessageCount(qint64 v) { m_messageCount = v; }
    qint64 messageSize() const { return m_messageSize; }
    void setMessageSize(qint64 v) { m_messageSize = v; }
    // Like the message figures, these two are set from outside and do not follow the attachments
    // held by the messages.
    qint64 attachmentCount() const { return m_attachmentCount; }
    void setAttachmentCount(qint64 v) { m_attachmentCount = v; }
    qint64 attachmentSize() const { return m_attachmentSize; }
    void setAttachmentSize(qint64 v) { m_attachmentSize = v; }
    qint32 style() const { return m_style; }
    void setStyle(qint32 v) { m_style = v; }
    qint32 state() const { return m_state; }
    void setState(qint32 v) { m_state = v; }
    QString account_id() const { return m_account_id; }
    void setAccount_id(const QString& v) { m_account_id = v; }
    // Raw bytes, kept as they come; nothing in this class parses them.
    QByteArray properties() const { return m_properties; }
    void setProperties(const QByteArray& v) { m_properties = v; }
    QString service_name() const { return m_service_name; }
    void setService_name(const QString& v) { m_service_name = v; }
    QString room_name() const { return m_room_name; }
    void setRoom_name(const QString& v) { m_room_name = v; }
    QString account_login() const { return m_account_login; }
    void setAccount_login(const QString& v) { m_account_login = v; }
    // Kept as a whole number and not as a bool, so a value other than 0 or 1 comes back unchanged.
    qint32 is_archived() const { return m_is_archived; }
    void setIs_archived(qint32 v) { m_is_archived = v; }
    QString last_addressed_handle() const { return m_last_addressed_handle; }
    void setLast_addressed_handle(const QString& v) { m_last_addressed_handle = v; }
    QString display_name() const { return m_display_name; }
    void setDisplay_name(const QString& v) { m_display_name = v; }
    QString hand_country() const { return m_hand_country; }
    void setHand_country(const QString& v) { m_hand_country = v; }
    QString hand_service() const { return m_hand_service; }
    void setHand_service(const QString& v) { m_hand_service = v; }
    QString hand_uncanonicalized() const { return m_hand_uncanonicalized; }
    void setHand_uncanonicalized(const QString& v) { m_hand_uncanonicalized = v; }
    // A plain flag that is set on its own. Filling the iM fields below does not turn it on, and
    // clearing it does not empty them.
    bool isExistTwo() const { return m_isExistTwo; }
    void setIsExistTwo(bool v) { m_isExistTwo = v; }
    // A second set of identity values that stands beside rowId(), chatGuid(), handleId() and the
    // rest. The two sets are stored separately, so writing one does not touch the other.
    qint32 iMRowId() const { return m_iMRowId; }
    void setIMRowId(qint32 v) { m_iMRowId = v; }
    QString iMChatGuid() const { return m_iMChatGuid; }
    void setIMChatGuid(const QString& v) { m_iMChatGuid = v; }
    QString iMHandleId() const { return m_iMHandleId; }
    void setIMHandleId(const QString& v) { m_iMHandleId = v; }
    QString iMHandleService() const { return m_iMHandleService; }
    void setIMHandleService(const QString& v) { m_iMHandleService = v; }
    qint32 iMHandle_id() const { return m_iMHandle_id; }
    void setIMHandle_id(qint32 v) { m_iMHandle_id = v; }
    QString iMAccount_login() const { return m_iMAccount_login; }
    void setIMAccount_login(const QString& v) { m_iMAccount_login = v; }
    // Returned by value, which is cheap because QImage shares its pixels until one copy is
    // changed. Painting on the returned image does not alter the chat; it has to be set back. It
    // is a null image until one is set.
    QImage headImage() const { return m_headImage; }
    void setHeadImage(const QImage& v) { m_headImage = v; }
    QString timeStr() const { return m_timeStr; }
    void setTimeStr(const QString& v) { m_timeStr = v; }
    qint64 groupType() const { return m_groupType; }
    void setGroupType(qint64 v) { m_groupType = v; }
    qint64 groupnewestMessage() const { return m_groupnewestMessage; }
    void setGroupnewestMessage(qint64 v) { m_groupnewestMessage = v; }
    // Stored, not computed: changing addressArray() or groupROWIDArray() does not bring it up to
    // date.
    qint64 groupHash() const { return m_groupHash; }
    void setGroupHash(qint64 v) { m_groupHash = v; }

private:
    // The numbers of a new chat start at 0, so a field that was not filled looks the same as one
    // that was filled with 0.
    qint32 m_rowId = 0;
    QString m_chatGuid = QStringLiteral("");
    QString m_handleId = QStringLiteral("");
    QString m_handleService = QStringLiteral("");
    QString m_contactName;
    qint32 m_handle_id = 0;
    QString m_lastMsgText = QStringLiteral("");
    // A date of 0 is the first moment of 2001 on this scale, not a mark for a missing date.
    qint64 m_msgDate = 0;
    QString m_lastMsgTime = QStringLiteral("");
    qint32 m_groupID = 0;
    QString m_chatIdentifier = QStringLiteral("");
    qint64 m_messageCount = 0;
    qint64 m_messageSize = 0;
    qint64 m_attachmentCount = 0;
    qint64 m_attachmentSize = 0;
    qint32 m_style = 0;
    qint32 m_state = 0;
    QString m_account_id;
    QByteArray m_properties;
    QString m_service_name;
    QString m_room_name;
    QString m_account_login;
    qint32 m_is_archived = 0;
    QString m_last_addressed_handle;
    QString m_display_name;
    QString m_hand_country;
    QString m_hand_service;
    QString m_hand_uncanonicalized;
    bool m_isExistTwo = false;
    qint32 m_iMRowId = 0;
    QString m_iMChatGuid;
    QString m_iMHandleId;
    QString m_iMHandleService;
    qint32 m_iMHandle_id = 0;
    QString m_iMAccount_login;
    QImage m_headImage;
    QString m_timeStr;
    qint64 m_groupType = 0;
    qint64 m_groupnewestMessage = 0;
    qint64 m_groupHash = 0;
    // Owned by value and handed out by reference, so the two lists live exactly as long as the
    // chat.
    QStringList m_addressArray;
    QList<qint64> m_groupROWIDArray;
};

// A message is a node that also counts for itself: its text is one item and its messageSize is its
// own weight, with the attachments added on top. That is why it overrides all four totals, while
// the chat above leaves them to BaseNode. Each override also stores its result in the inherited
// field.
class MessageDataEntity : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(qint32 rowId READ rowId WRITE setRowId)
    Q_PROPERTY(QString msgText READ msgText WRITE setMsgText)
    Q_PROPERTY(qint32 handleId READ handleId WRITE setHandleId)
    Q_PROPERTY(QString subject READ subject WRITE setSubject)
    Q_PROPERTY(qint64 msgDate READ msgDate WRITE setMsgDate)
    Q_PROPERTY(qint64 msgReadDate READ msgReadDate WRITE setMsgReadDate)
    Q_PROPERTY(QString msgDateText READ msgDateText WRITE setMsgDateText)
    Q_PROPERTY(QString msgReadDateText READ msgReadDateText WRITE setMsgReadDateText)
    Q_PROPERTY(bool isTextMedia READ isTextMedia WRITE setIsTextMedia)
    Q_PROPERTY(bool isDelivered READ isDelivered WRITE setIsDelivered)
    Q_PROPERTY(bool isFinished READ isFinished WRITE setIsFinished)
    Q_PROPERTY(bool isAttachments READ isAttachments WRITE setIsAttachments)
    Q_PROPERTY(bool isRead READ isRead WRITE setIsRead)
    Q_PROPERTY(bool isSent READ isSent WRITE setIsSent)
    Q_PROPERTY(QVariantMap attachmentInfoDic READ attachmentInfoDic WRITE setAttachmentInfoDic)
    Q_PROPERTY(qint64 madridDateRead READ madridDateRead WRITE setMadridDateRead)
    Q_PROPERTY(qint64 madridDateDelivered READ madridDateDelivered WRITE setMadridDateDelivered)
    Q_PROPERTY(qint32 flags READ flags WRITE setFlags)
    Q_PROPERTY(QString madridHandle READ madridHandle WRITE setMadridHandle)
    Q_PROPERTY(qint64 attachmentCount READ attachmentCount WRITE setAttachmentCount)
    Q_PROPERTY(qint64 attachmentSize READ attachmentSize WRITE setAttachmentSize)
    Q_PROPERTY(qint64 messageSize READ messageSize WRITE setMessageSize)
    Q_PROPERTY(QString guid READ guid WRITE setGuid)
    Q_PROPERTY(qint32 replace READ replace WRITE setReplace)
    Q_PROPERTY(qint32 version READ version WRITE setVersion)
    Q_PROPERTY(qint32 type READ type WRITE setType)
    Q_PROPERTY(qint32 error READ error WRITE setError)
    Q_PROPERTY(QString service_center READ service_center WRITE setService_center)
    Q_PROPERTY(QString country READ country WRITE setCountry)
    Q_PROPERTY(QByteArray attributedBody READ attributedBody WRITE setAttributedBody)
    Q_PROPERTY(QString service READ service WRITE setService)
    Q_PROPERTY(QString account READ account WRITE setAccount)
    Q_PROPERTY(QString account_guid READ account_guid WRITE setAccount_guid)
    Q_PROPERTY(qint64 date_delivered READ date_delivered WRITE setDate_delivered)
    Q_PROPERTY(qint32 is_emote READ is_emote WRITE setIs_emote)
    Q_PROPERTY(qint32 is_from_me READ is_from_me WRITE setIs_from_me)
    Q_PROPERTY(qint32 is_empty READ is_empty WRITE setIs_empty)
    Q_PROPERTY(qint32 is_delayed READ is_delayed WRITE setIs_delayed)
    Q_PROPERTY(qint32 is_auto_reply READ is_auto_reply WRITE setIs_auto_reply)
    Q_PROPERTY(qint32 is_prepared READ is_prepared WRITE setIs_prepared)
    Q_PROPERTY(qint32 is_system_message READ is_system_message WRITE setIs_system_message)
    Q_PROPERTY(qint32 has_dd_results READ has_dd_results WRITE setHas_dd_results)
    Q_PROPERTY(qint32 is_service_message READ is_service_message WRITE setIs_service_message)
    Q_PROPERTY(qint32 is_forward READ is_forward WRITE setIs_forward)
    Q_PROPERTY(qint32 was_downgraded READ was_downgraded WRITE setWas_downgraded)
    Q_PROPERTY(qint32 is_archive READ is_archive WRITE setIs_archive)
    Q_PROPERTY(QString cache_roomnames READ cache_roomnames WRITE setCache_roomnames)
    Q_PROPERTY(qint32 was_data_detected READ was_data_detected WRITE setWas_data_detected)
    Q_PROPERTY(qint32 was_deduplicated READ was_deduplicated WRITE setWas_deduplicated)
    Q_PROPERTY(qint32 is_audio_message READ is_audio_message WRITE setIs_audio_message)
    Q_PROPERTY(QString msgShortDateStr READ msgShortDateStr WRITE setMsgShortDateStr)

public:
    // The check box comes with the record: at once on the main thread, else
    // posted there, so a record made elsewhere briefly has none.
    MessageDataEntity();
    // The same with the caller's check box.
    explicit MessageDataEntity(CheckBoxButton* checkbox);
    // Detaches the check box first, since the box was made with a reference to this record.
    ~MessageDataEntity() override;

    int kind() const override { return RecordKind::MessageDataEntity; }
    // Accepts its own kind first and leaves the rest to BaseNode, so a message also passes as any
    // kind its base accepts.
    bool isKindOf(int kind) const override { return kind == RecordKind::MessageDataEntity || BaseNode::isKindOf(kind); }

    // These four are second names for rowId(), msgText(), msgDate() and msgReadDate(). They read
    // the same fields, so there is nothing to keep in step.
    qint32 msgRowID() const { return m_rowId; }
    QString messageText() const { return m_msgText; }
    qint64 messageDate() const { return m_msgDate; }
    qint64 messageReadDate() const { return m_msgReadDate; }
    // The attachments.
    RefreshList attachmentData() const { return childs(); }
    // "Day_1 09:05 AM", "Day_2 …", "Day_3 …" for a recent Monday, else the
    // whole date; made on first read and kept until set empty.
    QString msgShortDateStr();
    // Replaces the kept text. A text that is not empty is returned as given until it is changed,
    // while an empty one makes the next read build it from msgDate again.
    void setMsgShortDateStr(const QString& v) { m_msgShortDateStr = v; }

    // The message counts as one item when it has text, plus its attachments.
    quint64 totalSize() override;
    // Counts text and visible attachments: with text and one attachment whose own count is 2 the
    // answer is 3, without text it is 2. A message with neither counts 0, unlike a single file,
    // which counts at least 1.
    quint64 totalCount() override;
    // An unticked message gives 0 without asking its children. Otherwise the message's own bytes
    // are counted in full: with a messageSize of 100 and 300 bytes selected among the attachments
    // it gives 400, whether the state is on or mixed.
    quint64 selectedSize() override;
    // Follows the same rule as the selected size: 0 when unticked, else one for the text plus what
    // the attachments have selected. A mixed message with text and one selected file gives 2.
    quint64 selectedCount() override;

    qint32 rowId() const { return m_rowId; }
    void setRowId(qint32 v) { m_rowId = v; }
    // Decides more than what is shown: an empty text takes one item off totalCount() and
    // selectedCount(). The size is not affected, as it comes from messageSize().
    QString msgText() const { return m_msgText; }
    void setMsgText(const QString& v) { m_msgText = v; }
    qint32 handleId() const { return m_handleId; }
    void setHandleId(qint32 v) { m_handleId = v; }
    QString subject() const { return m_subject; }
    void setSubject(const QString& v) { m_subject = v; }
    // The source of msgShortDateStr(). The short text is kept once made and the setter does not
    // drop it, so after a change of date set the short text empty to have it rebuilt.
    qint64 msgDate() const { return m_msgDate; }
    void setMsgDate(qint64 v) { m_msgDate = v; }
    qint64 msgReadDate() const { return m_msgReadDate; }
    void setMsgReadDate(qint64 v) { m_msgReadDate = v; }
    // A stored text, separate from msgShortDateStr(): it is not built on first read and does not
    // follow msgDate().
    QString msgDateText() const { return m_msgDateText; }
    void setMsgDateText(const QString& v) { m_msgDateText = v; }
    QString msgReadDateText() const { return m_msgReadDateText; }
    void setMsgReadDateText(const QString& v) { m_msgReadDateText = v; }
    bool isTextMedia() const { return m_isTextMedia; }
    void setIsTextMedia(bool v) { m_isTextMedia = v; }
    bool isDelivered() const { return m_isDelivered; }
    void setIsDelivered(bool v) { m_isDelivered = v; }
    bool isFinished() const { return m_isFinished; }
    void setIsFinished(bool v) { m_isFinished = v; }
    // A flag set from outside, not a test of the child list. To learn whether attachment records
    // are really there, look at attachmentData().
    bool isAttachments() const { return m_isAttachments; }
    void setIsAttachments(bool v) { m_isAttachments = v; }
    bool isRead() const { return m_isRead; }
    void setIsRead(bool v) { m_isRead = v; }
    bool isSent() const { return m_isSent; }
    void setIsSent(bool v) { m_isSent = v; }
    // Returned by value, so changing the returned map leaves the message as it was. To change an
    // entry, take the map, edit it and set it back.
    QVariantMap attachmentInfoDic() const { return m_attachmentInfoDic; }
    void setAttachmentInfoDic(const QVariantMap& v) { m_attachmentInfoDic = v; }
    qint64 madridDateRead() const { return m_madridDateRead; }
    void setMadridDateRead(qint64 v) { m_madridDateRead = v; }
    qint64 madridDateDelivered() const { return m_madridDateDelivered; }
    void setMadridDateDelivered(qint64 v) { m_madridDateDelivered = v; }
    qint32 flags() const { return m_flags; }
    void setFlags(qint32 v) { m_flags = v; }
    QString madridHandle() const { return m_madridHandle; }
    void setMadridHandle(const QString& v) { m_madridHandle = v; }
    // This count and the size below are stored figures that the totals do not read: totalCount()
    // and totalSize() ask the visible children. The two can therefore differ, for example when
    // some attachments are filtered out.
    qint64 attachmentCount() const { return m_attachmentCount; }
    void setAttachmentCount(qint64 v) { m_attachmentCount = v; }
    qint64 attachmentSize() const { return m_attachmentSize; }
    void setAttachmentSize(qint64 v) { m_attachmentSize = v; }
    // The weight of the message itself, to which totalSize() adds its attachments. It should not
    // include them, or they would count twice. It must also not be negative: the totals cast it to
    // quint64, where -1 becomes 18446744073709551615.
    qint64 messageSize() const { return m_messageSize; }
    void setMessageSize(qint64 v) { m_messageSize = v; }
    QString guid() const { return m_guid; }
    void setGuid(const QString& v) { m_guid = v; }
    qint32 replace() const { return m_replace; }
    void setReplace(qint32 v) { m_replace = v; }
    qint32 version() const { return m_version; }
    void setVersion(qint32 v) { m_version = v; }
    qint32 type() const { return m_type; }
    void setType(qint32 v) { m_type = v; }
    qint32 error() const { return m_error; }
    void setError(qint32 v) { m_error = v; }
    QString service_center() const { return m_service_center; }
    void setService_center(const QString& v) { m_service_center = v; }
    QString country() const { return m_country; }
    void setCountry(const QString& v) { m_country = v; }
    // Raw bytes that play no part in counting. A message that has these but an empty msgText()
    // still counts as one without text.
    QByteArray attributedBody() const { return m_attributedBody; }
    void setAttributedBody(const QByteArray& v) { m_attributedBody = v; }
    QString service() const { return m_service; }
    void setService(const QString& v) { m_service = v; }
    QString account() const { return m_account; }
    void setAccount(const QString& v) { m_account = v; }
    QString account_guid() const { return m_account_guid; }
    void setAccount_guid(const QString& v) { m_account_guid = v; }
    // Held apart from madridDateDelivered() and from the flag isDelivered(); setting one of the
    // three does not change the others.
    qint64 date_delivered() const { return m_date_delivered; }
    void setDate_delivered(qint64 v) { m_date_delivered = v; }
    // This and the numbers that follow keep the value they were given instead of turning it into
    // true or false. Test them against 0 rather than 1 if only yes or no matters.
    qint32 is_emote() const { return m_is_emote; }
    void setIs_emote(qint32 v) { m_is_emote = v; }
    // Not tied to isSent(): the two are set independently, and the class draws neither from the
    // other.
    qint32 is_from_me() const { return m_is_from_me; }
    void setIs_from_me(qint32 v) { m_is_from_me = v; }
    // Only stored. Whether the message counts as having text is decided by msgText() alone,
    // whatever this says.
    qint32 is_empty() const { return m_is_empty; }
    void setIs_empty(qint32 v) { m_is_empty = v; }
    qint32 is_delayed() const { return m_is_delayed; }
    void setIs_delayed(qint32 v) { m_is_delayed = v; }
    qint32 is_auto_reply() const { return m_is_auto_reply; }
    void setIs_auto_reply(qint32 v) { m_is_auto_reply = v; }
    qint32 is_prepared() const { return m_is_prepared; }
    void setIs_prepared(qint32 v) { m_is_prepared = v; }
    qint32 is_system_message() const { return m_is_system_message; }
    void setIs_system_message(qint32 v) { m_is_system_message = v; }
    qint32 has_dd_results() const { return m_has_dd_results; }
    void setHas_dd_results(qint32 v) { m_has_dd_results = v; }
    qint32 is_service_message() const { return m_is_service_message; }
    void setIs_service_message(qint32 v) { m_is_service_message = v; }
    qint32 is_forward() const { return m_is_forward; }
    void setIs_forward(qint32 v) { m_is_forward = v; }
    qint32 was_downgraded() const { return m_was_downgraded; }
    void setWas_downgraded(qint32 v) { m_was_downgraded = v; }
    qint32 is_archive() const { return m_is_archive; }
    void setIs_archive(qint32 v) { m_is_archive = v; }
    QString cache_roomnames() const { return m_cache_roomnames; }
    void setCache_roomnames(const QString& v) { m_cache_roomnames = v; }
    qint32 was_data_detected() const { return m_was_data_detected; }
    void setWas_data_detected(qint32 v) { m_was_data_detected = v; }
    qint32 was_deduplicated() const { return m_was_deduplicated; }
    void setWas_deduplicated(qint32 v) { m_was_deduplicated = v; }
    // Stored like the others, with no effect on how the attachments are listed or counted here.
    qint32 is_audio_message() const { return m_is_audio_message; }
    void setIs_audio_message(qint32 v) { m_is_audio_message = v; }

private:
    // The one test for text that both counts share, so the total and the selection cannot disagree
    // about it. A subject without a text does not count, and a text made only of spaces does.
    bool hasText() const { return !m_msgText.isEmpty(); }

    // A new message has its numbers at 0 and its flags false, and an empty text, so it counts 0
    // items until it is filled.
    qint32 m_rowId = 0;
    QString m_msgText = QStringLiteral("");
    qint32 m_handleId = 0;
    QString m_subject = QStringLiteral("");
    qint64 m_msgDate = 0;
    qint64 m_msgReadDate = 0;
    QString m_msgDateText = QStringLiteral("");
    QString m_msgReadDateText = QStringLiteral("");
    bool m_isTextMedia = false;
    bool m_isDelivered = false;
    bool m_isFinished = false;
    bool m_isAttachments = false;
    bool m_isRead = false;
    bool m_isSent = false;
    QVariantMap m_attachmentInfoDic;
    qint64 m_madridDateRead = 0;
    qint64 m_madridDateDelivered = 0;
    qint32 m_flags = 0;
    QString m_madridHandle = QStringLiteral("");
    qint64 m_attachmentCount = 0;
    qint64 m_attachmentSize = 0;
    // Signed here but added to unsigned sums, which is why it has to stay at 0 or above.
    qint64 m_messageSize = 0;
    QString m_guid;
    qint32 m_replace = 0;
    qint32 m_version = 0;
    qint32 m_type = 0;
    qint32 m_error = 0;
    QString m_service_center;
    QString m_country;
    QByteArray m_attributedBody;
    QString m_service = QStringLiteral("");
    QString m_account;
    QString m_account_guid;
    qint64 m_date_delivered = 0;
    qint32 m_is_emote = 0;
    qint32 m_is_from_me = 0;
    qint32 m_is_empty = 0;
    qint32 m_is_delayed = 0;
    qint32 m_is_auto_reply = 0;
    qint32 m_is_prepared = 0;
    qint32 m_is_system_message = 0;
    qint32 m_has_dd_results = 0;
    qint32 m_is_service_message = 0;
    qint32 m_is_forward = 0;
    qint32 m_was_downgraded = 0;
    qint32 m_is_archive = 0;
    QString m_cache_roomnames;
    qint32 m_was_data_detected = 0;
    qint32 m_was_deduplicated = 0;
    qint32 m_is_audio_message = 0;
    // Empty means not made yet, and this is the only sign of it; there is no separate flag.
    QString m_msgShortDateStr;
    // Declared last because members are set up in this order: the fields above are ready when the
    // box is made with a reference to the record. Keep new members above it. Ownership is shared,
    // so the box can outlast the record, and the destructor detaches it for that reason.
    std::shared_ptr<RecordCheckBox> m_checkBox;
};

// One attachment, whose children are its files. Position gives them their meaning: child 0 is the
// file and child 1 the preview, so a preview added first would be returned as the file. Sizes and
// paths are read from the children on each call and not kept here.
class SMSAttachmentEntity : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(qint32 msgID READ msgID WRITE setMsgID)
    Q_PROPERTY(qint32 rowID READ rowID WRITE setRowID)
    Q_PROPERTY(QString attGUID READ attGUID WRITE setAttGUID)
    Q_PROPERTY(qint64 createDate READ createDate WRITE setCreateDate)
    Q_PROPERTY(QString createDateText READ createDateText WRITE setCreateDateText)
    Q_PROPERTY(qint64 startDate READ startDate WRITE setStartDate)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(QString utiName READ utiName WRITE setUtiName)
    Q_PROPERTY(QString mimeType READ mimeType WRITE setMimeType)
    Q_PROPERTY(qint32 transferState READ transferState WRITE setTransferState)
    Q_PROPERTY(bool isOutgoing READ isOutgoing WRITE setIsOutgoing)
    Q_PROPERTY(qint64 totalFileSize READ totalFileSize)
    Q_PROPERTY(QString filePath READ filePath)
    Q_PROPERTY(QString perviewFilePath READ perviewFilePath)

public:
    // An attachment starts without files; until some are added its total file size is 0 and both
    // paths are empty.
    SMSAttachmentEntity();
    ~SMSAttachmentEntity() override;

    int kind() const override { return RecordKind::SMSAttachmentEntity; }
    bool isKindOf(int kind) const override
    {
        // The base is asked only when the kind is not this one, so the answer covers the whole
        // chain of classes.
        return kind == RecordKind::SMSAttachmentEntity || BaseNode::isKindOf(kind);
    }

    // Reads the same field as rowID(); the number of the message it belongs to is msgID().
    qint32 attachmentID() const { return m_rowID; }
    // Sum of the files' sizes.
    qint64 totalFileSize() const;
    // The copy in the backup of the file itself, and of its preview.
    QString filePath() const;
    // Empty when the attachment has fewer than two files. The second child is taken as it is,
    // without asking its isPerviewImage() flag.
    QString perviewFilePath() const;

    // A plain number, not a link: moving the attachment under another message does not change it.
    qint32 msgID() const { return m_msgID; }
    void setMsgID(qint32 v) { m_msgID = v; }
    qint32 rowID() const { return m_rowID; }
    void setRowID(qint32 v) { m_rowID = v; }
    QString attGUID() const { return m_attGUID; }
    void setAttGUID(const QString& v) { m_attGUID = v; }
    // Stored as a number next to createDateText(), which is not derived from it. Set both when the
    // date changes.
    qint64 createDate() const { return m_createDate; }
    void setCreateDate(qint64 v) { m_createDate = v; }
    QString createDateText() const { return m_createDateText; }
    void setCreateDateText(const QString& v) { m_createDateText = v; }
    qint64 startDate() const { return m_startDate; }
    void setStartDate(qint64 v) { m_startDate = v; }
    // The attachment's own name. It is not used to find the copy in the backup; filePath() takes
    // that from the first file record.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    QString utiName() const { return m_utiName; }
    void setUtiName(const QString& v) { m_utiName = v; }
    QString mimeType() const { return m_mimeType; }
    void setMimeType(const QString& v) { m_mimeType = v; }
    // Kept as the number it was given; no method here acts on it, so the paths and sizes are
    // returned in whatever state this reports.
    qint32 transferState() const { return m_transferState; }
    void setTransferState(qint32 v) { m_transferState = v; }
    bool isOutgoing() const { return m_isOutgoing; }
    void setIsOutgoing(bool v) { m_isOutgoing = v; }

private:
    // Both path getters come through here with a fixed index of 0 or 1. The index is checked only
    // against the end of the list, so it must not be negative. A missing child, a null one or one
    // that is not an AttachDetailEntity gives an empty text.
    QString backupPathOfChild(qsizetype index) const;

    // Refers to the message by number, while m_rowID below is the attachment's own number and the
    // one attachmentID() returns.
    qint32 m_msgID = 0;
    qint32 m_rowID = 0;
    QString m_attGUID = QStringLiteral("");
    qint64 m_createDate = 0;
    QString m_createDateText = QStringLiteral("");
    qint64 m_startDate = 0;
    QString m_fileName = QStringLiteral("");
    QString m_utiName = QStringLiteral("");
    QString m_mimeType = QStringLiteral("");
    qint32 m_transferState = 0;
    bool m_isOutgoing = false;
};

// One file of an attachment and the end of the tree. It derives from BaseEntity and not BaseNode,
// so it sums no children: its totals come from stored values, with the file size and a count of
// one filling in when those are 0.
class AttachDetailEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(bool isPerviewImage READ isPerviewImage WRITE setIsPerviewImage)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(qint64 fileSize READ fileSize WRITE setFileSize)
    Q_PROPERTY(QString backupFilePath READ backupFilePath WRITE setBackupFilePath)
    Q_PROPERTY(QString backFileName READ backFileName WRITE setBackFileName)
    Q_PROPERTY(QVariant mbFileRecord READ mbFileRecord WRITE setMbFileRecord)
    Q_PROPERTY(QImage thumbImage READ thumbImage WRITE setThumbImage)
    Q_PROPERTY(qint32 rowID READ rowID WRITE setRowID)
    Q_PROPERTY(bool isLoad READ isLoad WRITE setIsLoad)
    Q_PROPERTY(qint32 attachType READ attachType WRITE setAttachType)

public:
    // A new file has no size and an empty path, yet already counts as one item when asked for its
    // total count.
    AttachDetailEntity();
    ~AttachDetailEntity() override;

    int kind() const override { return RecordKind::AttachDetailEntity; }
    bool isKindOf(int kind) const override
    {
        // The fallback is BaseEntity here, so a test for a node kind is answered by that class and
        // not by BaseNode.
        return kind == RecordKind::AttachDetailEntity || BaseEntity::isKindOf(kind);
    }

    // A stored size of 0 takes the file size.
    quint64 totalSize() override;
    // Passes itself to the shared helper, which reads the stored count through BaseEntity
    // directly; going through this override again would recurse without end.
    quint64 totalCount() override { return SingleItemTotals::totalCount(*this); }
    // All or nothing, as a single file cannot be partly selected: only the on state gives the
    // size, and a mixed state gives 0.
    quint64 selectedSize() override { return SingleItemTotals::selectedSize(*this); }
    // A ticked file normally gives 1. If a larger count was stored in the record, ticking it
    // selects that whole count.
    quint64 selectedCount() override { return SingleItemTotals::selectedCount(*this); }

    // Information for the caller only. The attachment tells file and preview apart by position, so
    // setting this flag does not make a file the preview.
    bool isPerviewImage() const { return m_isPerviewImage; }
    void setIsPerviewImage(bool v) { m_isPerviewImage = v; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    // Set this before the total is first read: totalSize() stores the first size above 0 and then
    // returns the stored one. With 500 read once and 800 set later, totalSize() stays 500 until
    // setTotalSize() is called, while the attachment's totalFileSize() already uses 800.
    qint64 fileSize() const { return m_fileSize; }
    void setFileSize(qint64 v) { m_fileSize = v; }
    // The path that the attachment hands out as filePath() or perviewFilePath(), depending on this
    // record's place. It is returned as stored, with no check that the file exists.
    QString backupFilePath() const { return m_backupFilePath; }
    void setBackupFilePath(const QString& v) { m_backupFilePath = v; }
    // Set separately from backupFilePath(); neither is worked out from the other.
    QString backFileName() const { return m_backFileName; }
    void setBackFileName(const QString& v) { m_backFileName = v; }
    // A QVariant can carry any type known to Qt, so the reader must ask for the type that was put
    // in. It is invalid until something is set.
    QVariant mbFileRecord() const { return m_mbFileRecord; }
    void setMbFileRecord(const QVariant& v) { m_mbFileRecord = v; }
    // A shared copy, cheap to return; isNull() tells whether a picture has been set.
    QImage thumbImage() const { return m_thumbImage; }
    void setThumbImage(const QImage& v) { m_thumbImage = v; }
    qint32 rowID() const { return m_rowID; }
    void setRowID(qint32 v) { m_rowID = v; }
    // Not linked to thumbImage(): storing a picture does not set this flag, so whoever loads one
    // has to set both.
    bool isLoad() const { return m_isLoad; }
    void setIsLoad(bool v) { m_isLoad = v; }
    qint32 attachType() const { return m_attachType; }
    void setAttachType(qint32 v) { m_attachType = v; }

private:
    bool m_isPerviewImage = false;
    QString m_fileName = QStringLiteral("");
    // A value of 0 or less makes totalSize() answer 0 as long as no size is stored in the base.
    qint64 m_fileSize = 0;
    QString m_backupFilePath = QStringLiteral("");
    QString m_backFileName = QStringLiteral("");
    QVariant m_mbFileRecord;
    QImage m_thumbImage;
    // The file's own number, not a copy of the attachment's rowID().
    qint32 m_rowID = 0;
    bool m_isLoad = false;
    // Starts at -1 where the other numbers start at 0, so a type of 0 can be told from one that
    // was not set.
    qint32 m_attachType = -1;
};
