/*
 * Holds the constructors and destructors of the address book records and passes the person's total
 * count, selected size and selected count on to SingleItemTotals; the entry and detail records
 * define no totals here.
 */
#include "Marrowfield/AddressBookRecords.h"

#include "Marrowfield/MessageAndChatRecords.h"

AddressBookDataEntity::AddressBookDataEntity() = default;

AddressBookDataEntity::~AddressBookDataEntity() = default;

quint64 AddressBookDataEntity::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 AddressBookDataEntity::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 AddressBookDataEntity::selectedCount() { return SingleItemTotals::selectedCount(*this); }

AddressBookMultDataEntity::AddressBookMultDataEntity() = default;

AddressBookMultDataEntity::~AddressBookMultDataEntity() = default;

AddressBookDetailEntity::AddressBookDetailEntity() = default;

AddressBookDetailEntity::~AddressBookDetailEntity() = default;
