/*
 * Ties a check box to each WhatsApp message and detaches it when the message is destroyed; also
 * makes the message's short date text on demand.
 */
#include "Marrowfield/WhatsAppRecords.h"

#include "Marrowfield/MessageAndChatRecords.h"
#include "Marrowfield/RecordCheckBox.h"

WhatsAppMsgDataEntity::WhatsAppMsgDataEntity(CheckBoxButton* checkbox)
    : m_checkBox(RecordCheckBox::make(*this, checkbox))
{
}

WhatsAppMsgDataEntity::~WhatsAppMsgDataEntity() { m_checkBox->detach(); }

QString WhatsAppMsgDataEntity::msgShortDateStr()
{
    // A text already stored wins, even if msgDate changes afterwards.
    if (m_msgShortDateStr.isEmpty())
        m_msgShortDateStr = ShortDate::fromStamp2001(msgDate());
    return m_msgShortDateStr;
}
