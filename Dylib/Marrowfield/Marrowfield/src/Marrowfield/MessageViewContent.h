#pragma once
#include "Pellion/message/MessageContent.h"

class MessageDataEntity;
class SMSChatDataEntity;

// What the widget library's message views show, copied out of the records (read through
// their locked accessors, so on any thread): a message with its attachments and their
// files in tree order, and a chat's service and picture.
MessageContent messageViewContent(const MessageDataEntity& message);
ChatContent chatViewContent(const SMSChatDataEntity& chat);
