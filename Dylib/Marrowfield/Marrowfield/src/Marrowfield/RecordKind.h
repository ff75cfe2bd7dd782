#pragma once

// Kind tags of the record family, in place of class tests: kind() answers the
// exact class, isKindOf() the class or any of its bases. Marrowfield's records
// take numbers below 1000; the engine's records number theirs from 1000.
namespace RecordKind {
enum : int {
    Base = 1,
    BaseInfoEntity = 2,
    BaseEntity = 3,
    ItemBase = 4,
    BaseNode = 5,
    PhotoEntity = 6,
    BaseData = 7,
    DataNode = 8,
    SMSChatDataEntity = 9,
    MessageDataEntity = 10,
    SMSAttachmentEntity = 11,
    AttachDetailEntity = 12,
    NoteDataEntity = 13,
    NoteAttachmentEntity = 14,
    NoteModelEntity = 15,
    NotesEntity = 16,
    PhotoAlbum = 17,
    BurstsPhoto = 18,
    PhotoFile = 19,
    ContactBaseEntity = 20,
    ContactEntity = 21,
    ContactKeyValueEntity = 22,
    ContactAddressEntity = 23,
    ContactIMEntity = 24,
    CalAndRemEntity = 25,
    VoiceMailEntity = 26,
    BooksDataEntity = 27,
    BookmarksEntity = 28,
    CalendarEntity = 29,
    CalendarEventEntity = 30,
    BookmarkEntity = 31,
    AddressBookDataEntity = 32,
    AddressBookMultDataEntity = 33,
    AddressBookDetailEntity = 34,
};
} // namespace RecordKind
