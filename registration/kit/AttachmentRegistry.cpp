/*
 * Keeps two maps in one static object: prototypes by type name and script-made attachments by
 * name. CreateAttachment finds the prototype, has it make a new object, lets that object read its
 * own arguments and files it last, so FindAttachment never returns one whose arguments failed.
 */
#include "registration/kit/AttachmentRegistry.h"

#include <map>
#include <string>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/HideShowAttachment.h"
#include "registration/kit/ListSwapAttachment.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/SetFieldWithTestAttachment.h"
#include "registration/kit/ValidateAttachment.h"
#include "win/text.h"

namespace {

using AttachmentMap = std::map<std::u16string, std::shared_ptr<Attachment>>;

struct Registries {
  AttachmentMap AttachmentTypes;
  AttachmentMap AttachmentInstances;

  Registries() { RegisterStandardTypes(); }
  void RegisterStandardTypes() {
    // Prototypes need no name, as they serve to make instances. These keys bypass Key and so must
    // be written in lower case.
    AttachmentTypes[u"hideshow"] = std::make_shared<HideShowAttachment>(u"");
    AttachmentTypes[u"listswap"] = std::make_shared<ListSwapAttachment>(u"");
    AttachmentTypes[u"setfieldwithtest"] = std::make_shared<SetFieldWithTestAttachment>(u"");
    AttachmentTypes[u"validate"] = std::make_shared<ValidateAttachment>(u"");
  }
};

Registries& TheRegistries() {
  static Registries registries;
  return registries;
}

// Storing and looking up both go through this, which is what makes names match without regard to
// case.
std::u16string Key(std::u16string_view name) {
  std::u16string key(name);
  _wcslwr(key.data());
  return key;
}

std::shared_ptr<Attachment> Lookup(const AttachmentMap& map, std::u16string_view name) {
  const auto found = map.find(Key(name));
  return found != map.end() ? found->second : nullptr;
}

}  // namespace

void RegisterAttachmentType(std::u16string_view typeName, std::shared_ptr<Attachment> prototype) {
  TheRegistries().AttachmentTypes[Key(typeName)] = std::move(prototype);
}

std::shared_ptr<Attachment> CreateAttachment(HgStrStream& stream) {
  // Read in a statement of its own because the name precedes the type in the stream.
  std::u16string name = ReadToken(stream);
  const std::shared_ptr<Attachment> prototype = Lookup(TheRegistries().AttachmentTypes, ReadToken(stream));
  if (!prototype) return nullptr;
  std::shared_ptr<Attachment> attachment = prototype->CreateInstance(name);
  if (!attachment->ParseArguments(stream)) {
    // A failure already recorded by the argument reader keeps its position; otherwise the stream
    // is failed where it stands.
    if (!stream.Failed()) stream.Fail(stream.Position());
    return nullptr;
  }
  TheRegistries().AttachmentInstances[Key(name)] = attachment;
  return attachment;
}

std::shared_ptr<Attachment> FindAttachment(std::u16string_view name) {
  return Lookup(TheRegistries().AttachmentInstances, name);
}

// Types added through RegisterAttachmentType are dropped too. Attachments that windows still share
// live on until those windows let go.
void DeleteAllAttachments() {
  Registries& registries = TheRegistries();
  registries.AttachmentInstances.clear();
  registries.AttachmentTypes.clear();
  registries.RegisterStandardTypes();
}
