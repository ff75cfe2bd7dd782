/*
 * Passes the record itself to the shared SingleItemTotals helpers, which work out its count and
 * its selected totals; totalSize is not overridden.
 */
#include "Marrowfield/CalAndRemEntity.h"

#include "Marrowfield/MessageAndChatRecords.h"

CalAndRemEntity::CalAndRemEntity() = default;

CalAndRemEntity::~CalAndRemEntity() = default;

quint64 CalAndRemEntity::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 CalAndRemEntity::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 CalAndRemEntity::selectedCount() { return SingleItemTotals::selectedCount(*this); }
