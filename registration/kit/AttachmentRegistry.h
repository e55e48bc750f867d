// The process's attachment types (a prototype of each, by type name) and the attachments the
// page script made (by name). Names and types are matched without regard to case (A-Z).
// HideShow, ListSwap, SetFieldWithTest and Validate are registered from first use.
#pragma once

#include <memory>
#include <string_view>

#include "registration/kit/Attachment.h"

class HgStrStream;

// Replaces an earlier prototype of that name.
void RegisterAttachmentType(std::u16string_view typeName, std::shared_ptr<Attachment> prototype);
// ATTACHMENT: name, type, the type's arguments. Null for an unregistered type (the arguments
// stay unread) and for arguments that do not read (the stream is then failed). A later
// attachment of the same name takes the entry; windows keep the one they hold.
std::shared_ptr<Attachment> CreateAttachment(HgStrStream& stream);
// Null when none has that name.
std::shared_ptr<Attachment> FindAttachment(std::u16string_view name);
// Forgets every attachment and registers the four types afresh (the program's end, and tests).
void DeleteAllAttachments();
